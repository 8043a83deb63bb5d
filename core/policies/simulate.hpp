#pragma once

#include "cpusched/process_table.hpp"
#include "io/result.hpp"
#include "policies/policy.hpp"
#include "schedule/trace.hpp"

#include <variant>

// A run whose sink asked it to stop before its end: it leaves no figures,
// since they would be half made (finishes of 0, waiting times below 0).
struct Stopped {};

// What a run leaves: the figures of the whole schedule, or that the sink
// stopped it, or why it could not run.
using Simulation = std::variant<Trace, Stopped, Error>;

// Orders the processes as entered, as cpusched does, and shares the
// processor among them by `policy`, handing the steps to `on_step`.  The
// rows are cpusched's for every policy.  Running out of memory comes back
// as an Error.
Simulation simulate(ProcessTable entered, Policy policy, StepSink const& on_step);
