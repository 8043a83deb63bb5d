#pragma once

// What cpusched-trace reports: the table cpusched computes, with what the
// processor did step by step and the figures derived from it.

#include "process_table.hpp"

#include <cstdint>
#include <functional>
#include <vector>

// One line of the timeline: a stretch of time in which the processor ran
// one process, ran two in turn a unit each, or stood idle.
struct Step {
    enum class Kind { run, alternate, idle };
    Kind kind;
    std::int64_t start, end;
    std::uint32_t p = 0, q = 0;  // run: p; alternate: p first, then q
    std::uint64_t waiting = 0;   // idle: arrived processes still unfinished
};

struct Trace {
    ProcessTable table;                 // as cpusched prints it
    std::vector<std::int32_t> entered;  // each position's index in the input
    std::vector<std::int64_t> first_run;
    std::vector<std::uint32_t> runs;    // separate stretches each process ran
    std::uint64_t dispatches = 0;       // times the processor passed to another process
    std::int64_t idle = 0;              // time in which nothing ran
};

// Orders and dispatches the processes as entered, as cpusched does, and
// hands each step of the timeline to `step` as it happens, in time order.
// Adjacent runs of one process are one step.
Trace simulate(ProcessTable entered, std::function<void(Step const&)> const& step);
