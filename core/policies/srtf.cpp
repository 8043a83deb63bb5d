// Shortest remaining time first: at every moment the arrived process with
// the least time left runs; a running process is never preempted by an
// equal one, which arrived later.

#include "policies/least_first.hpp"
#include "policies/runs.hpp"

namespace {

// The ready processes keyed by their time left: the one picked has the
// least, and keeps it when it has run, so it is picked again unless an
// arrival has less.
class LeastTimeLeft {
public:
    static constexpr bool preemptive = true;
    static constexpr Why preempted_by = Why::shorter;

    explicit LeastTimeLeft(ProcessTable const& table) : table_(table), waiting_(table.size()) {}

    void admit(std::uint32_t p) { waiting_.push(p, table_.ET[p]); }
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
    ProcessTable const& table_;
    textbook::LeastFirst waiting_;  // pushed in tie order
};

}  // namespace

void run_srtf(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy, RecordedSteps& steps)
{
    LeastTimeLeft ready(table);
    textbook::run_by_picking(table, entered, ready, policy.switch_cost.value_or(0), steps);
}
