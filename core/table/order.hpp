#pragma once

#include "table/process_table.hpp"

#include <cstdint>
#include <vector>

// Puts the processes into ascending arrival order with the exchange
// ordering: for every position p and every position l, the pair at p is
// exchanged with the pair at l when AT[p] < AT[l].  The ordering is not
// stable; among equal arrivals it leaves exactly the arrangement that
// exchange pass leaves, which decides both the rows' order and which of
// simultaneous arrivals the dispatcher meets first.  WT and FT are left as
// they were.
void order_by_arrival(ProcessTable& table);

// The same, and the permutation it applied: each position's index in the
// input.
std::vector<std::int32_t> order_by_arrival_with_origins(ProcessTable& table);
