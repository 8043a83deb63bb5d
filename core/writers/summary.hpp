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
    struct Figure {
        Wide sum = 0;
        std::int64_t largest = 0;
    } waiting, turnaround, response;
    std::uint64_t dispatches = 0;
};
Summary summarise(Trace const& trace);

// A figure's largest value, or "-" where there is no process.
void put_largest(Output& out, Summary::Figure const& figure, std::size_t processes);

// The summary: one "name: value" line a figure; switching time only when
// the policy was given a cost for it.
void write_summary(Summary const& summary, Output& out);
