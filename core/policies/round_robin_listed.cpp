// Round robin with its steps listed (round_robin.cpp counts it without
// them).

#include "policies/picking.hpp"
#include "policies/runs.hpp"

#include <algorithm>
#include <deque>

// A first-in-first-out ready queue: processes join its tail on arrival;
// the head runs for a quantum or until its end, and one whose quantum ends
// unfinished joins the tail after every process arrived up to that moment.
// A switch to the head comes before its turn, and what arrives during it
// joins behind the head, which goes to the tail only when its quantum ends.
// Listed quantum by quantum, but for what makes few steps out of many
// quanta: a process alone in the queue goes on (one run), and two that take
// one unit each in turn at no cost to switch (one alternation).
void list_round_robin(ProcessTable& t, std::vector<std::int32_t> const& entered, Policy const& policy,
                      RecordedSteps& steps)
{
    std::int64_t const quantum = policy.quanta.front();
    std::vector<std::int32_t> left(t.ET);
    Arrivals arrivals(t, entered);
    textbook::Switches switches(policy.switch_cost.value_or(0));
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
    for (std::size_t finished = 0; finished < t.size() && steps.go_on();) {
        if (queue.empty()) {
            textbook::idle_until(clock, arrivals.next_time(), steps);
            join(clock);
            continue;
        }
        std::uint32_t const x = queue.front();
        if (left[x] == 0) {  // nothing to run
            queue.pop_front();
            finish(x, finished);
            continue;
        }
        switches.to(x, clock, steps);
        // What arrived during a switch joins behind x, as if during its turn.
        std::int64_t const next_arrival = std::max(arrivals.next_time_or_never(), clock + 1);
        std::int64_t until = clock + std::min<std::int64_t>(quantum, left[x]);  // the end of its turn
        if (queue.size() == 1) {
            // Alone: on through its quantum ends, up to its end or the first
            // quantum end at or after the next arrival.
            until = clock + left[x];
            if (next_arrival < until)
                until = std::min(until, clock + (next_arrival - clock + quantum - 1) / quantum * quantum);
        } else if (std::uint32_t const y = queue[1];
                   quantum == 1 && !switches.costly() && queue.size() == 2 && left[y] > 0) {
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
        textbook::run(x, clock, until - clock, steps);
        queue.pop_front();
        join(clock);  // arrivals up to now go before x
        if (left[x] > 0)
            queue.push_back(x);
        else
            finish(x, finished);
    }
}
