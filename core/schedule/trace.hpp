#pragma once

// What cpusched-trace reports: the table cpusched computes, with what the
// processor did step by step and the figures that follow from it.

#include "schedule/steps.hpp"
#include "table/process_table.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

struct Trace {
    ProcessTable table;                 // as cpusched prints it
    std::vector<std::int32_t> entered;  // each position's index in the input
    std::vector<std::int64_t> first_run;
    std::vector<std::uint64_t> runs;  // separate stretches each process ran (with bursts, past 2^32)
    std::uint64_t dispatches = 0;     // times the processor passed to another process
    std::int64_t idle = 0;            // time in which nothing ran, switching apart
    // Time spent passing the processor from one process to another, when
    // the policy was given a cost for it (--switch).
    std::optional<std::int64_t> switching;
    // With bursts, each process's CPU time (the sum of its CPU bursts) and
    // I/O time (of its I/O bursts), by position; otherwise empty: ET is its
    // CPU time, and it has none in I/O.
    std::vector<std::int64_t> cpu, io;
    // With bursts, the response of each CPU burst (its first run less when
    // it joined the ready processes): their count, sum and largest.
    struct {
        std::uint64_t count = 0;
        __extension__ __int128 sum = 0;
        std::int64_t largest = 0;
    } burst_response;
    // With bursts, when asked for (simulate()), each CPU burst's run, by
    // input index and then by burst.
    std::vector<BurstRun> burst_runs;
};

// With bursts, where input index i's CPU bursts' runs start in
// Trace::burst_runs: after those of the inputs before it, each of which has
// one CPU burst more than I/O bursts.
inline std::size_t burst_runs_start(ProcessTable const& table, std::size_t i)
{
    return (static_cast<std::size_t>(table.BS[i]) + i) / 2;
}

// Input index i's CPU bursts' runs, in order, where the trace keeps them.
inline std::span<BurstRun const> burst_runs_of(Trace const& trace, std::size_t i)
{
    auto const& table = trace.table;
    auto const count = (static_cast<std::size_t>(table.BS[i + 1] - table.BS[i]) + 1) / 2;
    return std::span<BurstRun const>(trace.burst_runs).subspan(burst_runs_start(table, i), count);
}

// Where each whole step (whole_steps.hpp) goes as it happens, in time
// order.  Returning false stops the schedule there, under every policy:
// the sink is handed no more steps, and the run leaves no figures (see
// simulate.hpp).  With no sink, a policy that can be counted without
// listing its steps (round robin, whose steps can be one a quantum) is.
using StepSink = std::function<bool(Step const&)>;
