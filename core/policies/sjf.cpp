// Shortest job first: whenever the processor is free, the arrived process
// with the least execution time runs to its end.

#include "policies/least_first.hpp"
#include "policies/runs.hpp"

void run_sjf(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy, RecordedSteps& steps)
{
    textbook::LeastKeyRunsToEnd ready(table, [&](std::uint32_t p) { return std::int64_t{table.ET[p]}; });
    textbook::run_by_picking(table, entered, ready, policy.switch_cost.value_or(0), steps);
}
