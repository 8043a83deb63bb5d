// Highest response ratio next: whenever the processor is free, the ready
// process with the largest (waiting + execution) / execution runs to its
// end, where with bursts the execution is its CPU burst's and the waiting
// is since that burst joined; one of no execution time goes first.

#include "policies/picking.hpp"
#include "policies/runs.hpp"
#include "structures/ratio_tournament.hpp"

namespace {

class HighestRatioRunsToEnd {
public:
    static constexpr bool preemptive = false;

    HighestRatioRunsToEnd(ProcessTable const& table, textbook::CurrentBursts const& bursts,
                          std::vector<std::int32_t> const& entered)
        : bursts_(bursts), entered_(entered), waiting_(table.size())
    {
    }

    void admit(std::uint32_t p) { waiting_.admit(p, bursts_.joined(p), bursts_.length(p), entered_[p]); }
    bool empty() const { return waiting_.empty(); }
    textbook::Picked pick(std::int64_t clock)
    {
        auto const [p, execution] = waiting_.best_at(clock);
        return {p, execution};
    }
    void ran(std::int64_t) { waiting_.remove_best(); }

private:
    textbook::CurrentBursts const& bursts_;
    std::vector<std::int32_t> const& entered_;
    RatioTournament waiting_;  // ties to the earlier join, then the earlier input line
};

}  // namespace

void run_hrrn(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy, RecordedSteps& steps)
{
    textbook::CurrentBursts bursts(table, entered);
    HighestRatioRunsToEnd ready(table, bursts, entered);
    textbook::run_by_picking(table, entered, ready, bursts, policy.switch_cost.value_or(0), steps);
}
