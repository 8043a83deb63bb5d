#include "policies/simulate.hpp"

#include "cpusched/dispatch_engine.hpp"
#include "cpusched/order.hpp"
#include "policies/round_robin.hpp"
#include "policies/textbook_policies.hpp"
#include "schedule/whole_steps.hpp"

#include <new>
#include <utility>

namespace {

// Hands each whole step on and counts what it tells: each process's first
// run and separate stretches, the dispatches and the idle time.  A whole
// run is a maximal stretch and every unit of a whole alternation one of
// its own, so each step counts as it stands.
// Invariant: last_ is the process that ran last, once ran_; idle time
// in between does not change it.  go_on_ is false once the sink asked to
// stop.
class Recorder {
public:
    Recorder(Trace& trace, StepSink const& on_step) : trace_(trace), on_step_(on_step) {}

    bool go_on() const { return go_on_; }

    void step(Step const& s)
    {
        if (on_step_ && !on_step_(s))
            go_on_ = false;
        switch (s.kind) {
        case Step::Kind::run:
            stretches(s.p, s.start, 1);
            hand_to(s.p, 1);
            break;
        case Step::Kind::alternate: {
            auto const units = static_cast<std::uint64_t>(s.end - s.start);
            stretches(s.p, s.start, (units + 1) / 2);
            stretches(s.q, s.start + 1, units / 2);
            hand_to(s.p, units);
            last_ = units % 2 ? s.p : s.q;
            break;
        }
        case Step::Kind::idle:
            trace_.idle += s.end - s.start;
            break;
        }
    }

private:
    void stretches(std::uint32_t p, std::int64_t first, std::uint64_t count)
    {
        if (trace_.runs[p] == 0)
            trace_.first_run[p] = first;
        trace_.runs[p] += static_cast<std::uint32_t>(count);
    }

    // The processor passes to p, then `units` - 1 times more, each time to
    // another process than the one before.
    void hand_to(std::uint32_t p, std::uint64_t units)
    {
        trace_.dispatches += units - 1 + (ran_ && last_ == p ? 0 : 1);
        ran_ = true;
        last_ = p;
    }

    Trace& trace_;
    StepSink const& on_step_;
    bool go_on_ = true;
    bool ran_ = false;
    std::uint32_t last_ = 0;
};

}  // namespace

Result<Trace> simulate(ProcessTable entered, Policy policy, StepSink const& on_step)
{
    try {
        Trace trace;
        auto& t = trace.table;
        t = std::move(entered);
        trace.entered = order_by_arrival_with_origins(t);
        std::size_t const n = t.size();
        trace.first_run.assign(n, 0);
        trace.runs.assign(n, 0);
        if (policy.kind != Policy::Kind::cpusched) {
            // The policies fill FT only: WT's memory makes room for their
            // own until WT is filled, below.
            std::vector<std::int64_t>().swap(t.WT);
            t.FT.assign(n, 0);
        }
        if (policy.kind == Policy::Kind::rr && !on_step) {
            count_round_robin(trace, policy.quantum);
        } else {
            Recorder recorder(trace, on_step);
            WholeSteps whole(recorder);
            switch (policy.kind) {
            case Policy::Kind::cpusched:
                dispatch_with_steps(t, whole);
                break;
            case Policy::Kind::fcfs:
                textbook::fcfs(t, trace.entered, whole);
                break;
            case Policy::Kind::sjf:
                textbook::sjf(t, trace.entered, whole);
                break;
            case Policy::Kind::srtf:
                textbook::srtf(t, trace.entered, whole);
                break;
            case Policy::Kind::rr:
                textbook::rr_listed(t, trace.entered, policy.quantum, whole, [&] { return recorder.go_on(); });
                break;
            }
            whole.finish();
            for (std::size_t p = 0; p < n; ++p)
                if (trace.runs[p] == 0)
                    trace.first_run[p] = t.FT[p];  // nothing to run: its first dispatch finished it
        }
        if (policy.kind != Policy::Kind::cpusched) {  // cpusched's engine fills WT itself
            t.WT.resize(n);
            for (std::size_t p = 0; p < n; ++p)
                t.WT[p] = t.FT[p] - t.AT[p] - t.ET[p];
        }
        return trace;
    } catch (std::bad_alloc const&) {
        return out_of_memory();
    }
}
