#pragma once

// The textbook policies' common rules, and the loop of those that pick
// among the ready processes.
//
// The rules: the clock starts at 0, and a process has arrived when its
// arrival is at or before the clock.  Ties go to the earlier arrival, then
// to the lower input index (Arrivals).  A process with nothing to run
// finishes the moment it would first be given the processor, in no time.
// When nothing that has arrived is unfinished, the clock jumps to the next
// arrival: an idle step with none waiting.

#include "cpusched/process_table.hpp"
#include "policies/arrivals.hpp"
#include "schedule/steps.hpp"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <vector>

namespace textbook {

template <StepListener Steps>
void idle_until(std::int64_t& clock, std::int64_t to, Steps& steps)
{
    if (to > clock)
        steps.step({Step::Kind::idle, clock, to, 0, 0, 0});
    clock = std::max(clock, to);
}

template <StepListener Steps>
void run(std::uint32_t p, std::int64_t& clock, std::int64_t units, Steps& steps)
{
    if (units > 0)
        steps.step({Step::Kind::run, clock, clock + units, p});
    clock += units;
}

// The process a policy picks to run, and its time left.
struct Picked {
    std::uint32_t p;
    std::int64_t left;
};

// The processes a policy picks among: those that have arrived and not
// finished.  It is told each arrival, in tie order (admit), and asked,
// whenever it is not empty, which to run from the clock (pick: the choice
// may depend on the time of asking); then told how long that one ran
// (ran), all of its time left or, for a preemptive policy, until the next
// arrival, after which it is picked among the others anew.  Only an
// arrival can change a preemptive policy's pick.
template <class Ready>
concept ReadyProcesses = requires(Ready& ready, Ready const& asked, std::uint32_t p, std::int64_t time,
                                  std::int64_t units)
{
    {
        Ready::preemptive
        } -> std::convertible_to<bool>;
    ready.admit(p);
    {
        asked.empty()
        } -> std::same_as<bool>;
    {
        ready.pick(time)
        } -> std::same_as<Picked>;
    ready.ran(units);
};

// Fills FT of a table in cpusched's order, whose positions were entered at
// the input indices `entered`: picks among the ready processes whenever
// the processor is free or, preemptive, a process arrives, or else jumps
// to the next arrival.  Stops when `steps` no longer listens.
template <ReadyProcesses Ready, StepListener Steps>
void run_by_picking(ProcessTable& t, std::vector<std::int32_t> const& entered, Ready& ready, Steps& steps)
{
    Arrivals arrivals(t, entered);
    std::int64_t clock = 0;
    for (std::size_t finished = 0; finished < t.size() && steps.go_on();) {
        arrivals.admit_until(clock, [&](std::uint32_t p) { ready.admit(p); });
        if (ready.empty()) {
            idle_until(clock, arrivals.next_time(), steps);
            continue;
        }
        auto const [p, left] = ready.pick(clock);
        std::int64_t units = left;
        if constexpr (Ready::preemptive)
            units = std::min(units, arrivals.next_time_or_never() - clock);
        run(p, clock, units, steps);
        ready.ran(units);
        if (units == left) {
            t.FT[p] = clock;
            ++finished;
        }
    }
}

}  // namespace textbook
