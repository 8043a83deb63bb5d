#include "order.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>

// How the exchange ordering arranges the table, and how this reproduces it
// in O(n log n).
//
// Its first outer step (p = 0) carries the running maximum to position 0,
// leaving each displaced pair where the new maximum stood; that step is
// done here as it stands.  Call the result A.  From then on step p only
// exchanges within positions 0..p: the prefix 0..p-1 is in ascending
// order, and the pair A[p] is inserted after every pair not above it,
// while each run of equal arrivals above it moves its first member to the
// run's end.  So the final table is A sorted by arrival, and inside the
// group of one arrival value v its members form a queue: a member joins at
// the back when its step comes, and every smaller arrival inserted while
// the group is non-empty moves the front member to the back.  The number
// of such rotations between two members is a count of smaller values
// between their positions in A (a Fenwick tree over positions, filled in
// ascending arrival); the
// queue is kept as a cycle with a moving front, in which a joining member
// is placed just before the front, and the cycle itself is rebuilt from
// those insertion places in reverse with a Fenwick tree of free slots.

namespace {

// Counts over slots 0..size-1.
// Invariant: tree_[i] (1-based) is the sum over slots (i - lowbit(i), i].
class Fenwick {
public:
    explicit Fenwick(std::size_t size) : tree_(size + 1, 0) {}

    // Makes every slot hold one.
    void fill_ones()
    {
        for (std::size_t i = 1; i < tree_.size(); ++i)
            tree_[i] = static_cast<std::uint32_t>(i & (~i + 1));
    }

    void add(std::size_t slot, std::int32_t delta)
    {
        for (std::size_t i = slot + 1; i < tree_.size(); i += i & (~i + 1))
            tree_[i] += static_cast<std::uint32_t>(delta);
    }

    // Sum over slots [0, end).
    std::uint32_t prefix(std::size_t end) const
    {
        std::uint32_t sum = 0;
        for (std::size_t i = end; i > 0; i -= i & (~i + 1))
            sum += tree_[i];
        return sum;
    }

    // The slot holding the k-th one (0-based) when every slot holds 0 or 1.
    std::size_t kth_one(std::uint32_t k) const
    {
        std::size_t at = 0;
        std::size_t step = 1;
        while (step * 2 < tree_.size())
            step *= 2;
        for (; step > 0; step /= 2) {
            if (at + step < tree_.size() && tree_[at + step] <= k) {
                at += step;
                k -= tree_[at];
            }
        }
        assert(at + 1 < tree_.size());
        return at;
    }

private:
    std::vector<std::uint32_t> tree_;
};

} // namespace

namespace {

// Positions 0..n-1 sorted by arrival, ties in position order, as
// (arrival key << 32 | position); the key is the arrival with its sign bit
// flipped, so that unsigned order is signed order.  A stable radix sort:
// four passes of eight bits over the key.
std::vector<std::uint64_t> sorted_by_arrival(std::vector<std::int32_t> const& AT)
{
    std::size_t const n = AT.size();
    std::vector<std::uint64_t> items(n), spare(n);
    std::size_t counts[4][256] = {};
    for (std::size_t p = 0; p < n; ++p) {
        std::uint32_t const key = static_cast<std::uint32_t>(AT[p]) ^ 0x80000000u;
        items[p] = std::uint64_t{key} << 32 | p;
        for (int pass = 0; pass < 4; ++pass)
            ++counts[pass][(key >> (8 * pass)) & 0xff];
    }
    for (int pass = 0; pass < 4; ++pass) {
        if (counts[pass][(items.empty() ? 0 : items[0] >> (32 + 8 * pass)) & 0xff] == n)
            continue;  // every item has the same digit here
        std::size_t at = 0;
        for (auto& count : counts[pass]) {
            std::size_t const here = count;
            count = at;
            at += here;
        }
        for (auto item : items)
            spare[counts[pass][(item >> (32 + 8 * pass)) & 0xff]++] = item;
        items.swap(spare);
    }
    return items;
}

std::int32_t arrival_of(std::uint64_t item) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(item >> 32) ^ 0x80000000u); }
std::uint32_t position_of(std::uint64_t item) { return static_cast<std::uint32_t>(item); }

} // namespace

void order_by_arrival(ProcessTable& table)
{
    auto& AT = table.AT;
    auto& ET = table.ET;
    std::size_t const n = table.size();
    for (std::size_t l = 1; l < n; ++l) {
        if (AT[0] < AT[l]) {
            std::swap(AT[0], AT[l]);
            std::swap(ET[0], ET[l]);
        }
    }

    // Positions of A by (arrival, position): groups in ascending arrival,
    // members of a group in the order they are inserted.
    auto const sorted = sorted_by_arrival(AT);
    auto const group_end = [&](std::size_t start) {
        std::size_t end = start + 1;
        while (end < n && sorted[end] >> 32 == sorted[start] >> 32)
            ++end;
        return end;
    };

    // smaller_before[p], for members of groups with more than one member:
    // how many positions before p in A hold a smaller arrival.  Groups are
    // taken in ascending arrival; a Fenwick tree over positions holds those
    // of the groups already passed.
    std::vector<std::uint32_t> smaller_before;
    std::size_t last_shared = 0;  // end of the last group with several members
    for (std::size_t start = 0, end = 0; start < n; start = end) {
        end = group_end(start);
        if (end - start > 1)
            last_shared = end;
    }
    if (last_shared > 0) {
        smaller_before.assign(n, 0);
        Fenwick passed(n);
        for (std::size_t start = 0, end = 0; start < last_shared; start = end) {
            end = group_end(start);
            if (end - start > 1 && start > 0)
                for (std::size_t i = start; i < end; ++i)
                    smaller_before[position_of(sorted[i])] = passed.prefix(position_of(sorted[i]));
            if (end < last_shared)
                for (std::size_t i = start; i < end; ++i)
                    passed.add(position_of(sorted[i]), 1);
        }
    }

    std::vector<std::int32_t> ordered_ET(n);
    std::vector<std::uint32_t> place;  // where each member joined the cycle
    std::vector<std::uint32_t> cycle;  // the group's members, as a cycle
    for (std::size_t start = 0, end = 0; start < n; start = end) {
        // The group [start, end) of `sorted`; `start` also counts every
        // smaller arrival in the table.
        end = group_end(start);
        std::size_t const size = end - start;
        if (size == 1 || start == 0) {
            // Nothing rotates a group of one, nor the group of the earliest
            // arrival, which nothing smaller is ever inserted into.
            for (std::size_t i = start; i < end; ++i) {
                AT[i] = arrival_of(sorted[i]);
                ordered_ET[i] = ET[position_of(sorted[i])];
            }
            continue;
        }

        place.resize(size);
        std::size_t front = 0;
        for (std::size_t j = 0; j < size; ++j) {
            place[j] = static_cast<std::uint32_t>(front);
            if (j > 0)
                ++front;  // the old front moved up by the member put before it
            std::uint32_t const smaller_until_next = j + 1 < size ? smaller_before[position_of(sorted[start + j + 1])]
                                                                  : static_cast<std::uint32_t>(start);
            front = (front + (smaller_until_next - smaller_before[position_of(sorted[start + j])])) % (j + 1);
        }

        // Latest joiner first: member j stands at the place[j]-th slot still
        // free once every later member has taken its own.
        cycle.resize(size);
        Fenwick free_slots(size);
        free_slots.fill_ones();
        for (std::size_t j = size; j-- > 0;) {
            std::size_t const slot = free_slots.kth_one(place[j]);
            free_slots.add(slot, -1);
            cycle[slot] = position_of(sorted[start + j]);
        }
        for (std::size_t k = 0; k < size; ++k) {
            AT[start + k] = arrival_of(sorted[start]);
            ordered_ET[start + k] = ET[cycle[(front + k) % size]];
        }
    }
    ET = std::move(ordered_ET);
}
