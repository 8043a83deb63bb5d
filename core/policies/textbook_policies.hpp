#pragma once

// First-come-first-served, shortest job first, shortest remaining time
// first, and round robin with its steps listed: each fills FT of a table in
// cpusched's order and tells its steps, in time order, to a StepListener.
//
// Their common rules: the clock starts at 0, and a process has arrived when
// its arrival is at or before the clock.  Ties go to the earlier arrival,
// then to the lower input index (Arrivals).  A process with nothing to run
// finishes the moment it would first be given the processor, in no time.
// When nothing that has arrived is unfinished, the clock jumps to the next
// arrival: an idle step with none waiting.

#include "cpusched/process_table.hpp"
#include "policies/arrivals.hpp"
#include "schedule/steps.hpp"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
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

// Each process runs to its end, in order of arrival.
template <StepListener Steps>
void fcfs(ProcessTable& t, std::vector<std::int32_t> const& entered, Steps& steps)
{
    Arrivals arrivals(t, entered);
    std::int64_t clock = 0;
    while (!arrivals.empty()) {
        idle_until(clock, arrivals.next_time(), steps);
        arrivals.admit_until(clock, [&](std::uint32_t p) {
            run(p, clock, t.ET[p], steps);
            t.FT[p] = clock;
        });
    }
}

// Processes waiting for the processor, the least key first: a heap of
// (key, place in tie order) pairs, compared as one number.
class Waiting {
public:
    explicit Waiting(std::size_t most) { heap_.reserve(most); }

    bool empty() const { return heap_.empty(); }
    std::uint32_t least() const { return heap_.front().p; }
    std::int64_t least_key() const { return static_cast<std::int64_t>(heap_.front().key >> 32); }

    // `rank`: the place in tie order, which settles equal keys.
    void push(std::uint32_t p, std::int64_t key, std::uint32_t rank)
    {
        heap_.push_back({static_cast<std::uint64_t>(key) << 32 | rank, p});
        std::push_heap(heap_.begin(), heap_.end(), after);
    }
    void pop()
    {
        std::pop_heap(heap_.begin(), heap_.end(), after);
        heap_.pop_back();
    }
    // Lowers the least key, which stays the least.
    void lower_least(std::int64_t key)
    {
        heap_.front().key = static_cast<std::uint64_t>(key) << 32 | (heap_.front().key & 0xffffffffu);
    }

private:
    struct Entry {
        std::uint64_t key;
        std::uint32_t p;
    };
    static bool after(Entry const& a, Entry const& b) { return a.key > b.key; }
    std::vector<Entry> heap_;
};

// Whenever the processor is free, the arrived process with the least
// execution time runs to its end.
template <StepListener Steps>
void sjf(ProcessTable& t, std::vector<std::int32_t> const& entered, Steps& steps)
{
    Arrivals arrivals(t, entered);
    Waiting waiting(t.size());
    std::uint32_t rank = 0;
    auto const wait = [&](std::uint32_t p) { waiting.push(p, t.ET[p], rank++); };
    std::int64_t clock = 0;
    for (std::size_t finished = 0; finished < t.size(); ++finished) {
        if (waiting.empty() && arrivals.next_time() > clock)
            idle_until(clock, arrivals.next_time(), steps);
        arrivals.admit_until(clock, wait);
        std::uint32_t const p = waiting.least();
        waiting.pop();
        run(p, clock, t.ET[p], steps);
        t.FT[p] = clock;
        arrivals.admit_until(clock, wait);
    }
}

// At every moment the arrived process with the least time left runs; a
// running process is never preempted by an equal one, which arrived later.
// Only an arrival can preempt, so it runs until its end or the next arrival.
template <StepListener Steps>
void srtf(ProcessTable& t, std::vector<std::int32_t> const& entered, Steps& steps)
{
    Arrivals arrivals(t, entered);
    Waiting waiting(t.size());  // keyed by the time left
    std::uint32_t rank = 0;
    auto const wait = [&](std::uint32_t p) { waiting.push(p, t.ET[p], rank++); };
    std::int64_t clock = 0;
    for (std::size_t finished = 0; finished < t.size();) {
        arrivals.admit_until(clock, wait);
        if (waiting.empty()) {
            idle_until(clock, arrivals.next_time(), steps);
            continue;
        }
        std::uint32_t const p = waiting.least();
        std::int64_t const left = waiting.least_key();
        std::int64_t const until = std::min(clock + left, arrivals.next_time_or_never());
        waiting.lower_least(left - (until - clock));
        run(p, clock, until - clock, steps);
        if (waiting.least_key() == 0) {
            waiting.pop();
            t.FT[p] = clock;
            ++finished;
        }
    }
}

// A first-in-first-out ready queue: processes join its tail on arrival;
// the head runs for a quantum or until its end, and one whose quantum ends
// unfinished joins the tail after every process arrived up to that moment.
// Listed quantum by quantum, but for what makes few steps out of many
// quanta: a process alone in the queue goes on (one run), and two that take
// one unit each in turn (one alternation).  `go_on` is asked before each
// step is worked out; false stops the schedule there.
template <StepListener Steps>
void rr_listed(ProcessTable& t, std::vector<std::int32_t> const& entered, std::int64_t quantum, Steps& steps,
               std::function<bool()> const& go_on)
{
    std::vector<std::int32_t> left(t.ET);
    Arrivals arrivals(t, entered);
    std::deque<std::uint32_t> queue;
    std::int64_t clock = 0;
    auto const join = [&](std::int64_t until) {
        arrivals.admit_until(until, [&](std::uint32_t p) { queue.push_back(p); });
    };
    auto const finish = [&](std::uint32_t p, std::size_t& finished) {
        t.FT[p] = clock;
        ++finished;
    };
    join(clock);
    for (std::size_t finished = 0; finished < t.size() && go_on();) {
        if (queue.empty()) {
            idle_until(clock, arrivals.next_time(), steps);
            join(clock);
            continue;
        }
        std::uint32_t const x = queue.front();
        if (left[x] == 0) {  // nothing to run
            queue.pop_front();
            finish(x, finished);
            continue;
        }
        std::int64_t const next_arrival = arrivals.next_time_or_never();
        std::int64_t until = clock + std::min<std::int64_t>(quantum, left[x]);  // the end of its turn
        if (queue.size() == 1) {
            // Alone: on through its quantum ends, up to its end or the first
            // quantum end at or after the next arrival.
            until = clock + left[x];
            if (next_arrival < until)
                until = std::min(until, clock + (next_arrival - clock + quantum - 1) / quantum * quantum);
        } else if (std::uint32_t const y = queue[1]; quantum == 1 && queue.size() == 2 && left[y] > 0) {
            // x, y, x, y, ... a unit each, until one of them ends (x after
            // 2 left[x] - 1 units, y after 2 left[y]) or a unit ends at the
            // next arrival.
            std::int64_t units = std::min<std::int64_t>(2 * std::int64_t{left[x]} - 1, 2 * std::int64_t{left[y]});
            units = std::min(units, next_arrival - clock);
            if (units >= 2) {
                steps.step({Step::Kind::alternate, clock, clock + units, x, y});
                clock += units;
                left[x] -= static_cast<std::int32_t>((units + 1) / 2);
                left[y] -= static_cast<std::int32_t>(units / 2);
                std::uint32_t const ahead = units % 2 ? y : x, last = units % 2 ? x : y;
                queue.clear();
                if (left[ahead] > 0)
                    queue.push_back(ahead);
                join(clock);
                if (left[last] > 0)
                    queue.push_back(last);
                else
                    finish(last, finished);
                continue;
            }
        }
        left[x] -= static_cast<std::int32_t>(until - clock);
        run(x, clock, until - clock, steps);
        queue.pop_front();
        join(clock);  // arrivals up to now go before x
        if (left[x] > 0)
            queue.push_back(x);
        else
            finish(x, finished);
    }
}

}  // namespace textbook
