#include "trace.hpp"

#include "dispatch_engine.hpp"
#include "order.hpp"

#include <cassert>
#include <utility>

namespace {

// Listens to the engine: merges adjacent runs of one process into one
// step, and the units that finish one more round of an alternation into
// it; counts stretches, dispatches, first runs and idle time.
// Invariant: pending_ is the last step, not yet handed on when
// has_pending_ (a run or an alternation may still grow); when has_held_,
// pending_ is an alternation and held_ one unit of its first process right
// after it; last_ is the process whose unit ended last, at last_end_, once
// ran_before_.
class Recorder {
public:
    Recorder(Trace& trace, std::function<void(Step const&)> const& step) : trace_(trace), step_(step) {}

    void run(std::size_t p, std::int64_t from, std::int64_t to)
    {
        auto const process = static_cast<std::uint32_t>(p);
        unit_of(process, from);
        last_end_ = to;
        if (has_held_) {
            has_held_ = false;
            if (process == pending_.q && from == held_.end) {
                pending_.end += 2;  // the held unit and this one finish a round
                if (to == from + 1)
                    return;
                from += 1;  // what is left of this run
            } else {
                step_(pending_);
                pending_ = held_;
            }
        }
        bool const alternating = has_pending_ && pending_.kind == Step::Kind::alternate;
        if (alternating && process == pending_.p && from == pending_.end && to == from + 1) {
            held_ = {Step::Kind::run, from, to, process};  // may begin another round
            has_held_ = true;
        } else if (has_pending_ && pending_.kind == Step::Kind::run && pending_.p == process && pending_.end == from) {
            pending_.end = to;
        } else {
            hand_on();
            pending_ = {Step::Kind::run, from, to, process};
            has_pending_ = true;
        }
    }

    void alternate(std::size_t p, std::size_t q, std::int64_t from, std::int64_t to)
    {
        auto const first = static_cast<std::uint32_t>(p), second = static_cast<std::uint32_t>(q);
        hand_on();
        pending_ = {Step::Kind::alternate, from, to, first, second};
        has_pending_ = true;
        auto const rounds = static_cast<std::uint64_t>((to - from) / 2);
        // Each unit is its own stretch, but the first may go on from before.
        unit_of(first, from);
        unit_of(second, from + 1);
        trace_.runs[first] += static_cast<std::uint32_t>(rounds - 1);
        trace_.runs[second] += static_cast<std::uint32_t>(rounds - 1);
        trace_.dispatches += 2 * (rounds - 1);
        last_ = second;
        last_end_ = to;
    }

    void idle(std::int64_t from, std::int64_t to, std::size_t waiting)
    {
        hand_on();
        pending_ = {Step::Kind::idle, from, to, 0, 0, waiting};
        has_pending_ = true;
        trace_.idle += to - from;
    }

    void hand_on()
    {
        if (has_pending_)
            step_(pending_);
        if (has_held_)
            step_(held_);
        has_pending_ = has_held_ = false;
    }

private:
    // A unit of p starts at `at`: a new stretch unless p ran the unit
    // just before; a dispatch unless p ran last.
    void unit_of(std::uint32_t p, std::int64_t at)
    {
        if (trace_.runs[p] == 0)
            trace_.first_run[p] = at;
        if (!(ran_before_ && last_ == p && last_end_ == at))
            ++trace_.runs[p];
        if (!(ran_before_ && last_ == p))
            ++trace_.dispatches;
        ran_before_ = true;
        last_ = p;
    }

    Trace& trace_;
    std::function<void(Step const&)> const& step_;
    Step pending_{Step::Kind::idle, 0, 0};
    bool has_pending_ = false;
    // After an alternation, a unit of its first process that the second's
    // unit may follow, making one more round of it.
    Step held_{Step::Kind::run, 0, 0};
    bool has_held_ = false;
    bool ran_before_ = false;
    std::uint32_t last_ = 0;
    std::int64_t last_end_ = 0;
};

} // namespace

Trace simulate(ProcessTable entered, std::function<void(Step const&)> const& step)
{
    std::size_t const n = entered.size();
    Trace trace;
    // The ordering looks at arrivals only, so ordering the input indices
    // along with the arrivals tells where each process went.
    trace.table.AT = entered.AT;
    trace.table.ET.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        trace.table.ET[i] = static_cast<std::int32_t>(i);
    order_by_arrival(trace.table);
    trace.entered = std::move(trace.table.ET);
    trace.table.ET.resize(n);
    for (std::size_t p = 0; p < n; ++p)
        trace.table.ET[p] = entered.ET[static_cast<std::size_t>(trace.entered[p])];
    entered = {};

    trace.first_run.assign(n, 0);
    trace.runs.assign(n, 0);
    Recorder recorder(trace, step);
    dispatch_with_steps(trace.table, recorder);
    recorder.hand_on();
    for (std::size_t p = 0; p < n; ++p)
        if (trace.runs[p] == 0)
            trace.first_run[p] = trace.table.FT[p];  // nothing to run: its first dispatch finished it
    return trace;
}
