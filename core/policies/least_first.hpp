#pragma once

#include "policies/picking.hpp"
#include "table/process_table.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

namespace textbook {

// Processes waiting for the processor, the least key first and, among
// equal keys, the first pushed: a four-way heap of (key, rank) pairs
// compared as one number, where a process's rank is its place in the order
// of pushes, and `by_rank_` names the process.  Four ways rather than two:
// a heap of a million waiting processes outgrows the caches, and each
// level down costs a miss, while the four children of a node lie side by
// side.  Keys are from 0 to 2^32 - 1, and at most 2^32 processes are
// pushed.
// Invariant: no entry is less than its parent (at (i - 1) / 4).
class LeastFirst {
public:
    explicit LeastFirst(std::size_t most)
    {
        heap_.reserve(most);
        by_rank_.reserve(most);
    }

    bool empty() const { return heap_.empty(); }
    std::uint32_t least() const { return by_rank_[heap_.front() & 0xffffffffu]; }
    std::int64_t least_key() const { return static_cast<std::int64_t>(heap_.front() >> 32); }

    void push(std::uint32_t p, std::int64_t key)
    {
        assert(key >= 0 && key <= 0xffffffff && by_rank_.size() <= 0xffffffff);
        std::uint64_t const entry = static_cast<std::uint64_t>(key) << 32 | by_rank_.size();
        by_rank_.push_back(p);
        heap_.push_back(entry);
        std::size_t i = heap_.size() - 1;
        for (; i > 0 && heap_[(i - 1) / 4] > entry; i = (i - 1) / 4)
            heap_[i] = heap_[(i - 1) / 4];
        heap_[i] = entry;
    }

    void pop()
    {
        std::uint64_t const last = heap_.back();
        heap_.pop_back();
        if (heap_.empty())
            return;
        // The hole at the root goes down to where the last entry fits.
        std::size_t const n = heap_.size();
        std::size_t i = 0;
        for (std::size_t child = 1; child < n; child = 4 * i + 1) {
            std::size_t least = child;
            for (std::size_t c = child + 1; c < std::min(child + 4, n); ++c)
                least = heap_[c] < heap_[least] ? c : least;
            if (heap_[least] > last)
                break;
            heap_[i] = heap_[least];
            i = least;
        }
        heap_[i] = last;
    }

    // Lowers the least key, which stays the least.
    void lower_least(std::int64_t key)
    {
        assert(key >= 0 && key <= least_key());
        heap_.front() = static_cast<std::uint64_t>(key) << 32 | (heap_.front() & 0xffffffffu);
    }

private:
    std::vector<std::uint64_t> heap_;
    std::vector<std::uint32_t> by_rank_;  // the process pushed at each rank
};

// The same order where processes may join again (bursts): among equal keys,
// the earlier join, then the lower input index, compared whole.  Pushes no
// longer come in that order: a process whose CPU burst of 0 ends as it is
// picked, with an I/O burst of 0 after it, joins again at a moment whose
// other joins are in already.  A binary heap of (key, join, index).
class LeastFirstByJoin {
public:
    LeastFirstByJoin(CurrentBursts const& bursts, std::vector<std::int32_t> const& entered, std::size_t most)
        : bursts_(bursts), entered_(entered)
    {
        heap_.reserve(most);
    }

    bool empty() const { return heap_.empty(); }
    std::uint32_t least() const { return heap_.front().p; }
    std::int64_t least_key() const { return heap_.front().key; }

    void push(std::uint32_t p, std::int64_t key)
    {
        heap_.push_back({key, bursts_.joined(p), entered_[p], p});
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
        assert(key <= least_key());
        heap_.front().key = key;
    }

private:
    struct Entry {
        std::int64_t key, joined;
        std::int32_t index;
        std::uint32_t p;
    };
    static bool after(Entry const& a, Entry const& b)
    {
        return std::tie(a.key, a.joined, a.index) > std::tie(b.key, b.joined, b.index);
    }

    CurrentBursts const& bursts_;
    std::vector<std::int32_t> const& entered_;
    std::vector<Entry> heap_;
};

// A priority as a key: the lowest number, the most urgent, is the least
// key.  Priorities are any 32-bit number; offset by 2^31 they are keys
// from 0 to 2^32 - 1 in the same order.
inline std::int64_t urgency_key(std::int32_t priority) { return std::int64_t{priority} + 0x80000000; }

// Ready processes of a policy that is not preemptive and picks by a key
// each process has from its join on: the least key first, then the first
// joined in tie order; the one picked runs its burst to its end.
// `key_of(p)` is from 0 to 2^32 - 1.  `Waiting` is LeastFirst, or
// LeastFirstByJoin with bursts.
template <class KeyOf, class Waiting = LeastFirst>
class LeastKeyRunsToEnd {
public:
    static constexpr bool preemptive = false;

    LeastKeyRunsToEnd(Waiting waiting, CurrentBursts const& bursts, KeyOf key_of)
        : bursts_(bursts), key_of_(std::move(key_of)), waiting_(std::move(waiting))
    {
    }

    void admit(std::uint32_t p) { waiting_.push(p, key_of_(p)); }
    bool empty() const { return waiting_.empty(); }
    Picked pick(std::int64_t) const { return {waiting_.least(), bursts_.length(waiting_.least())}; }
    void ran(std::int64_t) { waiting_.pop(); }

private:
    CurrentBursts const& bursts_;
    KeyOf key_of_;
    Waiting waiting_;
};

// Runs the policy whose ready processes `Ready<Waiting>` are, over a
// LeastFirst or, with bursts, a LeastFirstByJoin that `make(waiting)`
// builds them on.
template <StepListener Steps, class Make>
void run_least_first(ProcessTable& table, std::vector<std::int32_t> const& entered, CurrentBursts& bursts,
                     std::int64_t switch_cost, Steps& steps, Make make)
{
    if (bursts.any()) {
        auto ready = make(LeastFirstByJoin(bursts, entered, table.size()));
        run_by_picking(table, entered, ready, bursts, switch_cost, steps);
    } else {
        auto ready = make(LeastFirst(table.size()));
        run_by_picking(table, entered, ready, bursts, switch_cost, steps);
    }
}

}  // namespace textbook
