#pragma once

#include "io/result.hpp"
#include "policies/policy.hpp"
#include "schedule/rounds_view.hpp"
#include "schedule/trace.hpp"
#include "table/process_table.hpp"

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
// execution time divided by the quantum, rounded up) for round robin and
// feedback with a quantum, before each level's quantum (at most 63) for
// feedback's 2^i, before every unit for mlfq, and before every process and
// every arrival for the others.  That bound must be at most 2^63 - 1, so
// that every finish, turnaround and response is exact.
std::optional<Error> too_long(ProcessTable const& entered, Policy policy);

// The same refusal without the policy's name, for a place that names the
// policy already (a comparison's row): "with a switching cost of 5 could
// run past time 2^63 - 1".
std::optional<std::string> too_long_because(ProcessTable const& entered, Policy policy);

// The most turns `policy` can take one at a time on `entered`, for a
// policy whose turns can be far more than its processes and that cannot be
// counted without them (the feedback queues): a turn ends at an
// allotment's or a quantum's end, at an arrival or an end, or at a boost.
// A process has at most one allotment at each level above mlfq's bottom,
// and then one every bottom allotment of its time (without a boost; with
// one, every least allotment, and a turn each S units of the longest
// schedule too_long() allows), and one every quantum of feedback's.  0 for
// the others, which take a few turns a process at most, or are counted.
std::uint64_t most_turns(ProcessTable const& entered, Policy const& policy);

// The turns a comparison takes one at a time for a policy at most: a
// second or two's work.  A comparison's row that could take more says so in
// place of its figures (turns_because()); --policy takes them all.
inline constexpr std::uint64_t compare_turn_limit = std::uint64_t{1} << 24;

// Why a comparison's row for `policy` goes without figures for having too
// many turns to take (most_turns() above compare_turn_limit), without the
// policy's name: "could take more than 2^24 turns one at a time; --policy
// takes them".
std::optional<std::string> turns_because(ProcessTable const& entered, Policy const& policy);

// Each position's index in the input, as simulate() orders `entered`: the
// `entered` of its Trace, known before the run, for a front end that names
// the processes by input line as it writes their steps.  Orders a copy of
// the arrival and execution columns; lets std::bad_alloc through.
std::vector<std::int32_t> arrival_order(ProcessTable const& entered);

// Orders the processes as entered, as cpusched does, and shares the
// processor among them by `policy`, handing the steps to `on_step`.  The
// rows are cpusched's for every policy.  With bursts, the trace keeps each
// CPU burst's run if `keep_burst_runs`.  Running out of memory comes back
// as an Error, as does a schedule that could run too long (too_long()), or
// bursts for a policy that takes none.
Simulation simulate(ProcessTable entered, Policy policy, StepSink const& on_step, bool keep_burst_runs = false);

// The chart of the schedule simulate() counts without its steps, for a
// policy that has `charted` (round robin), however many steps it has; an
// Error as simulate() has one.
std::variant<RoundsView, Error> chart_counted(ProcessTable entered, Policy policy);
