#include "table/order.hpp"
#include "structures/position_set.hpp"
#include "structures/rotating_queue.hpp"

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

// Fact 1: the first outer step as it stands.  `origin` (each position's
// index in the input), when kept, moves along with the pairs.
void first_step(ProcessTable& table, std::vector<std::int32_t>* origin)
{
    auto& AT = table.AT;
    auto& ET = table.ET;
    for (std::size_t l = 1; l < table.size(); ++l) {
        if (AT[0] < AT[l]) {
            std::swap(AT[0], AT[l]);
            std::swap(ET[0], ET[l]);
            if (origin)
                std::swap((*origin)[0], (*origin)[l]);
        }
    }
}

std::int32_t arrival_of(std::int64_t key) { return static_cast<std::int32_t>(key >> 32); }
std::uint32_t position_of(std::int64_t key) { return static_cast<std::uint32_t>(key); }

// The positions of A sorted by arrival, ties in position order, as the
// keys AT[p] * 2^32 + p, whose order is that order, with ET sorted along:
// a radix sort from the lowest digit of the arrival up.  The keys start in
// position order, and each pass keeps the order of keys with equal digits,
// so ties stay in position order.  Carrying ET along streams it through the
// passes instead of fetching it from random places afterwards.
//
// The sort keeps its buffers to itself: the keys, their second buffer for
// the passes, and ET's second buffer.  AT is let go while the keys hold the
// arrivals, so that the sort's peak is no column more than it needs, and
// write_arrivals() writes it anew from the keys.
class ArrivalSort {
public:
    ArrivalSort(std::vector<std::int32_t>& AT, std::vector<std::int32_t>& ET)
        : ET_(ET), n_(AT.size()), counts_(passes << bits, 0)
    {
        keys_.reserve(n_);
        for (std::size_t p = 0; p < n_; ++p) {
            keys_.push_back(std::int64_t{AT[p]} * (std::int64_t{1} << 32) + static_cast<std::int64_t>(p));
            for (int pass = 0; pass < passes; ++pass)
                ++counts(pass)[digit(keys_[p], pass)];
        }
        std::vector<std::int32_t>().swap(AT);
        for (int pass = 0; pass < passes; ++pass)
            sort_pass(pass);
        std::vector<std::size_t>().swap(counts_);  // freed: not needed while the groups rotate
    }

    Times const& keys() const { return keys_; }

    // AT, in the sorted order, from the keys; the passes' buffers are let
    // go first.
    void write_arrivals(std::vector<std::int32_t>& AT)
    {
        Times().swap(spare_);
        std::vector<std::int32_t>().swap(ET_spare_);
        AT.resize(n_);
        for (std::size_t k = 0; k < n_; ++k)
            AT[k] = arrival_of(keys_[k]);
    }

private:
    // Three passes of eleven bits (the last of ten) over a key's arrival,
    // with the sign bit flipped so that unsigned digits order signed
    // arrivals: a pass fewer than bytes would take, with counts that still
    // fit the first-level cache.
    static constexpr int passes = 3;
    static constexpr int bits = 11;

    static std::size_t digit(std::int64_t key, int pass)
    {
        return ((static_cast<std::uint64_t>(key) ^ (std::uint64_t{1} << 63)) >> (32 + bits * pass)) &
               ((1u << bits) - 1);
    }

    std::size_t* counts(int pass) { return counts_.data() + (static_cast<std::size_t>(pass) << bits); }

    void sort_pass(int pass)
    {
        std::size_t* const count = counts(pass);
        if (n_ == 0 || count[digit(keys_[0], pass)] == n_)
            return;  // every key has the same digit here
        spare_.resize(n_);
        ET_spare_.resize(n_);
        std::size_t at = 0;
        for (std::size_t d = 0; d < (std::size_t{1} << bits); ++d) {
            std::size_t const here = count[d];
            count[d] = at;
            at += here;
        }
        for (std::size_t i = 0; i < n_; ++i) {
            std::size_t const to = count[digit(keys_[i], pass)]++;
            spare_[to] = keys_[i];
            ET_spare_[to] = ET_[i];
        }
        keys_.swap(spare_);
        ET_.swap(ET_spare_);
    }

    std::vector<std::int32_t>& ET_;
    std::size_t const n_;
    std::vector<std::size_t> counts_;  // per pass, how many keys have each digit
    Times keys_, spare_;               // a row each once the sort begins, never cleared
    std::vector<std::int32_t> ET_spare_;
};

// One past the last member of the group of equal arrivals that starts at
// `start` in `sorted`.  Found by a scan each time it is needed: keeping
// every group's bounds would take as much memory as a column.
std::size_t group_end(Times const& sorted, std::size_t start)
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
// member and inserting every group would give the same counts.  Out of
// line, as rotate_groups() is, so that a profile tells the rotation's cost
// apart from the sort's.
[[gnu::noinline]] std::vector<std::uint32_t> count_smaller_before(Times const& sorted)
{
    std::size_t last = 0;     // the end of the last group that can rotate
    std::size_t members = 0;  // in the groups that can rotate
    for (std::size_t start = 0, end = 0; start < sorted.size(); start = end) {
        end = group_end(sorted, start);
        if (can_rotate(start, end)) {
            last = end;
            members += end - start;
        }
    }
    if (last == 0)
        return {};
    std::vector<std::uint32_t> smaller_before;
    smaller_before.reserve(members);
    PositionSet passed(sorted.size(), false);
    // The positions come in no order that memory would follow: each is
    // asked for this many keys ahead, while the set works on the others.
    constexpr std::size_t ahead = 16;
    for (std::size_t start = 0, end = 0; start < last; start = end) {
        end = group_end(sorted, start);
        bool const counts = can_rotate(start, end);  // pruning
        bool const inserts = end < last;             // pruning: no later group asks
        for (std::size_t i = start; i < end; ++i) {
            if (i + ahead < last)
                passed.prefetch(position_of(sorted[i + ahead]));
            if (counts)
                smaller_before.push_back(passed.count_below(position_of(sorted[i])));
        }
        if (inserts)
            for (std::size_t i = start; i < end; ++i)
                passed.insert(position_of(sorted[i]));
    }
    return smaller_before;
}

// Facts 3 and 4: the members of each group that rotates, from the order
// they joined in (`sorted`) to the queue's final order, in ET and, when
// kept, `entered`.
[[gnu::noinline]] void rotate_groups(Times const& sorted, std::vector<std::int32_t>& ET,
                                     std::vector<std::int32_t>* entered)
{
    auto const smaller_before = count_smaller_before(sorted);
    std::size_t counted = 0;           // entries of smaller_before used so far
    std::vector<std::int32_t> joined;  // a group's values, in the order its members joined
    auto const reorder = [&](std::vector<std::int32_t>& column, std::size_t start,
                             std::vector<std::uint32_t> const& members) {
        auto const from = column.begin() + static_cast<std::ptrdiff_t>(start);
        joined.assign(from, from + static_cast<std::ptrdiff_t>(members.size()));
        for (std::size_t k = 0; k < members.size(); ++k)
            column[start + k] = joined[members[k]];
    };
    for (std::size_t start = 0, end = 0; counted < smaller_before.size(); start = end) {
        end = group_end(sorted, start);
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
        auto const members = queue.members();
        reorder(ET, start, members);
        if (entered)
            reorder(*entered, start, members);
    }
}

void order(ProcessTable& table, std::vector<std::int32_t>* entered)
{
    std::size_t const n = table.size();
    assert(n <= std::size_t{1} << 31);  // positions fit the keys' 32 low bits
    std::vector<std::int32_t> origin;
    if (entered) {
        origin.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            origin[i] = static_cast<std::int32_t>(i);
    }
    first_step(table, entered ? &origin : nullptr);

    ArrivalSort sort(table.AT, table.ET);
    if (entered) {
        entered->resize(n);
        for (std::size_t k = 0; k < n; ++k)
            (*entered)[k] = origin[position_of(sort.keys()[k])];
    }
    rotate_groups(sort.keys(), table.ET, entered);
    sort.write_arrivals(table.AT);
}

}  // namespace

void order_by_arrival(ProcessTable& table) { order(table, nullptr); }

std::vector<std::int32_t> order_by_arrival_with_origins(ProcessTable& table)
{
    std::vector<std::int32_t> entered;
    order(table, &entered);
    return entered;
}
