#pragma once

// The textbook policies' common rules, and the loop of those that pick
// among the ready processes.
//
// The rules: the clock starts at 0, and a process has arrived when its
// arrival is at or before the clock.  Ties go to the earlier arrival, then
// to the lower input index (Arrivals).  A process with nothing to run
// finishes the moment it would first be given the processor, in no time.
// When nothing that has arrived is unfinished, the clock jumps to the next
// arrival: an idle step with none waiting.  Given a switching cost, the
// processor takes that long to pass to a process other than the one that
// ran the last unit (Switches).  With bursts (bursts.hpp), each CPU burst
// is as a process's execution time here, joined at the process's arrival
// or its return from I/O, which go by the time they join, then by input
// index (Joins).

#include "policies/arrivals.hpp"
#include "policies/bursts.hpp"
#include "policies/policy.hpp"
#include "schedule/steps.hpp"
#include "schedule/trace.hpp"
#include "table/process_table.hpp"

#include <algorithm>
#include <cassert>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace textbook {

template <StepListener Steps>
void idle_until(std::int64_t& clock, std::int64_t to, Steps& steps, std::uint32_t away = 0)
{
    if (to > clock)
        steps.step({Step::Kind::idle, clock, to, 0, away, 0, Why::idle});
    clock = std::max(clock, to);
}

template <StepListener Steps>
void run(std::uint32_t p, std::int64_t& clock, std::int64_t units, Why why, Steps& steps)
{
    if (units > 0)
        steps.step({Step::Kind::run, clock, clock + units, p, 0, 0, why});
    clock += units;
}

// The cost of passing the processor from one process to another: when the
// process about to run differs from the one that ran the last unit, idle
// time in between or not, `cost` units of switching come first; none
// before the first run, and none for a process with nothing to run, which
// is not told.  What arrives during a switch finds the pick made before it.
// Invariant: last_ ran the last unit, once ran_.
class Switches {
public:
    explicit Switches(std::int64_t cost) : cost_(cost) { assert(cost >= 0); }

    // Process p, picked for `why`, is about to run: the switch to it, if
    // one is due.  Answers why its run begins: `why`, or after a switch.
    template <StepListener Steps>
    Why to(std::uint32_t p, Why why, std::int64_t& clock, Steps& steps)
    {
        bool const due = ran_ && p != last_ && cost_ > 0;
        if (due) {
            steps.step({Step::Kind::switching, clock, clock + cost_, p, 0, 0, why});
            clock += cost_;
        }
        ran_ = true;
        last_ = p;
        return due ? Why::switched : why;
    }

    // Whether switching costs anything: a schedule that alternates two
    // processes a unit each cannot do so without switching in between.
    bool costly() const { return cost_ > 0; }

private:
    std::int64_t cost_;
    bool ran_ = false;
    std::uint32_t last_ = 0;
};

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
// arrival can change a preemptive policy's pick.  The pick is made before
// any switch to it, and stands: it runs at least a unit after the switch.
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

// Ready processes that decide how long the pick runs: turn(time, next)
// is asked once the pick is about to run from `time`, after any switch to
// it, with `next` the time of the next arrival not yet admitted (the
// largest time when none is left, and perhaps at or before `time` when it
// came during the switch); it answers the units it runs at most, from 1 to
// its time left.  Asked after that many, or fewer at its end, it is told
// ran(units) as any other.  A policy with a timed event of its own (a
// boost) ends the turn there.
template <class Ready>
concept DecidesItsTurns = requires(Ready& ready, std::int64_t time)
{
    {
        ready.turn(time, time)
        } -> std::same_as<std::int64_t>;
};

// Two processes that hand the processor to each other a unit at a time
// (feedback queues whose quantum is 1, with two processes ready): `q`,
// the one waiting, takes the second unit, and they go on in turn for
// `units`, 2 or more, each unit after the first begun for `why`.
struct Alternation {
    std::uint32_t q;
    std::int64_t units;
    Why why;
};

// The alternation of the pick, with `first_left` to run, and `other`, with
// `other_left`, for at most `most` units: until the pick ends (after
// 2 first_left - 1) or the other does (after 2 other_left); none when that
// is less than 2.
inline std::optional<Alternation> alternation_of(std::int64_t first_left, std::uint32_t other, std::int64_t other_left,
                                                 std::int64_t most, Why why)
{
    std::int64_t const units = std::min({2 * first_left - 1, 2 * other_left, most});
    return units >= 2 ? std::optional(Alternation{other, units, why}) : std::nullopt;
}

// The pick `first` and `other` have alternated `units`: each one's time
// left less its units; {the one that ran the last unit, the other}.
inline std::pair<std::uint32_t, std::uint32_t> alternated_pair(std::vector<std::int32_t>& left, std::uint32_t first,
                                                               std::uint32_t other, std::int64_t units)
{
    left[first] -= static_cast<std::int32_t>((units + 1) / 2);
    left[other] -= static_cast<std::int32_t>(units / 2);
    return units % 2 ? std::pair{first, other} : std::pair{other, first};
}

// Ready processes that can say, at no cost to switch, that the pick and
// another will alternate: alternation(time, next) answers, for the pick
// about to run from `time` with `next` the next arrival's time, the
// alternation that goes on until the first of them ends or the next
// event, if they alternate; alternated(units) tells them it ran, and
// answers the process it finished, if one did (only the last to run can).
// So turns of one unit, which a long pair would take by the billion, cost
// one step.
template <class Ready>
concept Alternates = requires(Ready& ready, std::int64_t time)
{
    {
        ready.alternation(time, time)
        } -> std::same_as<std::optional<Alternation>>;
    {
        ready.alternated(time)
        } -> std::same_as<std::optional<std::uint32_t>>;
};

// Ready processes that say why the process that ran last, unfinished,
// gave way to the pick just made: yielded(), asked after pick().  Others
// are preemptive by a key of their own, which they name as preempted_by,
// or never cut a run short.
template <class Ready>
concept SaysWhyItYielded = requires(Ready const& ready)
{
    {
        ready.yielded()
        } -> std::same_as<Why>;
};

template <ReadyProcesses Ready>
Why why_yielded(Ready const& ready)
{
    if constexpr (SaysWhyItYielded<Ready>)
        return ready.yielded();
    else if constexpr (Ready::preemptive)
        return Ready::preempted_by;
    else
        return Why::goes_on;  // a run is never cut short
}

// Fills FT of a table in cpusched's order, whose positions were entered at
// the input indices `entered`: picks among the ready processes whenever
// the processor is free or, preemptive, a process joins (or has joined
// during a switch), or else jumps to the next join.  Each switch costs
// `switch_cost`.  Each step says why it began: the processor was free
// (arrived), the one before finished or went away for I/O, or it gave way
// unfinished, in the policy's terms.  `bursts` are the ones the ready
// processes read theirs from.  Stops when `steps` no longer listens.
template <ReadyProcesses Ready, StepListener Steps>
void run_by_picking(ProcessTable& t, std::vector<std::int32_t> const& entered, Ready& ready, CurrentBursts& bursts,
                    std::int64_t switch_cost, Steps& steps)
{
    Joins arrivals(t, entered);
    Switches switches(switch_cost);
    std::int64_t clock = 0;
    // Why the next pick gets the processor, unless `cut`: the process that
    // ran last (`last`) is unfinished, and goes on or gives way.
    Why why = Why::arrived;
    bool cut = false;
    std::uint32_t last = 0;
    std::int64_t last_end = std::numeric_limits<std::int64_t>::min();  // when `last` ran its last unit
    std::size_t finished = 0;
    // p's current CPU burst has ended: its last finishes it, any other
    // sends it away for I/O.  Why the next pick gets the processor.
    auto const end_burst = [&](std::uint32_t p) {
        if constexpr (HearsBursts<Steps>)
            if (bursts.any())
                steps.burst(p, bursts.number(p), bursts.run_of(p, clock));
        if (auto const back = bursts.ended(p, clock)) {
            arrivals.away(p, *back);
            return Why::io;
        }
        t.FT[p] = clock;
        ++finished;
        return Why::finished;
    };
    while (finished < t.size() && steps.go_on()) {
        arrivals.admit_until(clock, [&](std::uint32_t p) { ready.admit(p); });
        if (ready.empty()) {
            idle_until(clock, arrivals.next_time(), steps, arrivals.away_count());
            why = Why::arrived;
            continue;
        }
        auto const [p, left] = ready.pick(clock);
        if (left == 0) {  // its burst ends as it is picked, and tells nothing
            ready.ran(0);
            Why const ended = end_burst(p);
            if (p == last && last_end == clock)
                why = ended;  // the one that ran up to now is through now: that is why the next runs
            continue;
        }
        Why const began = switches.to(p, !cut ? why : p == last ? Why::goes_on : why_yielded(ready), clock, steps);
        cut = true;
        if (!steps.go_on())
            break;  // stopped on the switch: p is picked, and has not run
        bursts.runs(p, clock);
        if constexpr (Alternates<Ready>) {
            if (!switches.costly())
                if (auto const turns = ready.alternation(clock, arrivals.next_time_or_never())) {
                    steps.step({Step::Kind::alternate, clock, clock + turns->units, p, turns->q, 0, began, turns->why,
                                turns->why});
                    bursts.runs(turns->q, clock + 1);
                    clock += turns->units;
                    last = turns->units % 2 ? p : turns->q;
                    last_end = clock;
                    if (auto const ended = ready.alternated(turns->units)) {
                        why = end_burst(*ended);
                        cut = false;
                    }
                    continue;
                }
        }
        std::int64_t units = left;
        if constexpr (DecidesItsTurns<Ready>)
            units = ready.turn(clock, arrivals.next_time_or_never());
        else if constexpr (Ready::preemptive)
            units = std::min(units, std::max<std::int64_t>(arrivals.next_time_or_never() - clock, 1));
        run(p, clock, units, began, steps);
        ready.ran(units);
        last = p;
        last_end = clock;
        if (units == left) {
            why = end_burst(p);
            cut = false;
        }
    }
}

// Listens until a step that ends after t has been told, and stops the run
// there: every process that is not running at t (or switched to) stands
// then as it stood at t, for a policy's standings.
struct UntilPast {
    std::int64_t t;
    bool past = false;

    void step(Step const& s) { past = past || s.end > t; }
    bool go_on() const { return !past; }
};

// Where each process stands at t under the ready processes `Ready` keep
// (their standings(t)), for a trace `listed` made: the policy run again up
// to t.
template <class Ready>
std::vector<Standing> standings_at(Trace const& trace, Policy const& policy, std::int64_t t)
{
    ProcessTable table = trace.table;  // the run writes its finishes
    CurrentBursts bursts(table, trace.entered);
    Ready ready(table, bursts, policy);
    UntilPast until{t};
    run_by_picking(table, trace.entered, ready, bursts, policy.switch_cost.value_or(0), until);
    return ready.standings(t);
}

}  // namespace textbook
