// Highest response ratio next: whenever the processor is free, the arrived
// process with the largest (waiting + execution) / execution runs to its
// end; one of no execution time goes first.

#include "policies/picking.hpp"
#include "policies/runs.hpp"
#include "structures/ratio_tournament.hpp"

namespace {

class HighestRatioRunsToEnd {
public:
    static constexpr bool preemptive = false;

    explicit HighestRatioRunsToEnd(ProcessTable const& table) : table_(table), waiting_(table.size()) {}

    void admit(std::uint32_t p) { waiting_.admit(p, table_.AT[p], table_.ET[p]); }
    bool empty() const { return waiting_.empty(); }
    textbook::Picked pick(std::int64_t clock)
    {
        auto const [p, execution] = waiting_.best_at(clock);
        return {p, execution};
    }
    void ran(std::int64_t) { waiting_.remove_best(); }

private:
    ProcessTable const& table_;
    RatioTournament waiting_;
};

}  // namespace

void run_hrrn(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy, RecordedSteps& steps)
{
    textbook::CurrentBursts bursts(table, entered);  // none: hrrn takes no bursts yet
    HighestRatioRunsToEnd ready(table);
    textbook::run_by_picking(table, entered, ready, bursts, policy.switch_cost.value_or(0), steps);
}
