/*
 * Converts (arrival, execution) pair lists to process tables and back, so tests can state
 * schedules briefly and compare results.
 */
#pragma once

// Process tables written as (arrival, execution) pairs, for tests.

#include "table/process_table.hpp"

#include <utility>
#include <vector>

using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

inline ProcessTable table_of(Pairs const& pairs)
{
    ProcessTable table;
    for (auto [arrival, execution] : pairs) {
        table.AT.push_back(arrival);
        table.ET.push_back(execution);
    }
    return table;
}

inline Pairs pairs_of(ProcessTable const& table)
{
    Pairs pairs;
    // Reads only AT and ET; any other columns of the table are left out of the pairs.
    for (std::size_t p = 0; p < table.size(); ++p)
        pairs.emplace_back(table.AT[p], table.ET[p]);
    return pairs;
}
