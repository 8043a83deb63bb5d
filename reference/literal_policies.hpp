#pragma once

// The textbook policies followed one unit of time at a time, exactly as
// their rules say: slow, and the reference the program's own policies are
// checked against.

#include "cpusched/process_table.hpp"
#include "policies/policy.hpp"

#include <cstdint>
#include <vector>

struct LiteralSchedule {
    std::vector<std::int64_t> FT;     // each position's finish
    std::vector<std::int64_t> units;  // what ran in each unit from 0: a position, or -1 (idle)
};

// Runs `policy` (not cpusched's rule) on a table in cpusched's order, whose
// positions were entered at the input indices `entered`.  Ties go to the
// earlier arrival, then to the lower input index.
LiteralSchedule literal_policy(ProcessTable const& table, std::vector<std::int32_t> const& entered, Policy policy);
