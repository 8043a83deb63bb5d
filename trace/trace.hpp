#pragma once

// What cpusched-trace reports: the table cpusched computes, with what the
// processor did step by step and the figures that follow from it.

#include "process_table.hpp"
#include "result.hpp"
#include "steps.hpp"

#include <cstdint>
#include <functional>
#include <vector>

struct Trace {
    ProcessTable table;                 // as cpusched prints it
    std::vector<std::int32_t> entered;  // each position's index in the input
    std::vector<std::int64_t> first_run;
    std::vector<std::uint32_t> runs;  // separate stretches each process ran
    std::uint64_t dispatches = 0;     // times the processor passed to another process
    std::int64_t idle = 0;            // time in which nothing ran
};

// Orders and dispatches the processes as entered, as cpusched does, and
// hands each whole step (whole_steps.hpp) to `on_step` as it happens, in
// time order.  Running out of memory comes back as an Error.
Result<Trace> simulate(ProcessTable entered, std::function<void(Step const&)> const& on_step);
