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
// a given time left, a quantum off every member or off the first few, a
// turn by some places, and removal; each in O(log n), by a treap ordered
// by place in the queue.  First runs are set as members are reached, each
// once; runs are each process's quanta, ceil(ET / Q), less those that go
// on from its own last one, which happens only to a process alone in the
// queue and is counted where it happens.

namespace {

constexpr std::int64_t never = std::numeric_limits<std::int64_t>::min();  // first_run of a process yet to run

// The ready queue from its head, as a treap whose in-order is the queue,
// with a node for each position (allocated for all at once), ordered as a
// heap by a hash of the position.
// Invariants: once the `lazy` amounts of a node's ancestors are taken off,
// its `rest` is its process's time left and `least` the least rest in its
// subtree; `lazy` is still to be taken off its children; `size` counts its
// subtree, with the top bit set exactly when the subtree holds a process
// whose first run is `never`.
class ReadyQueue {
public:
    ReadyQueue(std::size_t n, std::vector<std::int64_t> const& first_run) : nodes_(n), first_run_(first_run) {}

    std::size_t size() const { return count(root_); }
    std::int64_t least() const
    {
        assert(root_ != nil);
        return nodes_[root_].least;
    }

    void push_back(std::uint32_t p, std::int32_t rest)
    {
        nodes_[p] = {nil, nil, 0, rest, rest, 0};
        pull(p);
        root_ = merge(root_, p);
    }

    // The member at `index` and its time left.
    std::pair<std::uint32_t, std::int64_t> at(std::size_t index)
    {
        assert(index < size());
        for (std::uint32_t t = root_;;) {
            push(t);
            std::size_t const below = count(nodes_[t].lo);
            if (index < below) {
                t = nodes_[t].lo;
            } else if (index == below) {
                return {t, nodes_[t].rest};
            } else {
                index -= below + 1;
                t = nodes_[t].hi;
            }
        }
    }

    // The index of the first member with at most `bound` left; there is one.
    std::size_t first_at_most(std::int64_t bound)
    {
        assert(root_ != nil && nodes_[root_].least <= bound);
        std::size_t index = 0;
        for (std::uint32_t t = root_;;) {
            push(t);
            std::uint32_t const lo = nodes_[t].lo;
            if (lo != nil && nodes_[lo].least <= bound) {
                t = lo;
            } else if (nodes_[t].rest <= bound) {
                return index + count(lo);
            } else {
                index += count(lo) + 1;
                t = nodes_[t].hi;
            }
        }
    }

    // Takes `amount` off the first `members` (every member's time left
    // stays at 0 or more).
    void take_off(std::size_t members, std::int64_t amount)
    {
        if (members == 0 || amount == 0)
            return;
        auto const [first, rest] = split(root_, members);
        apply(first, amount);
        root_ = merge(first, rest);
    }

    // The first `members` go behind the rest.
    void turn(std::size_t members)
    {
        auto const [first, rest] = split(root_, members);
        root_ = merge(rest, first);
    }

    void erase(std::size_t index)
    {
        auto const [before, from] = split(root_, index);
        auto const [gone, after] = split(from, 1);
        assert(gone != nil);
        root_ = merge(before, after);
    }

    // Calls reached(p, index) for every member among the first `members`
    // that has not run yet; reached() must set its first run.
    template <class Reached>
    void first_runs(std::size_t members, Reached&& reached)
    {
        visit_unrun(root_, 0, members, reached);
    }

private:
    static constexpr std::uint32_t nil = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::uint32_t unrun_bit = std::uint32_t{1} << 31;

    struct Node {
        std::uint32_t lo, hi;  // children: the members before it, after it
        std::uint32_t size;    // with unrun_bit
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

    std::size_t count(std::uint32_t t) const { return t == nil ? 0 : nodes_[t].size & ~unrun_bit; }
    bool holds_unrun(std::uint32_t t) const { return t != nil && (nodes_[t].size & unrun_bit); }

    void apply(std::uint32_t t, std::int64_t amount)
    {
        if (t == nil)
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
        bool const unrun = first_run_[t] == never || holds_unrun(node.lo) || holds_unrun(node.hi);
        node.size = static_cast<std::uint32_t>(1 + count(node.lo) + count(node.hi)) | (unrun ? unrun_bit : 0);
        node.least = node.rest;
        for (std::uint32_t child : {node.lo, node.hi})
            if (child != nil)
                node.least = std::min(node.least, nodes_[child].least);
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
        if (index < members && first_run_[t] == never) {
            reached(t, index);
            assert(first_run_[t] != never);
        }
        visit_unrun(nodes_[t].hi, index + 1, members, reached);
        pull(t);  // the flags below may have cleared; rest and least are unchanged
    }

    std::vector<Node> nodes_;
    std::vector<std::int64_t> const& first_run_;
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

    ReadyQueue queue(n, trace.first_run);
    Arrivals arrivals(t, trace.entered);
    std::int64_t clock = 0;
    std::int64_t quantum_left = Q;  // of the head's turn
    // The process that ran last, and when; a turn of it that starts then
    // goes on with it.
    std::uint32_t last = 0;
    std::int64_t last_end = never;
    auto const join = [&] { arrivals.admit_until(clock, [&](std::uint32_t p) { queue.push_back(p, t.ET[p]); }); };
    auto const reached = [&](std::uint32_t p, std::size_t index) {
        trace.first_run[p] = clock + static_cast<std::int64_t>(index) * Q;
    };

    join();
    for (std::size_t finished = 0; finished < n;) {
        if (queue.size() == 0) {
            std::int64_t const next = arrivals.next_time();
            trace.idle += std::max<std::int64_t>(next - clock, 0);
            clock = std::max(clock, next);
            join();
            continue;
        }
        std::int64_t const next_arrival = arrivals.next_time_or_never();
        if (quantum_left < Q) {
            // The head is part way through its turn, which an arrival came into.
            auto const [head, rest] = queue.at(0);
            std::int64_t const ran = std::min({quantum_left, rest, next_arrival - clock});
            queue.take_off(1, ran);
            quantum_left -= ran;
            clock += ran;
            last = head;
            last_end = clock;
            if (ran == rest) {
                t.FT[head] = clock;
                ++finished;
                queue.erase(0);
                quantum_left = Q;
            } else if (quantum_left == 0) {
                join();
                queue.turn(1);  // behind every process arrived up to now
                quantum_left = Q;
            }
            join();
            continue;
        }

        // The head starts a turn, with a whole quantum.
        std::size_t const k = queue.size();
        auto const [head, head_rest] = queue.at(0);
        if (head == last && clock == last_end && head_rest > 0)
            --trace.runs[head];  // goes on from its own last quantum
        std::int64_t const least = queue.least();
        std::int64_t const rounds = least >= 1 ? (least - 1) / Q : 0;
        std::size_t const j = queue.first_at_most((rounds + 1) * Q);
        auto const [ending, ending_rest] = queue.at(j);
        std::int64_t const final_turn = ending_rest - rounds * Q;  // at most a quantum
        std::int64_t const whole_turns = rounds * static_cast<std::int64_t>(k) + static_cast<std::int64_t>(j);
        std::int64_t const end = clock + whole_turns * Q + final_turn;

        // An arrival at the end comes first where the turn that ends then
        // is not a last one: the quantum's owner goes behind it.
        if (end < next_arrival || (end == next_arrival && final_turn > 0)) {
            queue.first_runs(rounds >= 1 ? k : j + 1, reached);
            if (k == 1)
                trace.runs[head] -= static_cast<std::uint32_t>(rounds);  // its turns go on from each other
            if (final_turn > 0) {
                last = ending;
            } else if (j > 0) {
                last = queue.at(j - 1).first;
            }
            if (final_turn > 0 || j > 0)
                last_end = end;
            queue.take_off(k, rounds * Q);
            queue.take_off(j, Q);
            queue.erase(j);
            queue.turn(j);
            clock = end;
            t.FT[ending] = clock;
            ++finished;
            join();
            continue;
        }

        // An arrival comes first, during turn `turns` (from 0), which
        // started that many quanta from now and has run `into` of its own.
        std::int64_t const turns = (next_arrival - clock - 1) / Q;
        std::int64_t const into = next_arrival - clock - turns * Q;
        std::int64_t const turned = turns / static_cast<std::int64_t>(k);
        auto const places = static_cast<std::size_t>(turns % static_cast<std::int64_t>(k));
        queue.first_runs(turned >= 1 ? k : places + 1, reached);
        if (k == 1)
            trace.runs[head] -= static_cast<std::uint32_t>(turns);  // its turns go on from each other
        queue.take_off(k, turned * Q);
        queue.take_off(places, Q);
        queue.turn(places);
        queue.take_off(1, into);
        last = queue.at(0).first;
        clock = next_arrival;
        last_end = clock;
        quantum_left = Q - into;
        join();
        if (quantum_left == 0) {
            quantum_left = Q;
            queue.turn(1);  // behind every process arrived up to now
        }
    }
    trace.dispatches = 0;
    for (auto runs : trace.runs)
        trace.dispatches += runs;
}
