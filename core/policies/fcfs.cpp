// First come, first served: each process runs to its end (each CPU burst,
// with bursts), in the order they joined.

#include "policies/least_first.hpp"
#include "policies/runs.hpp"

#include <deque>

namespace {

// The ready processes in a queue in tie order, the head picked.
class InArrivalOrder {
public:
    static constexpr bool preemptive = false;

    explicit InArrivalOrder(textbook::CurrentBursts const& bursts) : bursts_(bursts) {}

    void admit(std::uint32_t p) { queue_.push_back(p); }
    bool empty() const { return queue_.empty(); }
    textbook::Picked pick(std::int64_t) const { return {queue_.front(), bursts_.length(queue_.front())}; }
    void ran(std::int64_t) { queue_.pop_front(); }

private:
    textbook::CurrentBursts const& bursts_;
    std::deque<std::uint32_t> queue_;
};

}  // namespace

void run_fcfs(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy, RecordedSteps& steps)
{
    textbook::CurrentBursts bursts(table, entered);
    if (bursts.any()) {
        // The order they joined in, where one may join again at a moment
        // whose other joins are in already.
        textbook::LeastKeyRunsToEnd ready(textbook::LeastFirstByJoin(bursts, entered, table.size()), bursts,
                                          [](std::uint32_t) { return std::int64_t{0}; });
        textbook::run_by_picking(table, entered, ready, bursts, policy.switch_cost.value_or(0), steps);
        return;
    }
    InArrivalOrder ready(bursts);
    textbook::run_by_picking(table, entered, ready, bursts, policy.switch_cost.value_or(0), steps);
}
