#include "dispatch.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <numeric>

// The dispatcher's rules, followed slice by slice, cost a table scan per
// slice.  This engine gives the same result in O((n + arrivals) log n)
// whatever the size of the times, from these facts (execution times are
// never negative, so the clock never moves backwards):
//
// - A process that has run has been waiting since a time at or before the
//   clock, and one that has not since its arrival; so "has arrived" is
//   "AT <= clock", which holds for exactly a prefix of the table.
// - The scan after a slice picks the last arrived position with
//   1 <= RT <= RT[0]: one search in a min-tree over the remainders.
// - Position 0 is dispatched first.  Once it has finished, the scan never
//   changes the choice.
// - WT telescopes: a process waits from its arrival to its finish except
//   while it runs, so WT = FT - AT - ET.  Only finish times are simulated.
// - Between one arrival or finish and the next, the choice after a slice
//   repeats one of two patterns: the same process again (which is also
//   where a process the scan picks goes on, unless the position after it
//   has not arrived), or, when the process that ran is the last arrived
//   and more are still to come, position 0 and that process in turn, as
//   long as that process's remainder stays below position 0's.  Both are
//   advanced many slices at once, up to the slice before the next arrival
//   or a final dispatch.

namespace {

constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

// Remaining execution times, searchable for the last position before a
// bound whose remainder lies in [1, limit]: a min-tree with sixteen
// children a node, so that a search or an update touches a few cache
// lines on the way up and down.
// Invariants: level_[0][p] is RT[p] - 1 as an unsigned number, so a
// remainder of 0 is the largest key and never matches.  level_[k + 1][b]
// is the least key of block b (entries b * fan to b * fan + fan - 1) of
// level_[k].  Every level is padded with the largest key to whole blocks;
// the top level is one block.  Once searching stops, only level_[0] is kept.
class RemainingTimes {
public:
    explicit RemainingTimes(std::vector<std::int32_t> const& ET)
    {
        std::vector<std::uint32_t> keys(whole_blocks(ET.size()), largest);
        for (std::size_t p = 0; p < ET.size(); ++p)
            keys[p] = static_cast<std::uint32_t>(ET[p]) - 1;
        level_.push_back(std::move(keys));
        while (level_.back().size() > fan) {
            auto const& below = level_.back();
            std::vector<std::uint32_t> least(whole_blocks(below.size() / fan), largest);
            for (std::size_t b = 0; b < below.size() / fan; ++b)
                least[b] = block_least(below, b);
            level_.push_back(std::move(least));
        }
    }

    std::int64_t operator[](std::size_t p) const { return static_cast<std::uint32_t>(level_[0][p] + 1); }

    // Lowers RT[p] to `remainder`, at least 1.  Only the entries whose least
    // key was above the new one change.
    void lower(std::size_t p, std::int64_t remainder)
    {
        assert(remainder >= 1 && remainder <= (*this)[p]);
        auto const key = static_cast<std::uint32_t>(remainder - 1);
        level_[0][p] = key;
        if (!searching_)
            return;
        for (std::size_t k = 1; k < level_.size() && level_[k][p /= fan] > key; ++k)
            level_[k][p] = key;
    }

    // Sets RT[p] to 0.  A block's least key changes only where the old key
    // was that least and no other entry of the block holds it.
    void clear(std::size_t p)
    {
        auto const old = level_[0][p];
        level_[0][p] = largest;
        if (!searching_)
            return;
        for (std::size_t k = 1; k < level_.size() && level_[k][p / fan] == old; ++k) {
            auto const least = block_least(level_[k - 1], p / fan);
            if (least == old)
                break;
            level_[k][p /= fan] = least;
        }
    }

    // After this, last_within() may only be asked with a limit below 1.
    void stop_searching() { searching_ = false; }

    // The last position p < end with 1 <= RT[p] <= limit, or `none`.
    std::size_t last_within(std::size_t end, std::int64_t limit) const
    {
        if (end == 0 || limit < 1)
            return none;
        assert(searching_);
        auto const key = static_cast<std::uint32_t>(limit - 1);
        // Up: at each level, the entries of the block that the end cuts;
        // what lies before that block is summed up one level higher.
        for (std::size_t k = 0; k < level_.size() && end > 0; ++k) {
            std::size_t const start = (end - 1) / fan * fan;
            if (std::size_t found = last_at_most(level_[k], start, end, key); found != none) {
                // Down: the last entry of each block that matches.
                while (k-- > 0)
                    found = last_at_most(level_[k], found * fan, found * fan + fan, key);
                return found;
            }
            end = start / fan;
        }
        return none;
    }

private:
    static constexpr std::size_t fan = 16;
    static constexpr std::uint32_t largest = std::numeric_limits<std::uint32_t>::max();

    static std::size_t whole_blocks(std::size_t size) { return std::max<std::size_t>(1, (size + fan - 1) / fan) * fan; }

    static std::uint32_t block_least(std::vector<std::uint32_t> const& keys, std::size_t b)
    {
        std::uint32_t least = largest;
        for (std::size_t i = b * fan; i < b * fan + fan; ++i)
            least = std::min(least, keys[i]);
        return least;
    }

    // The last i in [from, to) with keys[i] <= key, or `none`.
    static std::size_t last_at_most(std::vector<std::uint32_t> const& keys, std::size_t from, std::size_t to,
                                    std::uint32_t key)
    {
        for (std::size_t i = to; i-- > from;)
            if (keys[i] <= key)
                return i;
        return none;
    }

    std::vector<std::vector<std::uint32_t>> level_;
    bool searching_ = true;
};

// The unfinished positions, for skipping finished ones in one step.
// Invariant: next_[p] == p exactly when p is unfinished or p == n; for a
// finished p, next_[p] > p and following next_ from p reaches the first
// unfinished position after p (or n).
class Unfinished {
public:
    explicit Unfinished(std::size_t n) : next_(n + 1) { std::iota(next_.begin(), next_.end(), std::uint32_t{0}); }

    void finish(std::size_t p) { next_[p] = static_cast<std::uint32_t>(p + 1); }

    // The first unfinished position at or after p, going round to 0 past
    // the end; at least one position must be unfinished.
    std::size_t first_from(std::size_t p)
    {
        std::size_t q = first_at_or_after(p);
        return q + 1 < next_.size() ? q : first_at_or_after(0);
    }

private:
    std::size_t first_at_or_after(std::size_t p)
    {
        while (next_[p] != p) {
            next_[p] = next_[next_[p]];  // path halving
            p = next_[p];
        }
        return p;
    }

    std::vector<std::uint32_t> next_;  // a count fits in 31 bits
};

} // namespace

void dispatch(ProcessTable& table)
{
    std::size_t const n = table.size();
    auto const& AT = table.AT;
    auto const& ET = table.ET;
    auto& FT = table.FT;
    FT.assign(n, 0);
    table.WT.assign(n, 0);
    if (n == 0)
        return;

    RemainingTimes RT(ET);
    Unfinished unfinished(n);
    std::int64_t clock = 0;
    std::size_t arrived = 0;  // positions [0, arrived) have AT <= clock
    auto const move_clock = [&](std::int64_t to) {
        clock = to;
        while (arrived < n && AT[arrived] <= clock)
            ++arrived;
    };
    // Slices that can end before the next arrival, which changes the choices.
    auto const slices_before_arrival = [&]() -> std::int64_t {
        return arrived < n ? std::int64_t{AT[arrived]} - 1 - clock : std::numeric_limits<std::int64_t>::max();
    };

    // Whether the position after p (round to 0) has arrived; if not, the
    // choice after p's slice goes back to the start of the table.
    auto const next_has_arrived = [&](std::size_t p) { return (p + 1 == n ? 0 : p + 1) < arrived; };

    move_clock(0);
    std::size_t cur = 0;
    std::size_t finished = 0;
    // Runs `cur` for its last `remainder` units, which no choice comes
    // between; then the next unfinished position in order.
    auto const run_to_end = [&](std::int64_t remainder) {
        move_clock(clock + remainder);
        FT[cur] = clock;
        RT.clear(cur);
        if (cur == 0)
            RT.stop_searching();  // RT[0] is 0 now, so no scan ever matches again
        unfinished.finish(cur);
        if (++finished < n)
            cur = unfinished.first_from(cur + 1);
    };
    while (finished < n) {
        if (AT[cur] > clock)
            move_clock(AT[cur]);  // only a process that has not run yet
        std::int64_t const remainder = RT[cur];
        if (remainder <= 1) {
            run_to_end(remainder);  // the final dispatch
            continue;
        }

        // One slice, then the choice of the next process.
        std::size_t const ran = cur;
        RT.lower(ran, remainder - 1);
        move_clock(clock + 1);
        bool const back_to_start = !next_has_arrived(ran);
        if (back_to_start)
            cur = unfinished.first_from(0);
        else if (std::size_t p = RT.last_within(arrived, RT[0]); p != none)
            cur = p;

        std::int64_t const slack = slices_before_arrival();
        if (cur == ran || (!back_to_start && next_has_arrived(cur))) {
            // The same process again, or the one the scan picked, which the
            // next scans pick as well (nothing after it qualifies, and its
            // own remainder only falls): slice after slice through its final
            // dispatch, or up to the slice before the next arrival.
            if (std::int64_t const left = RT[cur]; left - 1 <= slack) {
                run_to_end(left);
            } else if (slack > 0) {
                RT.lower(cur, left - slack);
                move_clock(clock + slack);
            }
        } else if (back_to_start && cur == 0 && RT[ran] < RT[0]) {
            // Position 0 and the last arrived in turn: each round one slice
            // of each, and the scan after position 0's slice finds the last
            // arrived qualifying again.
            std::int64_t const rounds = std::min(RT[ran] - 1, slack / 2);
            if (rounds > 0) {
                RT.lower(ran, RT[ran] - rounds);
                RT.lower(0, RT[0] - rounds);
                move_clock(clock + 2 * rounds);
            }
        }
    }

    for (std::size_t p = 0; p < n; ++p)
        table.WT[p] = FT[p] - AT[p] - ET[p];
}
