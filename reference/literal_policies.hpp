#pragma once

// Every policy followed one unit of time at a time, exactly as its rules
// say: slow, and the reference the program's own policies are checked
// against.

#include "cpusched/process_table.hpp"
#include "policies/policy.hpp"

#include <cstdint>
#include <optional>
#include <vector>

struct LiteralSchedule {
    std::vector<std::int64_t> FT;     // each position's finish
    std::vector<std::int64_t> units;  // what ran in each unit from 0: a position, or -1 - waiting (idle)
};

// Runs `policy` on a table in cpusched's order, whose positions were
// entered at the input indices `entered`; nothing for a policy that has no
// model here yet.  Under the textbook policies ties go to the earlier
// arrival, then to the lower input index; cpusched's rule is
// literal_dispatch()'s.  The priority policies read the table's PR, in
// the table's order.
std::optional<LiteralSchedule> literal_policy(ProcessTable const& table, std::vector<std::int32_t> const& entered,
                                              Policy policy);
