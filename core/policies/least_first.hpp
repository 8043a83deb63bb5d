#pragma once

#include "cpusched/process_table.hpp"
#include "policies/picking.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

namespace textbook {

// Processes waiting for the processor, the least key first and, among
// equal keys, the least rank: a heap of (key, rank) pairs compared as one
// number.  Keys are from 0 to 2^32 - 1, ranks below 2^32.
class LeastFirst {
public:
    explicit LeastFirst(std::size_t most) { heap_.reserve(most); }

    bool empty() const { return heap_.empty(); }
    std::uint32_t least() const { return heap_.front().p; }
    std::int64_t least_key() const { return static_cast<std::int64_t>(heap_.front().key >> 32); }

    void push(std::uint32_t p, std::int64_t key, std::uint32_t rank)
    {
        assert(key >= 0 && key <= 0xffffffff);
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
        assert(key >= 0 && key <= least_key());
        heap_.front().key = static_cast<std::uint64_t>(key) << 32 | (heap_.front().key & 0xffffffffu);
    }

private:
    struct Entry {
        std::uint64_t key;
        std::uint32_t p;
    };
    // A lambda rather than a function, whose address the heap algorithms
    // would call through: the comparison is inlined into them.
    static constexpr auto after = [](Entry const& a, Entry const& b) { return a.key > b.key; };
    std::vector<Entry> heap_;
};

// A priority as a key: the lowest number, the most urgent, is the least
// key.  Priorities are any 32-bit number; offset by 2^31 they are keys
// from 0 to 2^32 - 1 in the same order.
inline std::int64_t urgency_key(std::int32_t priority) { return std::int64_t{priority} + 0x80000000; }

// Ready processes of a policy that is not preemptive and picks by a key
// each process has from its arrival on: the least key first, then the
// first arrived in tie order; the one picked runs to its end.
// `key_of(p)` is from 0 to 2^32 - 1.
template <class KeyOf>
class LeastKeyRunsToEnd {
public:
    static constexpr bool preemptive = false;

    LeastKeyRunsToEnd(ProcessTable const& table, KeyOf key_of)
        : table_(table), key_of_(std::move(key_of)), waiting_(table.size())
    {
    }

    void admit(std::uint32_t p) { waiting_.push(p, key_of_(p), rank_++); }
    bool empty() const { return waiting_.empty(); }
    Picked pick(std::int64_t) const { return {waiting_.least(), table_.ET[waiting_.least()]}; }
    void ran(std::int64_t) { waiting_.pop(); }

private:
    ProcessTable const& table_;
    KeyOf key_of_;
    LeastFirst waiting_;
    std::uint32_t rank_ = 0;  // the next arrival's place in tie order
};

}  // namespace textbook
