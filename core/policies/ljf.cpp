// Longest job first: whenever the processor is free, the ready process
// with the largest execution time (CPU burst, with bursts) runs it to its
// end.

#include "policies/least_first.hpp"
#include "policies/runs.hpp"

void run_ljf(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy, RecordedSteps& steps)
{
    // The least key is the longest: execution times run from 0 to
    // 2^31 - 1, so their distance from 2^31 - 1 is a key in range.
    textbook::CurrentBursts bursts(table, entered);
    auto const key_of = [&](std::uint32_t p) { return std::int64_t{0x7fffffff} - bursts.length(p); };
    textbook::run_least_first(table, entered, bursts, policy.switch_cost.value_or(0), steps, [&](auto waiting) {
        return textbook::LeastKeyRunsToEnd(std::move(waiting), bursts, key_of);
    });
}
