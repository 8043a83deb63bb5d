// First come, first served: each process runs to its end, in order of
// arrival.

#include "policies/picking.hpp"
#include "policies/runs.hpp"

#include <deque>

namespace {

// The ready processes in a queue in tie order, the head picked.
class InArrivalOrder {
public:
    static constexpr bool preemptive = false;

    explicit InArrivalOrder(ProcessTable const& table) : table_(table) {}

    void admit(std::uint32_t p) { queue_.push_back(p); }
    bool empty() const { return queue_.empty(); }
    textbook::Picked pick(std::int64_t) const { return {queue_.front(), table_.ET[queue_.front()]}; }
    void ran(std::int64_t) { queue_.pop_front(); }

private:
    ProcessTable const& table_;
    std::deque<std::uint32_t> queue_;
};

}  // namespace

void run_fcfs(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy, RecordedSteps& steps)
{
    InArrivalOrder ready(table);
    textbook::run_by_picking(table, entered, ready, policy.switch_cost.value_or(0), steps);
}
