#pragma once

#include "schedule/trace.hpp"

#include <cstdint>

// Round robin (textbook_policies.hpp states its rules) counted, not
// listed: fills FT, first_run, runs, dispatches and idle of `trace`, whose
// table is in cpusched's order with `entered` filled, in O(n log n)
// whatever the times and the quantum.
void count_round_robin(Trace& trace, std::int32_t quantum);
