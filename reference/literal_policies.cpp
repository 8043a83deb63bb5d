#include "reference/literal_policies.hpp"

#include "reference/literal_rules.hpp"

#include <algorithm>
#include <cassert>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <string_view>
#include <tuple>

namespace {

// One unit at a time: the clock, who is ready, what is left of each
// process's current CPU burst, and who ran the last unit, which a switch
// must pass from.  A process is its bursts, c1 i1 c2 ... cB (CPU, I/O,
// ..., CPU), or, without bursts, the one CPU burst ET.  When a CPU burst
// ends, the last finishes the process; any other sends it away for the
// I/O burst after it, on a device of its own, and it joins again when that
// ends.  A CPU burst of 0 ends when picked, with no time and no switch.
struct Processor {
    ProcessTable const& table;
    std::vector<std::int32_t> const& entered;
    Bursts const* bursts;              // none: one burst each, ET
    std::vector<std::int64_t> left;    // of the current CPU burst
    std::vector<std::size_t> burst;    // the current CPU burst, from 0
    std::vector<std::int64_t> joined;  // when the current burst joined: the arrival, or a return
    std::vector<bool> started;         // whether the current burst has run a unit
    LiteralSchedule done;
    std::int64_t clock = 0;
    std::size_t finished = 0;
    std::int64_t switch_cost = 0;
    std::int64_t last = -1;  // ran the last unit; none yet
    bool keep_standings = false;

    Processor(ProcessTable const& t, std::vector<std::int32_t> const& e, Bursts const* b)
        : table(t), entered(e), bursts(b), left(t.size()), burst(t.size(), 0), joined(t.AT.begin(), t.AT.end()),
          started(t.size(), false)
    {
        assert(!b || b->size() == t.size());
        for (std::size_t p = 0; b && p < t.size(); ++p)
            assert((*b)[p].size() % 2 == 1 &&
                   std::ranges::none_of((*b)[p], [](std::int32_t burst) { return burst < 0; }));
        done.FT.assign(t.size(), -1);
        done.bursts.resize(t.size());
        for (std::size_t p = 0; p < t.size(); ++p) {
            left[p] = bursts ? (*bursts)[p].front() : t.ET[p];
            done.bursts[p].push_back({joined[p], -1, -1});
        }
    }

    bool unfinished(std::size_t p) const { return done.FT[p] < 0; }
    // Arrived, back from any I/O, and unfinished.
    bool is_ready(std::size_t p) const { return joined[p] <= clock && unfinished(p); }

    // The ready processes in tie order: the earlier join (the arrival, or
    // the end of an I/O burst), then the lower input index.  Arrivals
    // before 0 join at 0, in the order of their arrival times.
    std::vector<std::size_t> ready() const
    {
        std::vector<std::size_t> all;
        for (std::size_t p = 0; p < table.size(); ++p)
            if (is_ready(p))
                all.push_back(p);
        std::sort(all.begin(), all.end(), [&](std::size_t p, std::size_t q) {
            return std::tuple{joined[p], entered[p]} < std::tuple{joined[q], entered[q]};
        });
        return all;
    }

    // When p's current CPU burst has nothing left, it ends now: the last
    // finishes p, any other sends p away for its I/O.  Whether it ended.
    bool end_burst_if_done(std::size_t p)
    {
        if (left[p] != 0 || !unfinished(p))
            return false;
        std::size_t const k = burst[p];
        auto& record = done.bursts[p].back();
        if (!started[p])
            record.first_run = clock;  // a burst of 0: picked now
        record.end = clock;
        if (!bursts || 2 * k + 1 >= (*bursts)[p].size()) {
            done.FT[p] = clock;
            ++finished;
            return true;
        }
        joined[p] = clock + (*bursts)[p][2 * k + 1];
        burst[p] = k + 1;
        left[p] = (*bursts)[p][2 * k + 2];
        started[p] = false;
        done.bursts[p].push_back({joined[p], -1, -1});
        return true;
    }

    // p runs one unit; whether its burst ended with it.
    bool run_unit(std::size_t p)
    {
        assert(left[p] > 0 && is_ready(p));
        if (!started[p]) {
            started[p] = true;
            done.bursts[p].back().first_run = clock;
        }
        done.units.push_back(static_cast<std::int64_t>(p));
        --left[p];
        ++clock;
        last = static_cast<std::int64_t>(p);
        return end_burst_if_done(p);
    }

    // The feedback queues' standings now, each process's as `of` gives
    // it, where they are kept.
    template <class Of>
    void note_standings(Of const& of)
    {
        if (!keep_standings)
            return;
        auto& now = done.standings[clock];
        now.clear();
        for (std::size_t p = 0; p < table.size(); ++p)
            now.push_back(of(p));
    }

    // p, which has time left, is given the processor: if another ran the
    // last unit, the switch to p takes its units first, and `each_unit`
    // is called after each of them.
    void give_to(
        std::size_t p, std::function<void()> const& each_unit = [] {})
    {
        assert(left[p] > 0);
        if (last < 0 || last == static_cast<std::int64_t>(p))
            return;
        for (std::int64_t u = 0; u < switch_cost; ++u) {
            done.units.push_back(switch_unit);
            ++clock;
            each_unit();
        }
    }

    // No one is ready: the clock moves on, idle, to the next arrival or
    // return from I/O.
    void idle_to_next_join()
    {
        std::int64_t next = std::numeric_limits<std::int64_t>::max();
        for (std::size_t p = 0; p < table.size(); ++p)
            if (unfinished(p))
                next = std::min(next, joined[p]);
        while (clock < next) {
            done.units.push_back(-1);
            ++clock;
        }
    }
};

// Whether a ready process `p` goes before `chosen`, which is before it in
// tie order, under a policy's rule.
using GoesBefore = std::function<bool(std::size_t p, std::size_t chosen)>;

// Whenever the processor is free, the ready process that goes before every
// other (the first in tie order among equals) runs its burst to its end.
LiteralSchedule run_to_end_in_turn(Processor& cpu, GoesBefore const& before)
{
    while (cpu.finished < cpu.table.size()) {
        auto const ready = cpu.ready();
        if (ready.empty()) {
            cpu.idle_to_next_join();
            continue;
        }
        std::size_t chosen = ready.front();
        for (std::size_t p : ready)
            if (before(p, chosen))
                chosen = p;
        if (cpu.end_burst_if_done(chosen))
            continue;  // nothing to run: the burst ends when picked
        cpu.give_to(chosen);
        while (!cpu.run_unit(chosen)) {
        }
    }
    return cpu.done;
}

// Before every unit, the ready process that goes before every other (the
// first in tie order among equals) is chosen, and runs that unit.
LiteralSchedule unit_by_unit(Processor& cpu, GoesBefore const& before)
{
    while (cpu.finished < cpu.table.size()) {
        auto const ready = cpu.ready();
        if (ready.empty()) {
            cpu.idle_to_next_join();
            continue;
        }
        std::size_t chosen = ready.front();
        for (std::size_t p : ready)
            if (before(p, chosen))
                chosen = p;
        if (!cpu.end_burst_if_done(chosen)) {
            cpu.give_to(chosen);  // the choice stands through the switch
            cpu.run_unit(chosen);
        }
    }
    return cpu.done;
}

LiteralSchedule round_robin(Processor& cpu, std::int64_t quantum)
{
    std::deque<std::size_t> queue;
    std::vector<bool> queued(cpu.table.size(), false);  // in the queue, or running
    // Joins up to now go to the tail, in tie order.
    auto const admit = [&] {
        for (std::size_t p : cpu.ready())
            if (!queued[p]) {
                queued[p] = true;
                queue.push_back(p);
            }
    };
    admit();
    while (cpu.finished < cpu.table.size()) {
        if (queue.empty()) {
            cpu.idle_to_next_join();
            admit();
            continue;
        }
        std::size_t const head = queue.front();
        queue.pop_front();
        bool ended = cpu.end_burst_if_done(head);  // nothing to run: the burst ends when picked
        if (!ended)
            cpu.give_to(head, admit);  // joins during the switch go behind the head
        for (std::int64_t used = 0; used < quantum && !ended; ++used)
            ended = cpu.run_unit(head);
        if (ended)
            queued[head] = false;  // back from an I/O burst of 0, it joins with this moment's others
        admit();
        if (!ended)
            queue.push_back(head);  // after every process that joined up to now
    }
    return cpu.done;
}

// Multilevel feedback queues, unit by unit: the levels as queues, and the
// process running (or being switched to) held apart from them, until a
// boost during its switch leaves it standing in a queue as well.  A process
// away for I/O is in no queue: it returns to the tail of the level it left,
// with what it had used of its allotment there, and a boost reaches it too.
LiteralSchedule multilevel(Processor& cpu, std::vector<std::int32_t> const& quanta, std::int64_t boost)
{
    std::size_t const n = cpu.table.size(), k = quanta.size();
    std::vector<std::deque<std::size_t>> levels(k);
    std::vector<std::size_t> level(n, 0);
    std::vector<std::int64_t> used(n, 0);
    std::vector<bool> queued(n, false);  // from its join until its burst ends
    std::int64_t running = -1;           // a position, or -1
    // An arrival enters level 1 with a fresh allotment; a return, the
    // level it left.
    auto const admit = [&] {
        for (std::size_t p : cpu.ready())
            if (!queued[p]) {
                queued[p] = true;
                levels[level[p]].push_back(p);
            }
    };
    auto const remove = [&](std::size_t p) {
        for (auto& queue : levels)
            queue.erase(std::remove(queue.begin(), queue.end(), p), queue.end());
    };
    auto const first_waiting_level = [&] {
        std::size_t l = 0;
        while (l < k && levels[l].empty())
            ++l;
        return l;
    };
    // Every process, the ones away for I/O too, at level 1 with a fresh
    // allotment.
    auto const to_the_top = [&] {
        std::deque<std::size_t> joined;
        for (auto& queue : levels) {
            joined.insert(joined.end(), queue.begin(), queue.end());
            queue.clear();
        }
        levels[0] = joined;
        for (std::size_t p = 0; p < n; ++p)
            level[p] = 0, used[p] = 0;
    };
    // At a boost the process running or switched to counts as the front of
    // its level; the levels join in order.
    auto const boost_now = [&](std::int64_t holder) {
        if (boost == 0 || cpu.clock == 0 || cpu.clock % boost != 0)
            return false;
        if (holder >= 0) {
            remove(static_cast<std::size_t>(holder));
            levels[level[holder]].push_front(static_cast<std::size_t>(holder));
        }
        to_the_top();
        return true;
    };
    auto const note = [&] {
        cpu.note_standings([&](std::size_t p) {
            return Standing{static_cast<std::int64_t>(level[p]) + 1, quanta[level[p]], used[p]};
        });
    };
    // The process running goes on after a boost only if it is then first.
    auto const go_on_if_first = [&] {
        if (running >= 0 && levels[0].front() == static_cast<std::size_t>(running))
            levels[0].pop_front();
        else
            running = -1;
    };
    // p's burst ended with the unit it ran: an allotment used with it
    // still drops p a level, and p leaves the levels.
    auto const leave = [&](std::size_t p) {
        if (used[p] == quanta[level[p]]) {
            level[p] = std::min(level[p] + 1, k - 1);
            used[p] = 0;
        }
        remove(p);
        queued[p] = false;
        running = -1;
    };
    admit();
    while (cpu.finished < n) {
        note();
        bool ended = false;
        if (running < 0) {
            std::size_t const l = first_waiting_level();
            if (l == k) {
                std::int64_t const from = cpu.clock;
                cpu.idle_to_next_join();
                if (boost > 0 && (cpu.clock - 1) / boost > from / boost)
                    to_the_top();  // a boost while idle reaches those away for I/O
                admit();
                boost_now(-1);
                continue;
            }
            std::size_t const p = levels[l].front();
            levels[l].pop_front();
            if (cpu.end_burst_if_done(p)) {  // nothing to run: the burst ends when picked
                queued[p] = false;
                admit();
                continue;
            }
            bool boosted = false;  // during the switch
            cpu.give_to(p, [&] {
                admit();
                boosted = boost_now(static_cast<std::int64_t>(p)) || boosted;
                note();
            });
            running = static_cast<std::int64_t>(p);
            ended = cpu.run_unit(p);
            ++used[p];
            if (boosted) {
                // It stands in level 1 where the boost put it: unless its
                // allotment is used, it goes on only if it is first there.
                if (ended)
                    leave(p);  // before the joins: back from an I/O burst of 0, it is one of them
                admit();
                if (!ended && used[p] == quanta[level[p]]) {
                    cpu.done.gave_way[cpu.clock] = level[p] + 1 < k ? Why::dropped : Why::quantum;
                    remove(p);
                    level[p] = std::min(level[p] + 1, k - 1);
                    used[p] = 0;
                    levels[level[p]].push_back(p);
                    running = -1;
                } else if (!ended) {
                    go_on_if_first();
                }
                if (boost_now(running))
                    go_on_if_first();
                if (running < 0 && !ended)
                    cpu.done.gave_way.try_emplace(cpu.clock, Why::boosted);
                continue;
            }
        } else {
            std::size_t const p = static_cast<std::size_t>(running);
            ended = cpu.run_unit(p);
            ++used[p];
        }
        std::size_t const p = static_cast<std::size_t>(running);
        // Why p gives way, if it does: its allotment used, or else a boost
        // now, or else a level above it waiting.
        bool const boost_time = boost > 0 && cpu.clock % boost == 0;
        if (ended)
            leave(p);  // before the joins: back from an I/O burst of 0, it is one of them
        admit();
        if (ended) {
            // gone: finished, or away for I/O
        } else if (used[p] == quanta[level[p]]) {
            cpu.done.gave_way[cpu.clock] = level[p] + 1 < k ? Why::dropped : Why::quantum;
            level[p] = std::min(level[p] + 1, k - 1);
            used[p] = 0;
            levels[level[p]].push_back(p);  // after this moment's joins
            running = -1;
        } else if (first_waiting_level() < level[p]) {
            cpu.done.gave_way[cpu.clock] = boost_time ? Why::boosted : Why::higher;
            levels[level[p]].push_front(p);
            running = -1;
        }
        if (boost_now(running)) {
            go_on_if_first();
            if (running < 0 && !ended)
                cpu.done.gave_way.try_emplace(cpu.clock, Why::boosted);
        }
    }
    return cpu.done;
}

// Feedback, unit by unit: levels without end, as a map of queues.  A
// return from I/O joins the tail of the level it left, with a fresh
// quantum; a burst that ends with its quantum leaves at its level.
LiteralSchedule feedback(Processor& cpu, std::vector<std::int32_t> const& quanta)
{
    std::size_t const n = cpu.table.size();
    std::map<std::int64_t, std::deque<std::size_t>> levels;
    std::vector<std::int64_t> level(n, 0);
    std::vector<bool> queued(n, false);  // from its join until its burst ends
    auto const admit = [&] {
        for (std::size_t p : cpu.ready())
            if (!queued[p]) {
                queued[p] = true;
                levels[level[p]].push_back(p);
            }
    };
    auto const quantum_at = [&](std::int64_t l) {
        return quanta.empty() ? std::int64_t{1} << std::min<std::int64_t>(l, 62) : std::int64_t{quanta.front()};
    };
    auto const anyone_ready = [&] {
        return std::any_of(levels.begin(), levels.end(), [](auto const& l) { return !l.second.empty(); });
    };
    auto const note = [&] {
        cpu.note_standings([&](std::size_t p) { return Standing{level[p], quantum_at(level[p]), 0}; });
    };
    admit();
    while (cpu.finished < n) {
        note();
        if (!anyone_ready()) {
            cpu.idle_to_next_join();
            admit();
            continue;
        }
        auto lowest = levels.begin();
        while (lowest->second.empty())
            ++lowest;
        std::size_t const p = lowest->second.front();
        lowest->second.pop_front();
        bool ended = cpu.end_burst_if_done(p);  // nothing to run: the burst ends when picked
        if (!ended)
            cpu.give_to(p, [&] {
                admit();
                note();
            });
        while (!ended) {
            for (std::int64_t u = 0; u < quantum_at(level[p]) && !ended; ++u) {
                note();
                ended = cpu.run_unit(p);
                if (!ended)
                    admit();
            }
            if (!ended && anyone_ready()) {
                levels[++level[p]].push_back(p);
                break;
            }
        }
        if (ended)
            queued[p] = false;  // back from an I/O burst of 0, it is one of this moment's joins
        admit();
    }
    return cpu.done;
}

// cpusched's rule, as literal_dispatch() follows it, unit by unit: the
// clock jumps to the arrival of the process looked at even while others
// wait, so its idle units count who waits.
LiteralSchedule cpuscheds_rule(ProcessTable const& table)
{
    ProcessTable ruled = table;
    std::vector<Slice> slices;
    literal_dispatch(ruled, &slices);
    LiteralSchedule done{ruled.FT, {}, {}, {}, {}};
    auto const idle_until = [&](std::int64_t end) {
        for (auto u = static_cast<std::int64_t>(done.units.size()); u < end; ++u) {
            std::int64_t waiting = 0;
            for (std::size_t p = 0; p < table.size(); ++p)
                waiting += table.AT[p] <= u && done.FT[p] > u;
            done.units.push_back(-1 - waiting);
        }
    };
    for (auto const& slice : slices) {
        idle_until(slice.start);
        done.units.insert(done.units.end(), static_cast<std::size_t>(slice.end - slice.start),
                          static_cast<std::int64_t>(slice.position));
    }
    idle_until(done.FT.empty() ? 0 : *std::max_element(done.FT.begin(), done.FT.end()));
    return done;
}

__extension__ typedef __int128 Wide;  // a time times an execution time

// Whether p's (clock - joined + burst) / burst is above q's, compared as
// products, for bursts about to run whole: a burst of 0 is endless, the
// highest.
bool higher_response_ratio(Processor const& cpu, std::size_t p, std::size_t q)
{
    std::int64_t const c_p = cpu.left[p], c_q = cpu.left[q];
    if (c_p == 0 || c_q == 0)
        return c_p == 0 && c_q != 0;
    Wide const p_side = (Wide{cpu.clock} - cpu.joined[p] + c_p) * c_q;
    Wide const q_side = (Wide{cpu.clock} - cpu.joined[q] + c_q) * c_p;
    return p_side > q_side;
}

}  // namespace

std::optional<LiteralSchedule> literal_policy(ProcessTable const& table, std::vector<std::int32_t> const& entered,
                                              Policy policy, bool standings, Bursts const* bursts)
{
    std::string_view const name = policy.entry->name;
    Processor cpu(table, entered, bursts);
    cpu.switch_cost = policy.switch_cost.value_or(0);
    cpu.keep_standings = standings;
    if (name == "cpusched")
        return bursts ? std::nullopt : std::optional(cpuscheds_rule(table));
    auto const& t = table;
    if (name == "fcfs")
        return run_to_end_in_turn(cpu, [](std::size_t, std::size_t) { return false; });
    if (name == "sjf")
        return run_to_end_in_turn(cpu,
                                  [&](std::size_t p, std::size_t chosen) { return cpu.left[p] < cpu.left[chosen]; });
    if (name == "ljf")
        return run_to_end_in_turn(cpu,
                                  [&](std::size_t p, std::size_t chosen) { return cpu.left[p] > cpu.left[chosen]; });
    if (name == "hrrn")
        return run_to_end_in_turn(
            cpu, [&](std::size_t p, std::size_t chosen) { return higher_response_ratio(cpu, p, chosen); });
    if (name == "priority")
        return run_to_end_in_turn(cpu, [&](std::size_t p, std::size_t chosen) { return t.PR[p] < t.PR[chosen]; });
    if (name == "srtf")
        return unit_by_unit(cpu, [&](std::size_t p, std::size_t chosen) { return cpu.left[p] < cpu.left[chosen]; });
    if (name == "preemptive-priority")
        return unit_by_unit(cpu, [&](std::size_t p, std::size_t chosen) { return t.PR[p] < t.PR[chosen]; });
    if (name == "rr")
        return round_robin(cpu, policy.quanta.front());
    if (name == "mlfq")
        return multilevel(cpu, policy.quanta, policy.boost.value_or(0));
    if (name == "feedback")
        return feedback(cpu, policy.quanta);
    return std::nullopt;
}
