#pragma once

#include "cpusched/process_table.hpp"
#include "io/result.hpp"
#include "policies/policy.hpp"
#include "schedule/rounds_view.hpp"
#include "schedule/trace.hpp"

#include <optional>
#include <string>
#include <variant>

// A run whose sink asked it to stop before its end: it leaves no figures,
// since they would be half made (finishes of 0, waiting times below 0).
struct Stopped {};

// What a run leaves: the figures of the whole schedule, or that the sink
// stopped it, or why it could not run.
using Simulation = std::variant<Trace, Stopped, Error>;

// Why `policy` cannot share the processor among `entered` with its times
// exact, or nothing when it can: its switching cost could carry a schedule
// past the largest time.  A schedule spans at most its latest arrival (or
// 0), less its earliest (or 0), plus every execution time, plus the cost of
// each switch it could make: a switch before every quantum (every process's
// execution time divided by the quantum, rounded up) for a policy that
// takes a quantum, before every process and every arrival for the others.
// That bound must be at most 2^63 - 1, so that every finish, turnaround and
// response is exact.
std::optional<Error> too_long(ProcessTable const& entered, Policy policy);

// The same refusal without the policy's name, for a place that names the
// policy already (a comparison's row): "with a switching cost of 5 could
// run past time 2^63 - 1".
std::optional<std::string> too_long_because(ProcessTable const& entered, Policy policy);

// Each position's index in the input, as simulate() orders `entered`: the
// `entered` of its Trace, known before the run, for a front end that names
// the processes by input line as it writes their steps.  Orders a copy of
// the arrival and execution columns; lets std::bad_alloc through.
std::vector<std::int32_t> arrival_order(ProcessTable const& entered);

// Orders the processes as entered, as cpusched does, and shares the
// processor among them by `policy`, handing the steps to `on_step`.  The
// rows are cpusched's for every policy.  Running out of memory comes back
// as an Error, as does a schedule that could run too long (too_long()).
Simulation simulate(ProcessTable entered, Policy policy, StepSink const& on_step);

// The chart of the schedule simulate() counts without its steps, for a
// policy that has `charted` (round robin), however many steps it has; an
// Error as simulate() has one.
std::variant<RoundsView, Error> chart_counted(ProcessTable entered, Policy policy);
