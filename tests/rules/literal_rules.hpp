#pragma once

#include "process_table.hpp"

// For every position p and every position l in turn, exchanges the pairs at
// p and l when AT[p] < AT[l].
void literal_order_by_arrival(ProcessTable& table);

// Runs the dispatch loop pass by pass on a table in arrival order, with a
// scan of the whole table after every slice, and fills WT and FT.
void literal_dispatch(ProcessTable& table);
