#pragma once

#include "cpusched/process_table.hpp"
#include "io/result.hpp"
#include "policies/policy.hpp"
#include "schedule/trace.hpp"

// Orders the processes as entered, as cpusched does, and shares the
// processor among them by `policy`, handing the steps to `on_step`.  The
// rows are cpusched's for every policy.  Running out of memory comes back
// as an Error.
Result<Trace> simulate(ProcessTable entered, Policy policy, StepSink const& on_step);
