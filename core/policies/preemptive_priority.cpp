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
// Invariant: left_[p] is p's time left (of its current CPU burst), for
// every p admitted and not yet through it.
template <class Waiting>
class MostUrgent {
public:
    static constexpr bool preemptive = true;
    static constexpr Why preempted_by = Why::more_urgent;

    MostUrgent(ProcessTable const& table, Waiting waiting, textbook::CurrentBursts const& bursts)
        : table_(table), bursts_(bursts), left_(table.size()), waiting_(std::move(waiting))
    {
    }

    void admit(std::uint32_t p)
    {
        left_[p] = bursts_.length(p);
        waiting_.push(p, textbook::urgency_key(table_.PR[p]));
    }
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
    textbook::CurrentBursts const& bursts_;
    std::vector<std::int32_t> left_;
    Waiting waiting_;
};

}  // namespace

void run_preemptive_priority(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy,
                             RecordedSteps& steps)
{
    assert(table.PR.size() == table.size());
    textbook::CurrentBursts bursts(table, entered);
    textbook::run_least_first(table, entered, bursts, policy.switch_cost.value_or(0), steps,
                              [&](auto waiting) { return MostUrgent(table, std::move(waiting), bursts); });
}
