#pragma once

#include "schedule/steps.hpp"
#include "schedule/trace.hpp"
#include "schedule/whole_steps.hpp"

#include <algorithm>
#include <cstdint>

// Position p's CPU burst k has run: its response counts into the trace,
// and its run is kept when the trace keeps them (burst_runs sized to every
// CPU burst, simulate.hpp).
inline void record_burst_run(Trace& trace, std::uint32_t p, std::uint32_t k, BurstRun const& run)
{
    auto& response = trace.burst_response;
    ++response.count;
    response.sum += run.first_run - run.ready;
    response.largest = std::max(response.largest, run.first_run - run.ready);
    if (trace.burst_runs.empty())
        return;
    trace.burst_runs[burst_runs_start(trace.table, static_cast<std::size_t>(trace.entered[p])) + k] = run;
}

// Hands each whole step to a sink and counts what it tells into a Trace:
// each process's first run and separate stretches, the dispatches and the
// idle time.  A whole run is a maximal stretch and every unit of a whole
// alternation one of its own, so each step counts as it stands.  Once the
// sink asks to stop, it is handed nothing more and the schedule is told to
// stop (go_on()); what was counted by then is not the schedule's figures.
// Invariant: last_ is the process that ran last, once ran_; idle time in
// between does not change it.
class StepRecorder {
public:
    StepRecorder(Trace& trace, StepSink const& on_step) : trace_(trace), on_step_(on_step) {}
    StepRecorder(StepRecorder const&) = delete;
    StepRecorder& operator=(StepRecorder const&) = delete;

    bool go_on() const { return go_on_; }

    void step(Step const& s)
    {
        if (go_on_ && on_step_ && !on_step_(s))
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
        case Step::Kind::switching:
            break;  // its time follows from the dispatches (simulate.cpp)
        }
    }

    // Position p's CPU burst k has run (record_burst_run()).
    void burst(std::uint32_t p, std::uint32_t k, BurstRun const& run) { record_burst_run(trace_, p, k, run); }

private:
    void stretches(std::uint32_t p, std::int64_t first, std::uint64_t count)
    {
        if (trace_.runs[p] == 0)
            trace_.first_run[p] = first;
        trace_.runs[p] += count;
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

// What a policy tells its steps to when it is run (policy.hpp): the steps
// joined into whole steps, then recorded.
using RecordedSteps = WholeSteps<StepRecorder>;
