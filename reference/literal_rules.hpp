#pragma once

#include "table/process_table.hpp"

#include <cstdint>
#include <vector>

// For every position p and every position l in turn, exchanges the pairs at
// p and l when AT[p] < AT[l].
void literal_order_by_arrival(ProcessTable& table);

// One dispatch of a process: it ran from `start` to `end`.
struct Slice {
    std::size_t position;
    std::int64_t start, end;
    bool operator==(Slice const&) const = default;
};

// Runs the dispatch loop pass by pass on a table in arrival order, with a
// scan of the whole table after every slice, and fills WT and FT.  With
// `slices`, also records every dispatch that runs a process for some time.
void literal_dispatch(ProcessTable& table, std::vector<Slice>* slices = nullptr);
