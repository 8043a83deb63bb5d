#include "order.hpp"
#include "huge_pages.hpp"
#include "position_set.hpp"
#include "rotating_queue.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>

// How the exchange ordering arranges the table, and how it is reproduced
// here in O(n log n).  Call the table as entered E.
//
// 1. Its first outer step (p = 0) carries the running maximum of E to
//    position 0; each pair that a new maximum displaces lands where that
//    maximum stood.  That step is done here as it stands; call the result A.
// 2. From then on, step p exchanges only within positions 0..p: before it,
//    positions 0..p-1 hold the pairs of A[0..p-1], in ascending order.
//    The pair A[p] is inserted after every pair not above it, and each run
//    of equal arrivals above it moves its first member to the run's end.
// 3. So the final table is A sorted by arrival, and inside the group of
//    one arrival value v the members form a queue: a member joins at the
//    back when its step comes, and every smaller arrival inserted after
//    that moves the front member to the back.
// 4. The number of such rotations between one member's step and the next
//    member's (or the end) is a count of smaller arrivals between their
//    positions in A, read from a set of positions filled in ascending
//    arrival.  The earliest group and groups of one never rotate.
//
// Example: arrivals entered 5 3 3 1 (call the 3s b and c).  Step 0 moves
// nothing, so A = 5 3b 3c 1.  Group 3 is the queue b, c once both have
// joined; the 1 inserted after them rotates it once, to c, b.  The result
// is 1 3c 3b 5.

namespace {

// Positions 0..n-1 sorted by arrival, ties in position order, as the
// numbers AT[p] * 2^32 + p, whose order is that order.  A radix sort from
// the lowest byte of the arrival up: the items start in position order,
// and each of the four passes keeps the order of items with equal bytes,
// so ties stay in position order.  `spare` is its second buffer, left
// empty if no pass moved anything.
std::vector<std::int64_t> sorted_by_arrival(std::vector<std::int32_t> const& AT, std::vector<std::int64_t>& spare)
{
    // The pass's eight bits of an item's arrival, with the sign bit flipped
    // so that unsigned digits order signed arrivals.
    auto const digit = [](std::int64_t item, int pass) {
        return ((static_cast<std::uint64_t>(item) ^ (std::uint64_t{1} << 63)) >> (32 + 8 * pass)) & 0xff;
    };
    std::size_t const n = AT.size();
    std::vector<std::int64_t> items;
    reserve_large(items, n);
    std::size_t counts[4][256] = {};
    for (std::size_t p = 0; p < n; ++p) {
        items.push_back(std::int64_t{AT[p]} * (std::int64_t{1} << 32) + static_cast<std::int64_t>(p));
        for (int pass = 0; pass < 4; ++pass)
            ++counts[pass][digit(items[p], pass)];
    }
    spare.clear();
    for (int pass = 0; pass < 4; ++pass) {
        if (n == 0 || counts[pass][digit(items[0], pass)] == n)
            continue;  // every item has the same digit here
        reserve_large(spare, n);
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

// One past the last member of the group of equal arrivals that starts at
// `start` in `sorted`.  Found by a scan each time it is needed: keeping
// every group's bounds would take as much memory as a column.
std::size_t group_end(std::vector<std::int64_t> const& sorted, std::size_t start)
{
    std::size_t end = start + 1;
    while (end < sorted.size() && arrival_of(sorted[end]) == arrival_of(sorted[start]))
        ++end;
    return end;
}

// Whether the group [start, end) can rotate (fact 4).
bool can_rotate(std::size_t start, std::size_t end) { return start > 0 && end - start > 1; }

// For every member p of a group that can rotate, in the order of
// `sorted`: how many positions before p in A hold a smaller arrival.
// Groups are passed in ascending arrival, each counting the positions of
// the groups passed before it.  The guards only prune: counting every
// member and inserting every group would give the same counts.
std::vector<std::uint32_t> count_smaller_before(std::vector<std::int64_t> const& sorted)
{
    std::size_t last = 0;  // the end of the last group that can rotate
    for (std::size_t start = 0, end = 0; start < sorted.size(); start = end) {
        end = group_end(sorted, start);
        if (can_rotate(start, end))
            last = end;
    }
    if (last == 0)
        return {};
    std::vector<std::uint32_t> smaller_before;
    PositionSet passed(sorted.size(), false);
    for (std::size_t start = 0, end = 0; start < last; start = end) {
        end = group_end(sorted, start);
        if (can_rotate(start, end))  // pruning
            for (std::size_t i = start; i < end; ++i)
                smaller_before.push_back(passed.count_below(position_of(sorted[i])));
        if (end < last)  // pruning: no later group asks
            for (std::size_t i = start; i < end; ++i)
                passed.insert(position_of(sorted[i]));
    }
    return smaller_before;
}

} // namespace

void order_by_arrival(ProcessTable& table)
{
    auto& AT = table.AT;
    auto& ET = table.ET;
    std::size_t const n = table.size();
    assert(n <= std::size_t{1} << 31);  // positions fit the sort's 32 low bits
    for (std::size_t l = 1; l < n; ++l) {  // fact 1: the first step as it stands
        if (AT[0] < AT[l]) {
            std::swap(AT[0], AT[l]);
            std::swap(ET[0], ET[l]);
        }
    }

    // Positions of A by (arrival, position): groups in ascending arrival,
    // members of a group in the order they join.
    std::vector<std::int64_t> spare;
    auto sorted = sorted_by_arrival(AT, spare);
    auto const smaller_before = count_smaller_before(sorted);
    std::size_t counted = 0;  // entries of smaller_before used so far

    std::vector<std::int32_t> ordered_ET;
    reserve_large(ordered_ET, n);
    for (std::size_t start = 0, end = 0; start < n; start = end) {
        end = group_end(sorted, start);
        std::int32_t const arrival = arrival_of(sorted[start]);
        auto const member = [&](std::size_t j) { return position_of(sorted[start + j]); };
        if (!can_rotate(start, end)) {
            for (std::size_t j = 0; j < end - start; ++j) {
                AT[start + j] = arrival;
                ordered_ET.push_back(ET[member(j)]);
            }
            continue;
        }
        // Fact 4: `start` counts every smaller arrival in the table, which
        // is the count before the end.
        std::uint32_t const* const smaller = smaller_before.data() + counted;
        counted += end - start;
        RotatingQueue queue;
        for (std::size_t j = 0; j < end - start; ++j) {
            queue.join();
            std::uint32_t const until = j + 1 < end - start ? smaller[j + 1] : static_cast<std::uint32_t>(start);
            queue.rotate(until - smaller[j]);
        }
        auto const members = queue.members();
        for (std::size_t k = 0; k < members.size(); ++k) {
            AT[start + k] = arrival;
            ordered_ET.push_back(ET[member(members[k])]);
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
