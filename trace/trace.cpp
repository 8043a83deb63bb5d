#include "trace.hpp"

#include "dispatch_engine.hpp"
#include "order.hpp"
#include "whole_steps.hpp"

#include <new>
#include <utility>

namespace {

// Hands each whole step on and counts what it tells: each process's first
// run and separate stretches, the dispatches and the idle time.  A whole
// run is a maximal stretch and every unit of a whole alternation one of
// its own, so each step counts as it stands.
// Invariant: last_ is the process that ran last, once ran_; idle time
// in between does not change it.
class Recorder {
public:
    Recorder(Trace& trace, std::function<void(Step const&)> const& on_step) : trace_(trace), on_step_(on_step) {}

    void step(Step const& s)
    {
        on_step_(s);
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
    std::function<void(Step const&)> const& on_step_;
    bool ran_ = false;
    std::uint32_t last_ = 0;
};

}  // namespace

Result<Trace> simulate(ProcessTable entered, std::function<void(Step const&)> const& on_step)
{
    try {
        Trace trace;
        trace.table = std::move(entered);
        trace.entered = order_by_arrival_with_origins(trace.table);
        std::size_t const n = trace.table.size();
        trace.first_run.assign(n, 0);
        trace.runs.assign(n, 0);
        Recorder recorder(trace, on_step);
        WholeSteps whole(recorder);
        dispatch_with_steps(trace.table, whole);
        whole.finish();
        for (std::size_t p = 0; p < n; ++p)
            if (trace.runs[p] == 0)
                trace.first_run[p] = trace.table.FT[p];  // nothing to run: its first dispatch finished it
        return trace;
    } catch (std::bad_alloc const&) {
        return out_of_memory();
    }
}
