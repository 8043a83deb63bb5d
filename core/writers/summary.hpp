#pragma once

#include "io/output.hpp"
#include "schedule/trace.hpp"
#include "writers/numbers.hpp"

#include <optional>

// The figures of the summary.
struct Summary {
    std::size_t processes = 0;
    std::int64_t makespan = 0;  // the last finish
    std::int64_t busy = 0;      // the sum of execution times
    std::int64_t idle = 0;
    std::optional<std::int64_t> switching;  // when the policy was given a cost for it
    std::optional<std::int64_t> io;         // with bursts: the sum of I/O times
    struct Figure {
        Wide sum = 0;
        std::int64_t largest = 0;
    } waiting, turnaround, response;
    std::uint64_t dispatches = 0;
    // With bursts: the CPU bursts, and the response of each (its first run
    // less when it joined the ready processes).
    std::uint64_t cpu_bursts = 0;
    Figure burst_response;
};
Summary summarise(Trace const& trace);

// A figure's largest value, or "-" where there is no process.
void put_largest(Output& out, Summary::Figure const& figure, std::size_t processes);

// The summary: one "name: value" line a figure; switching time only when
// the policy was given a cost for it; I/O time and the response per burst
// only with bursts.
void write_summary(Summary const& summary, Output& out);
