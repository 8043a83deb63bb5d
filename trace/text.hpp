#pragma once

#include "output.hpp"
#include "trace.hpp"

// The timeline for a person: a header, then one tab-separated line a step.
void write_timeline_header(Output& out);
void write_step(Step const& step, Output& out);

__extension__ typedef __int128 Wide;  // sums of up to 2^31 64-bit values

// The figures of the summary.
struct Summary {
    std::size_t processes = 0;
    std::int64_t makespan = 0;  // the last finish
    std::int64_t busy = 0;      // the sum of execution times
    std::int64_t idle = 0;
    struct Figure {
        Wide sum = 0;
        std::int64_t largest = 0;
    } waiting, turnaround, response;
    std::uint64_t dispatches = 0;
};
Summary summarise(Trace const& trace);

// The summary: one "name: value" line a figure.
void write_summary(Summary const& summary, Output& out);

// One RFC 4180 record a process, in table order, after a header.
void write_csv(Trace const& trace, Output& out);

// Integers and exact fractions as text.
void put_number(Output& out, std::int64_t value);
// numerator / denominator (both at least 0, denominator above 0) times
// `scale`, rounded to two decimals, half up: correctly rounded.
void put_fraction(Output& out, Wide numerator, Wide denominator, Wide scale = 1);
// The same followed by `unit`, or "-" for a figure that would divide by
// nothing (no process, or no time).
void put_ratio(Output& out, Wide numerator, Wide denominator, Wide scale = 1, std::string_view unit = "");
