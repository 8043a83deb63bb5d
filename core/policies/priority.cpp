// Priority, not preemptive: whenever the processor is free, the most
// urgent arrived process (the lowest priority number) runs to its end.

#include "policies/least_first.hpp"
#include "policies/runs.hpp"

#include <cassert>

void run_priority(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy,
                  RecordedSteps& steps)
{
    assert(table.PR.size() == table.size());
    textbook::LeastKeyRunsToEnd ready(table, [&](std::uint32_t p) { return textbook::urgency_key(table.PR[p]); });
    textbook::run_by_picking(table, entered, ready, policy.switch_cost.value_or(0), steps);
}
