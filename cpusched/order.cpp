#include "order.hpp"

#include <algorithm>
#include <bit>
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
// between their positions in A (a set of positions, filled in ascending
// arrival); the queue is kept as a cycle with a moving front, in which a
// joining member is placed just before the front, and the cycle itself is
// rebuilt from those insertion places in reverse with a set of free
// slots.

namespace {

// Counts over slots 0..size-1.
// Invariant: tree_[i] (1-based) is the sum over slots (i - lowbit(i), i].
class Fenwick {
public:
    explicit Fenwick(std::size_t size) : tree_(size + 1, 0) {}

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

    // The slot at which the running sum first exceeds k, and k less the
    // sum before that slot.  The total must exceed k.
    std::pair<std::size_t, std::uint32_t> find(std::uint32_t k) const
    {
        std::size_t at = 0;
        for (std::size_t step = std::bit_floor(tree_.size() - 1); step > 0; step /= 2) {
            if (at + step < tree_.size() && tree_[at + step] <= k) {
                at += step;
                k -= tree_[at];
            }
        }
        assert(at + 1 < tree_.size());
        return {at, k};
    }

private:
    std::vector<std::uint32_t> tree_;
};

// A set of positions 0..size-1, small enough to stay in cache where a
// Fenwick tree over every position would not: one bit a position, and a
// Fenwick tree over the counts of its 64-bit words.
// Invariant: words_ slot w counts the bits set in bits_[w]; no bit at or
// above `size` is set.
class PositionSet {
public:
    // Empty, or with every position in it.
    PositionSet(std::size_t size, bool full) : bits_((size + 63) / 64), words_(bits_.size())
    {
        if (!full)
            return;
        for (std::size_t w = 0; w < bits_.size(); ++w) {
            std::size_t const in_word = std::min<std::size_t>(64, size - 64 * w);
            bits_[w] = in_word == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << in_word) - 1;
            words_.add(w, static_cast<std::int32_t>(in_word));
        }
    }

    void insert(std::size_t p)
    {
        assert(!contains(p));
        bits_[p / 64] |= std::uint64_t{1} << (p % 64);
        words_.add(p / 64, 1);
    }

    void erase(std::size_t p)
    {
        assert(contains(p));
        bits_[p / 64] &= ~(std::uint64_t{1} << (p % 64));
        words_.add(p / 64, -1);
    }

    // Members below p, for p < size.
    std::uint32_t count_below(std::size_t p) const
    {
        auto const below = bits_[p / 64] & ((std::uint64_t{1} << (p % 64)) - 1);
        return words_.prefix(p / 64) + static_cast<std::uint32_t>(std::popcount(below));
    }

    // The k-th smallest member (0-based); there must be more than k.
    std::size_t kth(std::uint32_t k) const
    {
        auto [w, rest] = words_.find(k);
        std::uint64_t bits = bits_[w];
        for (; rest > 0; --rest)
            bits &= bits - 1;  // drops the lowest member
        return 64 * w + static_cast<std::size_t>(std::countr_zero(bits));
    }

private:
    bool contains(std::size_t p) const { return (bits_[p / 64] >> (p % 64)) & 1; }

    std::vector<std::uint64_t> bits_;
    Fenwick words_;
};

// Positions 0..n-1 sorted by arrival, ties in position order, as the
// numbers AT[p] * 2^32 + p, whose order is that order.  A stable radix
// sort: four passes of eight bits over the arrival; `spare` is its second
// buffer, left empty if no pass moved anything.
std::vector<std::int64_t> sorted_by_arrival(std::vector<std::int32_t> const& AT, std::vector<std::int64_t>& spare)
{
    // The pass's eight bits of an item's arrival, with the sign bit flipped
    // so that unsigned digits order signed arrivals.
    auto const digit = [](std::int64_t item, int pass) {
        return ((static_cast<std::uint64_t>(item) ^ (std::uint64_t{1} << 63)) >> (32 + 8 * pass)) & 0xff;
    };
    std::size_t const n = AT.size();
    std::vector<std::int64_t> items(n);
    std::size_t counts[4][256] = {};
    for (std::size_t p = 0; p < n; ++p) {
        items[p] = std::int64_t{AT[p]} * (std::int64_t{1} << 32) + static_cast<std::int64_t>(p);
        for (int pass = 0; pass < 4; ++pass)
            ++counts[pass][digit(items[p], pass)];
    }
    spare.clear();
    for (int pass = 0; pass < 4; ++pass) {
        if (n == 0 || counts[pass][digit(items[0], pass)] == n)
            continue;  // every item has the same digit here
        spare.resize(n);
        std::size_t at = 0;
        for (auto& count : counts[pass]) {
            std::size_t const here = count;
            count = at;
            at += here;
        }
        for (auto item : items)
            spare[counts[pass][digit(item, pass)]++] = item;
        items.swap(spare);
    }
    return items;
}

std::int32_t arrival_of(std::int64_t item) { return static_cast<std::int32_t>(item >> 32); }
std::uint32_t position_of(std::int64_t item) { return static_cast<std::uint32_t>(item); }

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
    std::vector<std::int64_t> spare;
    auto sorted = sorted_by_arrival(AT, spare);
    auto const group_end = [&](std::size_t start) {
        std::size_t end = start + 1;
        while (end < n && sorted[end] >> 32 == sorted[start] >> 32)
            ++end;
        return end;
    };

    // smaller_before[p], for members of groups that can rotate (more than
    // one member, and not the earliest arrival): how many positions before
    // p in A hold a smaller arrival.  Groups are taken in ascending
    // arrival; `passed` holds the positions of the groups already passed.
    std::vector<std::uint32_t> smaller_before;
    std::size_t last_shared = 0;  // end of the last group that can rotate
    for (std::size_t start = 0, end = 0; start < n; start = end) {
        end = group_end(start);
        if (end - start > 1 && start > 0)
            last_shared = end;
    }
    if (last_shared > 0) {
        smaller_before.assign(n, 0);
        PositionSet passed(n, false);
        for (std::size_t start = 0, end = 0; start < last_shared; start = end) {
            end = group_end(start);
            if (end - start > 1 && start > 0)
                for (std::size_t i = start; i < end; ++i)
                    smaller_before[position_of(sorted[i])] = passed.count_below(position_of(sorted[i]));
            if (end < last_shared)
                for (std::size_t i = start; i < end; ++i)
                    passed.insert(position_of(sorted[i]));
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
        PositionSet free_slots(size, true);
        for (std::size_t j = size; j-- > 0;) {
            std::size_t const slot = free_slots.kth(place[j]);
            free_slots.erase(slot);
            cycle[slot] = position_of(sorted[start + j]);
        }
        for (std::size_t k = 0; k < size; ++k) {
            AT[start + k] = arrival_of(sorted[start]);
            ordered_ET[start + k] = ET[cycle[(front + k) % size]];
        }
    }
    ET = std::move(ordered_ET);

    // The sort's two buffers are as large as the FT and WT columns that
    // dispatch() fills; handed on empty, they save it touching as much
    // fresh memory again, which costs more than filling it.
    sorted.clear();
    spare.clear();
    table.FT = std::move(sorted);
    table.WT = std::move(spare);
}
