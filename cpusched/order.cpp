#include "order.hpp"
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
// numbers AT[p] * 2^32 + p, whose order is that order; ET is sorted along.
// A radix sort from the lowest digit of the arrival up: the items start in
// position order, and each pass keeps the order of items with equal
// digits, so ties stay in position order.  `spare` is its second
// buffer for the items, left empty if no pass moved anything.  Once the
// items hold the arrivals, AT's buffer is the second buffer for ET; it
// comes back in AT, to be rewritten.  Carrying ET along streams it through
// the passes instead of fetching it from random places afterwards.
std::vector<std::int64_t> sorted_by_arrival(std::vector<std::int32_t>& AT, std::vector<std::int32_t>& ET,
                                            std::vector<std::int64_t>& spare)
{
    // Three passes of eleven bits (the last of ten) over an item's arrival,
    // with the sign bit flipped so that unsigned digits order signed
    // arrivals: a pass fewer than bytes would take, with counts that still
    // fit the first-level cache.
    constexpr int passes = 3;
    constexpr int bits = 11;
    auto const digit = [](std::int64_t item, int pass) {
        return ((static_cast<std::uint64_t>(item) ^ (std::uint64_t{1} << 63)) >> (32 + bits * pass)) &
               ((1u << bits) - 1);
    };
    std::size_t const n = AT.size();
    std::vector<std::int64_t> items;
    items.reserve(n);
    std::vector<std::size_t> counts_of(passes << bits, 0);
    auto const counts = [&](int pass) { return counts_of.data() + (static_cast<std::size_t>(pass) << bits); };
    for (std::size_t p = 0; p < n; ++p) {
        items.push_back(std::int64_t{AT[p]} * (std::int64_t{1} << 32) + static_cast<std::int64_t>(p));
        for (int pass = 0; pass < passes; ++pass)
            ++counts(pass)[digit(items[p], pass)];
    }
    spare.clear();
    auto ET_spare = std::move(AT);
    for (int pass = 0; pass < passes; ++pass) {
        std::size_t* const count = counts(pass);
        if (n == 0 || count[digit(items[0], pass)] == n)
            continue;  // every item has the same digit here
        spare.resize(n);
        std::size_t at = 0;
        for (std::size_t d = 0; d < (std::size_t{1} << bits); ++d) {
            std::size_t const here = count[d];
            count[d] = at;
            at += here;
        }
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t const to = count[digit(items[i], pass)]++;
            spare[to] = items[i];
            ET_spare[to] = ET[i];
        }
        items.swap(spare);
        ET.swap(ET_spare);
    }
    AT = std::move(ET_spare);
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
    auto sorted = sorted_by_arrival(AT, ET, spare);
    auto const smaller_before = count_smaller_before(sorted);
    std::size_t counted = 0;  // entries of smaller_before used so far

    std::vector<std::int32_t> joined;  // a group's execution times, in the order its members joined
    for (std::size_t start = 0, end = 0; start < n; start = end) {
        end = group_end(sorted, start);
        std::int32_t const arrival = arrival_of(sorted[start]);
        std::fill(AT.begin() + static_cast<std::ptrdiff_t>(start), AT.begin() + static_cast<std::ptrdiff_t>(end),
                  arrival);
        if (!can_rotate(start, end))
            continue;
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
        joined.assign(ET.begin() + static_cast<std::ptrdiff_t>(start), ET.begin() + static_cast<std::ptrdiff_t>(end));
        auto const members = queue.members();
        for (std::size_t k = 0; k < members.size(); ++k)
            ET[start + k] = joined[members[k]];
    }

    // The sort's two buffers are as large as the FT and WT columns that
    // dispatch() fills; handed on empty, they save it touching as much
    // fresh memory again, which costs more than filling it.
    sorted.clear();
    spare.clear();
    table.FT = std::move(sorted);
    table.WT = std::move(spare);
}
