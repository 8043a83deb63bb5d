// Shortest remaining time first: at every moment the ready process with
// the least time left (of its CPU burst, with bursts) runs; a running
// process is never preempted by an equal one, which joined later.

#include "policies/least_first.hpp"
#include "policies/runs.hpp"

namespace {

// The ready processes keyed by their time left: the one picked has the
// least, and keeps it when it has run, so it is picked again unless an
// arrival has less.
template <class Waiting>
class LeastTimeLeft {
public:
    static constexpr bool preemptive = true;
    static constexpr Why preempted_by = Why::shorter;

    LeastTimeLeft(Waiting waiting, textbook::CurrentBursts const& bursts)
        : bursts_(bursts), waiting_(std::move(waiting))
    {
    }

    void admit(std::uint32_t p) { waiting_.push(p, bursts_.length(p)); }
    bool empty() const { return waiting_.empty(); }
    textbook::Picked pick(std::int64_t) const { return {waiting_.least(), waiting_.least_key()}; }
    void ran(std::int64_t units)
    {
        if (units == waiting_.least_key())
            waiting_.pop();
        else
            waiting_.lower_least(waiting_.least_key() - units);
    }

private:
    textbook::CurrentBursts const& bursts_;
    Waiting waiting_;
};

}  // namespace

void run_srtf(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy, RecordedSteps& steps)
{
    textbook::CurrentBursts bursts(table, entered);
    textbook::run_least_first(table, entered, bursts, policy.switch_cost.value_or(0), steps,
                              [&](auto waiting) { return LeastTimeLeft(std::move(waiting), bursts); });
}
