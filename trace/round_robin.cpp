#include "round_robin.hpp"

#include "arrivals.hpp"

#include <algorithm>
#include <cassert>
#include <limits>
#include <utility>
#include <vector>

// How round robin is counted without taking its quanta one by one.  While
// no process arrives, the queue turns round and round: with k members and
// the least time left L, every member takes (L - 1) / Q whole quanta
// ("rounds") before anyone can end, and then the first member, from the
// head, with at most one quantum left ends in its next turn.  Every turn
// before that end is a whole quantum, so when and where it falls follows
// from the rounds and that member's place.  An arrival stops the rounds
// where the quantum under way at its time is: the members before that one
// have had one turn more, and the queue has turned by that many places.
//
// So the queue needs: the least time left, the first member with at most
// a given time left, a quantum off every member or off the first few, and
// taking out a member while those before it go behind the rest; each in
// O(log n), by a treap ordered by place in the queue.  The process whose
// turn is under way is held outside it, so that arrivals simply join the
// queue's end, as they join before its return.  First runs are set as
// members are reached, each once; runs are each process's quanta,
// ceil(ET / Q), less those that go on from its own last one, which happens
// only to a process alone in the queue and is counted where it happens.

namespace {

constexpr std::int64_t never = std::numeric_limits<std::int64_t>::min();  // first_run of a process yet to run

// The processes waiting in the ready queue, from its head, as a treap whose
// in-order is the queue, with a node for each position (allocated for all
// at once), ordered as a heap by a hash of the position.
// Invariants: once the `lazy` amounts of a node's ancestors are taken off,
// its `rest` is its process's time left and `least` the least rest in its
// subtree; `lazy` is still to be taken off its children; `size` counts its
// subtree, with self_unrun set when its process has not run yet and
// unrun_below when that holds for any in its subtree.
class ReadyQueue {
public:
    struct Member {
        std::size_t index;
        std::uint32_t p;
        std::int64_t rest;
    };

    explicit ReadyQueue(std::size_t n) : nodes_(n) { assert(n < self_unrun); }

    std::size_t size() const { return count(root_); }
    std::int64_t least() const
    {
        assert(root_ != nil);
        return nodes_[root_].least;
    }

    void push_back(std::uint32_t p, std::int64_t rest, bool has_run)
    {
        auto const r = static_cast<std::int32_t>(rest);
        nodes_[p] = {nil, nil, has_run ? 0 : self_unrun, r, r, 0};
        pull(p);
        root_ = merge(root_, p);
    }

    Member at(std::size_t index)
    {
        assert(index < size());
        std::size_t const wanted = index;
        for (std::uint32_t t = root_;;) {
            push(t);
            std::size_t const before = count(nodes_[t].lo);
            if (index < before) {
                t = nodes_[t].lo;
            } else if (index == before) {
                return {wanted, t, nodes_[t].rest};
            } else {
                index -= before + 1;
                t = nodes_[t].hi;
            }
        }
    }

    // The first member with at most `bound` left; there is one.
    Member first_at_most(std::int64_t bound)
    {
        assert(root_ != nil && nodes_[root_].least <= bound);
        std::size_t index = 0;
        for (std::uint32_t t = root_;;) {
            push(t);
            std::uint32_t const lo = nodes_[t].lo;
            if (lo != nil && nodes_[lo].least <= bound) {
                t = lo;
            } else if (nodes_[t].rest <= bound) {
                return {index + count(lo), t, nodes_[t].rest};
            } else {
                index += count(lo) + 1;
                t = nodes_[t].hi;
            }
        }
    }

    // Takes `amount` off every member (none has less).
    void take_off_all(std::int64_t amount) { apply(root_, amount); }

    // Takes out the member at `index`, with its time left; the members
    // before it, with `amount` off each, go behind the rest.
    Member take_out(std::size_t index, std::int64_t amount)
    {
        auto const [before, from] = split(root_, index);
        auto const [member, after] = split(from, 1);
        assert(member != nil);
        apply(before, amount);
        root_ = merge(after, before);
        return {index, member, nodes_[member].rest};
    }

    // Calls reached(p, index) for every member among the first `members`
    // that has not run yet, and marks it run.
    template <class Reached>
    void first_runs(std::size_t members, Reached&& reached)
    {
        visit_unrun(root_, 0, members, reached);
    }

private:
    static constexpr std::uint32_t nil = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::uint32_t unrun_below = std::uint32_t{1} << 31;
    static constexpr std::uint32_t self_unrun = std::uint32_t{1} << 30;
    static constexpr std::uint32_t flags = unrun_below | self_unrun;

    struct Node {
        std::uint32_t lo, hi;  // children: the members before it, after it
        std::uint32_t size;    // with the flags
        std::int32_t rest, least, lazy;
    };

    static std::uint32_t priority(std::uint32_t p)
    {
        // A bijective mix (MurmurHash3's finaliser): distinct, and as good
        // as random for a treap's balance.
        std::uint32_t x = p + 0x9e3779b9u;
        x = (x ^ (x >> 16)) * 0x85ebca6bu;
        x = (x ^ (x >> 13)) * 0xc2b2ae35u;
        return x ^ (x >> 16);
    }

    std::size_t count(std::uint32_t t) const { return t == nil ? 0 : nodes_[t].size & ~flags; }
    bool holds_unrun(std::uint32_t t) const { return t != nil && (nodes_[t].size & unrun_below); }

    void apply(std::uint32_t t, std::int64_t amount)
    {
        if (t == nil || amount == 0)
            return;
        auto& node = nodes_[t];
        assert(node.least >= amount);
        node.rest = static_cast<std::int32_t>(node.rest - amount);
        node.least = static_cast<std::int32_t>(node.least - amount);
        node.lazy = static_cast<std::int32_t>(node.lazy + amount);
    }

    void push(std::uint32_t t)
    {
        if (nodes_[t].lazy != 0) {
            apply(nodes_[t].lo, nodes_[t].lazy);
            apply(nodes_[t].hi, nodes_[t].lazy);
            nodes_[t].lazy = 0;
        }
    }

    void pull(std::uint32_t t)
    {
        auto& node = nodes_[t];
        std::uint32_t const self = node.size & self_unrun;
        bool const below = self || holds_unrun(node.lo) || holds_unrun(node.hi);
        node.size = static_cast<std::uint32_t>(1 + count(node.lo) + count(node.hi)) | self | (below ? unrun_below : 0);
        node.least = node.rest;
        if (node.lo != nil)
            node.least = std::min(node.least, nodes_[node.lo].least);
        if (node.hi != nil)
            node.least = std::min(node.least, nodes_[node.hi].least);
    }

    // The first `members` of t's subtree, and the rest.
    std::pair<std::uint32_t, std::uint32_t> split(std::uint32_t t, std::size_t members)
    {
        if (t == nil)
            return {nil, nil};
        push(t);
        if (count(nodes_[t].lo) >= members) {
            auto const [first, rest] = split(nodes_[t].lo, members);
            nodes_[t].lo = rest;
            pull(t);
            return {first, t};
        }
        auto const [first, rest] = split(nodes_[t].hi, members - count(nodes_[t].lo) - 1);
        nodes_[t].hi = first;
        pull(t);
        return {t, rest};
    }

    std::uint32_t merge(std::uint32_t a, std::uint32_t b)
    {
        if (a == nil)
            return b;
        if (b == nil)
            return a;
        if (priority(a) > priority(b)) {
            push(a);
            nodes_[a].hi = merge(nodes_[a].hi, b);
            pull(a);
            return a;
        }
        push(b);
        nodes_[b].lo = merge(a, nodes_[b].lo);
        pull(b);
        return b;
    }

    template <class Reached>
    void visit_unrun(std::uint32_t t, std::size_t offset, std::size_t members, Reached& reached)
    {
        if (!holds_unrun(t) || offset >= members)
            return;
        visit_unrun(nodes_[t].lo, offset, members, reached);
        std::size_t const index = offset + count(nodes_[t].lo);
        if (index < members && (nodes_[t].size & self_unrun)) {
            reached(t, index);
            nodes_[t].size &= ~self_unrun;
        }
        visit_unrun(nodes_[t].hi, index + 1, members, reached);
        pull(t);  // only the flags can have changed
    }

    std::vector<Node> nodes_;
    std::uint32_t root_ = nil;
};

}  // namespace

void count_round_robin(Trace& trace, std::int32_t quantum)
{
    auto& t = trace.table;
    std::size_t const n = t.size();
    std::int64_t const Q = quantum;
    trace.first_run.assign(n, never);
    trace.runs.resize(n);
    for (std::size_t p = 0; p < n; ++p)
        trace.runs[p] = static_cast<std::uint32_t>((std::int64_t{t.ET[p]} + Q - 1) / Q);  // its quanta

    ReadyQueue queue(n);
    Arrivals arrivals(t, trace.entered);
    std::int64_t clock = 0;
    // The process whose turn is under way, when one is: its time left and
    // what is left of its quantum.
    bool running = false;
    std::uint32_t runner = 0;
    std::int64_t runner_rest = 0, quantum_left = 0;
    // The process that ran last, and when; a turn of it that starts then
    // goes on with it.
    std::uint32_t last = 0;
    std::int64_t last_end = never;
    auto const join = [&] {
        arrivals.admit_until(clock, [&](std::uint32_t p) { queue.push_back(p, t.ET[p], false); });
    };
    auto const reached = [&](std::uint32_t p, std::size_t index) {
        trace.first_run[p] = clock + static_cast<std::int64_t>(index) * Q;
    };
    auto const finish = [&](std::uint32_t p) { t.FT[p] = clock; };

    join();
    for (std::size_t finished = 0; finished < n;) {
        std::int64_t const next_arrival = arrivals.next_time_or_never();
        if (running) {
            // On with the turn under way, up to its end, the process's end
            // or the next arrival, whichever comes first.
            std::int64_t const ran = std::min({quantum_left, runner_rest, next_arrival - clock});
            runner_rest -= ran;
            quantum_left -= ran;
            clock += ran;
            last = runner;
            last_end = clock;
            join();
            if (runner_rest == 0) {
                finish(runner);
                ++finished;
                running = false;
            } else if (quantum_left == 0) {
                queue.push_back(runner, runner_rest, true);  // behind every process arrived up to now
                running = false;
            }
            continue;
        }
        if (queue.size() == 0) {
            std::int64_t const next = arrivals.next_time();
            trace.idle += next - clock;
            clock = next;
            join();
            continue;
        }

        // The head starts a turn, with a whole quantum.
        std::size_t const k = queue.size();
        auto const head = queue.at(0);
        if (head.p == last && clock == last_end && head.rest > 0)
            --trace.runs[head.p];  // goes on from its own last quantum
        std::int64_t const least = queue.least();
        std::int64_t const rounds = least >= 1 ? (least - 1) / Q : 0;
        auto const ending = queue.first_at_most((rounds + 1) * Q);
        std::int64_t const final_turn = ending.rest - rounds * Q;  // at most a quantum
        std::int64_t const whole_turns =
            rounds * static_cast<std::int64_t>(k) + static_cast<std::int64_t>(ending.index);
        std::int64_t const end = clock + whole_turns * Q + final_turn;

        // An arrival at the end comes first where the turn that ends then
        // is not a last one: the quantum's owner goes behind it.
        if (end < next_arrival || (end == next_arrival && final_turn > 0)) {
            queue.first_runs(rounds >= 1 ? k : ending.index + 1, reached);
            if (k == 1)
                trace.runs[head.p] -= static_cast<std::uint32_t>(rounds);  // its turns go on from each other
            if (final_turn > 0 || ending.index > 0) {
                last = final_turn > 0 ? ending.p : queue.at(ending.index - 1).p;
                last_end = end;
            }
            queue.take_off_all(rounds * Q);
            queue.take_out(ending.index, Q);
            clock = end;
            finish(ending.p);
            ++finished;
            join();
            continue;
        }

        // An arrival comes first, during turn `turns` (from 0), which
        // started that many quanta from now: the turns round the queue
        // before it are taken, and its owner is the process running then.
        std::int64_t const turns = (next_arrival - clock - 1) / Q;
        std::int64_t const turned = turns / static_cast<std::int64_t>(k);
        auto const places = static_cast<std::size_t>(turns % static_cast<std::int64_t>(k));
        queue.first_runs(turned >= 1 ? k : places + 1, reached);
        if (k == 1)
            trace.runs[head.p] -= static_cast<std::uint32_t>(turns);  // its turns go on from each other
        queue.take_off_all(turned * Q);
        auto const owner = queue.take_out(places, Q);
        clock += turns * Q;
        running = true;
        runner = owner.p;
        runner_rest = owner.rest;
        quantum_left = Q;
    }
    trace.dispatches = 0;
    for (auto runs : trace.runs)
        trace.dispatches += runs;
}
