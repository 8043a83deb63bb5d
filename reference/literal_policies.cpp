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

// One unit at a time: the clock, what has arrived, what is left to run,
// and who ran the last unit, which a switch must pass from.
struct Processor {
    ProcessTable const& table;
    std::vector<std::int32_t> const& entered;
    std::vector<std::int64_t> left;
    LiteralSchedule done;
    std::int64_t clock = 0;
    std::size_t finished = 0;
    std::int64_t switch_cost = 0;
    std::int64_t last = -1;  // ran the last unit; none yet
    bool keep_standings = false;

    std::vector<std::size_t> in_tie_order;  // every position, by arrival, then input index

    Processor(ProcessTable const& t, std::vector<std::int32_t> const& e)
        : table(t), entered(e), left(t.ET.begin(), t.ET.end())
    {
        done.FT.assign(t.size(), -1);
        for (std::size_t p = 0; p < t.size(); ++p)
            in_tie_order.push_back(p);
        std::sort(in_tie_order.begin(), in_tie_order.end(), [&](std::size_t p, std::size_t q) {
            return std::tuple{table.AT[p], entered[p]} < std::tuple{table.AT[q], entered[q]};
        });
    }

    bool arrived(std::size_t p) const { return table.AT[p] <= clock; }
    bool unfinished(std::size_t p) const { return done.FT[p] < 0; }

    // Arrived and unfinished processes, in tie order: the earlier
    // arrival, then the lower input index.
    std::vector<std::size_t> ready() const
    {
        std::vector<std::size_t> all;
        for (std::size_t p : in_tie_order)
            if (arrived(p) && unfinished(p))
                all.push_back(p);
        return all;
    }

    void finish_if_done(std::size_t p)
    {
        if (left[p] == 0 && unfinished(p)) {
            done.FT[p] = clock;
            ++finished;
        }
    }

    void run_unit(std::size_t p)
    {
        assert(left[p] > 0);
        done.units.push_back(static_cast<std::int64_t>(p));
        --left[p];
        ++clock;
        last = static_cast<std::int64_t>(p);
        finish_if_done(p);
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

    // Nothing arrived is unfinished: the clock moves on, idle, to the next arrival.
    void idle_to_next_arrival()
    {
        std::int64_t next = std::numeric_limits<std::int64_t>::max();
        for (std::size_t p = 0; p < table.size(); ++p)
            if (unfinished(p) && !arrived(p))
                next = std::min<std::int64_t>(next, table.AT[p]);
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
// other (the first in tie order among equals) runs to its end.
LiteralSchedule run_to_end_in_turn(Processor& cpu, GoesBefore const& before)
{
    while (cpu.finished < cpu.table.size()) {
        auto const ready = cpu.ready();
        if (ready.empty()) {
            cpu.idle_to_next_arrival();
            continue;
        }
        std::size_t chosen = ready.front();
        for (std::size_t p : ready)
            if (before(p, chosen))
                chosen = p;
        cpu.finish_if_done(chosen);  // nothing to run: finished when given the processor
        if (cpu.unfinished(chosen))
            cpu.give_to(chosen);
        while (cpu.unfinished(chosen))
            cpu.run_unit(chosen);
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
            cpu.idle_to_next_arrival();
            continue;
        }
        std::size_t chosen = ready.front();
        for (std::size_t p : ready)
            if (before(p, chosen))
                chosen = p;
        if (cpu.left[chosen] == 0) {
            cpu.finish_if_done(chosen);
        } else {
            cpu.give_to(chosen);  // the choice stands through the switch
            cpu.run_unit(chosen);
        }
    }
    return cpu.done;
}

LiteralSchedule round_robin(Processor& cpu, std::int64_t quantum)
{
    std::deque<std::size_t> queue;
    std::vector<bool> queued(cpu.table.size(), false);
    // Arrivals up to now join the tail, in tie order.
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
            cpu.idle_to_next_arrival();
            admit();
            continue;
        }
        std::size_t const head = queue.front();
        queue.pop_front();
        cpu.finish_if_done(head);  // nothing to run: finished when given the processor
        if (cpu.unfinished(head))
            cpu.give_to(head, admit);  // arrivals during the switch join behind the head
        for (std::int64_t used = 0; used < quantum && cpu.unfinished(head); ++used) {
            cpu.run_unit(head);
            admit();
        }
        if (cpu.unfinished(head))
            queue.push_back(head);  // after every process arrived up to now
    }
    return cpu.done;
}

// Multilevel feedback queues, unit by unit: the levels as queues, and the
// process running (or being switched to) held apart from them, until a
// boost during its switch leaves it standing in a queue as well.
LiteralSchedule multilevel(Processor& cpu, std::vector<std::int32_t> const& quanta, std::int64_t boost)
{
    std::size_t const n = cpu.table.size(), k = quanta.size();
    std::vector<std::deque<std::size_t>> levels(k);
    std::vector<std::size_t> level(n, 0);
    std::vector<std::int64_t> used(n, 0);
    std::vector<bool> admitted(n, false);
    std::int64_t running = -1;  // a position, or -1
    auto const admit = [&] {
        for (std::size_t p : cpu.ready())
            if (!admitted[p]) {
                admitted[p] = true;
                levels[0].push_back(p);  // level 1, a fresh allotment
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
    // At a boost the process running or switched to counts as the front of
    // its level; the levels join in order, each process at level 1 with a
    // fresh allotment.
    auto const boost_now = [&](std::int64_t holder) {
        if (boost == 0 || cpu.clock == 0 || cpu.clock % boost != 0)
            return false;
        if (holder >= 0) {
            remove(static_cast<std::size_t>(holder));
            levels[level[holder]].push_front(static_cast<std::size_t>(holder));
        }
        std::deque<std::size_t> joined;
        for (auto& queue : levels) {
            joined.insert(joined.end(), queue.begin(), queue.end());
            queue.clear();
        }
        levels[0] = joined;
        for (std::size_t p = 0; p < n; ++p)
            level[p] = 0, used[p] = 0;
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
    admit();
    while (cpu.finished < n) {
        note();
        if (running < 0) {
            std::size_t const l = first_waiting_level();
            if (l == k) {
                cpu.idle_to_next_arrival();  // a boost finds no one to move meanwhile
                admit();
                continue;
            }
            std::size_t const p = levels[l].front();
            levels[l].pop_front();
            cpu.finish_if_done(p);  // nothing to run: finished when given the processor
            if (!cpu.unfinished(p))
                continue;
            bool boosted = false;  // during the switch
            cpu.give_to(p, [&] {
                admit();
                boosted = boost_now(static_cast<std::int64_t>(p)) || boosted;
                note();
            });
            running = static_cast<std::int64_t>(p);
            cpu.run_unit(p);
            ++used[p];
            admit();
            if (boosted) {
                // It stands in level 1 where the boost put it: unless its
                // allotment is used, it goes on only if it is first there.
                if (!cpu.unfinished(p)) {
                    remove(p);
                    running = -1;
                } else if (used[p] == quanta[level[p]]) {
                    cpu.done.gave_way[cpu.clock] = level[p] + 1 < k ? Why::dropped : Why::quantum;
                    remove(p);
                    level[p] = std::min(level[p] + 1, k - 1);
                    used[p] = 0;
                    levels[level[p]].push_back(p);
                    running = -1;
                } else {
                    go_on_if_first();
                }
                if (boost_now(running))
                    go_on_if_first();
                if (running < 0 && cpu.unfinished(p))
                    cpu.done.gave_way.try_emplace(cpu.clock, Why::boosted);
                continue;
            }
        } else {
            std::size_t const p = static_cast<std::size_t>(running);
            cpu.run_unit(p);
            ++used[p];
            admit();
        }
        std::size_t const p = static_cast<std::size_t>(running);
        // Why p gives way, if it does: its allotment used, or else a boost
        // now, or else a level above it waiting.
        bool const boost_time = boost > 0 && cpu.clock % boost == 0;
        if (!cpu.unfinished(p)) {
            running = -1;
        } else if (used[p] == quanta[level[p]]) {
            cpu.done.gave_way[cpu.clock] = level[p] + 1 < k ? Why::dropped : Why::quantum;
            level[p] = std::min(level[p] + 1, k - 1);
            used[p] = 0;
            levels[level[p]].push_back(p);  // after this moment's arrivals
            running = -1;
        } else if (first_waiting_level() < level[p]) {
            cpu.done.gave_way[cpu.clock] = boost_time ? Why::boosted : Why::higher;
            levels[level[p]].push_front(p);
            running = -1;
        }
        if (boost_now(running)) {
            go_on_if_first();
            if (running < 0 && cpu.unfinished(p))
                cpu.done.gave_way.try_emplace(cpu.clock, Why::boosted);
        }
    }
    return cpu.done;
}

// Feedback, unit by unit: levels without end, as a map of queues.
LiteralSchedule feedback(Processor& cpu, std::vector<std::int32_t> const& quanta)
{
    std::size_t const n = cpu.table.size();
    std::map<std::int64_t, std::deque<std::size_t>> levels;
    std::vector<std::int64_t> level(n, 0);
    std::vector<bool> admitted(n, false);
    auto const admit = [&] {
        for (std::size_t p : cpu.ready())
            if (!admitted[p]) {
                admitted[p] = true;
                levels[0].push_back(p);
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
            cpu.idle_to_next_arrival();
            admit();
            continue;
        }
        auto lowest = levels.begin();
        while (lowest->second.empty())
            ++lowest;
        std::size_t const p = lowest->second.front();
        lowest->second.pop_front();
        cpu.finish_if_done(p);
        if (!cpu.unfinished(p))
            continue;
        cpu.give_to(p, [&] {
            admit();
            note();
        });
        for (;;) {
            for (std::int64_t u = 0; u < quantum_at(level[p]) && cpu.unfinished(p); ++u) {
                note();
                cpu.run_unit(p);
                admit();
            }
            if (!cpu.unfinished(p))
                break;
            if (anyone_ready()) {
                levels[++level[p]].push_back(p);
                break;
            }
        }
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
    LiteralSchedule done{ruled.FT, {}, {}, {}};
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

// Whether p's (clock - arrival + execution) / execution is above q's,
// compared as products: no execution time is endless, the highest.
bool higher_response_ratio(ProcessTable const& t, std::int64_t clock, std::size_t p, std::size_t q)
{
    if (t.ET[p] == 0 || t.ET[q] == 0)
        return t.ET[p] == 0 && t.ET[q] != 0;
    Wide const p_side = (Wide{clock} - t.AT[p] + t.ET[p]) * t.ET[q];
    Wide const q_side = (Wide{clock} - t.AT[q] + t.ET[q]) * t.ET[p];
    return p_side > q_side;
}

}  // namespace

std::optional<LiteralSchedule> literal_policy(ProcessTable const& table, std::vector<std::int32_t> const& entered,
                                              Policy policy, bool standings)
{
    std::string_view const name = policy.entry->name;
    Processor cpu(table, entered);
    cpu.switch_cost = policy.switch_cost.value_or(0);
    cpu.keep_standings = standings;
    if (name == "cpusched")
        return cpuscheds_rule(table);
    auto const& t = table;
    if (name == "fcfs")
        return run_to_end_in_turn(cpu, [](std::size_t, std::size_t) { return false; });
    if (name == "sjf")
        return run_to_end_in_turn(cpu, [&](std::size_t p, std::size_t chosen) { return t.ET[p] < t.ET[chosen]; });
    if (name == "ljf")
        return run_to_end_in_turn(cpu, [&](std::size_t p, std::size_t chosen) { return t.ET[p] > t.ET[chosen]; });
    if (name == "hrrn")
        return run_to_end_in_turn(
            cpu, [&](std::size_t p, std::size_t chosen) { return higher_response_ratio(t, cpu.clock, p, chosen); });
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
