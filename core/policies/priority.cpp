// Priority, not preemptive: whenever the processor is free, the most
// urgent arrived process (the lowest priority number) runs to its end.

#include "policies/least_first.hpp"
#include "policies/runs.hpp"

#include <cassert>

void run_priority(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy,
                  RecordedSteps& steps)
{
    assert(table.PR.size() == table.size());
    textbook::CurrentBursts bursts(table, entered);
    auto const key_of = [&](std::uint32_t p) { return textbook::urgency_key(table.PR[p]); };
    textbook::run_least_first(table, entered, bursts, policy.switch_cost.value_or(0), steps, [&](auto waiting) {
        return textbook::LeastKeyRunsToEnd(std::move(waiting), bursts, key_of);
    });
}
