// Priority, not preemptive: whenever the processor is free, the most
// urgent arrived process (the lowest priority number) runs to its end.

#include "policies/least_first.hpp"
#include "policies/runs.hpp"

#include <cassert>

void run_priority(ProcessTable& table, std::vector<std::int32_t> const& entered, std::int32_t, std::int32_t switch_cost,
                  RecordedSteps& steps)
{
    assert(table.PR.size() == table.size());
    textbook::LeastKeyRunsToEnd ready(table, [&](std::uint32_t p) { return textbook::urgency_key(table.PR[p]); });
    textbook::run_by_picking(table, entered, ready, switch_cost, steps);
}
