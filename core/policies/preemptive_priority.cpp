// Priority, preemptive: at every moment the most urgent arrived process
// (the lowest priority number) runs; a running process is never preempted
// by an equally urgent one, which arrived later.

#include "policies/least_first.hpp"
#include "policies/runs.hpp"

#include <cassert>

namespace {

// The ready processes keyed by their priority, with each one's time left:
// the one picked keeps its key when it has run, so it is picked again
// unless a more urgent process arrives.
// Invariant: left_[p] is p's time left, for every p admitted and
// unfinished.
class MostUrgent {
public:
    static constexpr bool preemptive = true;
    static constexpr Why preempted_by = Why::more_urgent;

    explicit MostUrgent(ProcessTable const& table) : table_(table), left_(table.ET), waiting_(table.size()) {}

    void admit(std::uint32_t p) { waiting_.push(p, textbook::urgency_key(table_.PR[p])); }
    bool empty() const { return waiting_.empty(); }
    textbook::Picked pick(std::int64_t) const { return {waiting_.least(), left_[waiting_.least()]}; }
    void ran(std::int64_t units)
    {
        std::int32_t& left = left_[waiting_.least()];
        assert(units <= left);
        left -= static_cast<std::int32_t>(units);
        if (left == 0)
            waiting_.pop();
    }

private:
    ProcessTable const& table_;
    std::vector<std::int32_t> left_;
    textbook::LeastFirst waiting_;  // pushed in tie order
};

}  // namespace

void run_preemptive_priority(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy,
                             RecordedSteps& steps)
{
    assert(table.PR.size() == table.size());
    MostUrgent ready(table);
    textbook::run_by_picking(table, entered, ready, policy.switch_cost.value_or(0), steps);
}
