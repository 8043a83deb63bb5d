#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <limits>
#include <vector>

// The process of the highest response ratio (t - arrival + execution) /
// execution among those admitted and not yet removed, at times t that
// only grow: a kinetic tournament.  Leaves are the processes in the order
// they were admitted (their rank); each inner node holds its subtree's
// winner and the first time that winner can change.  Each ratio is linear
// in t, so two cross at most once, and the time they cross is computed
// exactly: moving the clock on recomputes only the nodes whose time has
// come.  A process of no execution time has an endless ratio.  Equal
// ratios go to the lower rank, which is always the left one.
// Invariants: leaf_[r] is the process of rank r, or `none` once removed or
// before it is admitted.  For an inner node i (1 <= i < width_), whose
// children are 2i and 2i + 1 (from width_ on, the leaves), winner_[i] is
// the rank that wins among its subtree's occupied leaves at every time
// from now_ up to change_[i] (excluded), or `none` if it has none;
// change_[i] > now_.
class RatioTournament {
public:
    static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

    // `arrival` and `execution` are each process's, execution at least 0.
    RatioTournament(std::vector<std::int32_t> const& arrival, std::vector<std::int32_t> const& execution)
        : arrival_(arrival), execution_(execution), width_(std::bit_ceil(std::max<std::size_t>(arrival.size(), 2))),
          leaf_(width_, none), winner_(width_, none), change_(width_, never)
    {
        assert(arrival.size() == execution.size());
    }

    bool empty() const { return winner_[1] == none; }

    // Takes p in at the next rank, from now on.
    void admit(std::uint32_t p)
    {
        assert(admitted_ < arrival_.size() && p < arrival_.size() && execution_[p] >= 0);
        leaf_[admitted_] = p;
        recompute_path(admitted_++);
    }

    // The process of the highest ratio at time t, no earlier than the last
    // time asked nor than any admitted process's arrival (before it, a ratio
    // of no execution time is not yet endless); there must be one.
    std::uint32_t best_at(std::int64_t t)
    {
        assert(t >= now_ && !empty());
        now_ = t;
        catch_up(1);
        return leaf_[winner_[1]];
    }

    // Removes the process of the highest ratio at the last time asked.
    void remove_best()
    {
        assert(!empty());
        std::uint32_t const rank = winner_[1];
        leaf_[rank] = none;
        recompute_path(rank);
    }

private:
    __extension__ typedef __int128 Wide;  // products of a time and an execution time
    static constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

    struct Entry {
        std::uint32_t winner;
        std::int64_t change;
    };

    Entry entry(std::size_t node) const
    {
        if (node < width_)
            return {winner_[node], change_[node]};
        std::size_t const rank = node - width_;
        return {leaf_[rank] == none ? none : static_cast<std::uint32_t>(rank), never};
    }

    // Recomputes every node below and at `node` whose time has come.
    void catch_up(std::size_t node)
    {
        if (node >= width_ || change_[node] > now_)
            return;
        catch_up(2 * node);
        catch_up(2 * node + 1);
        recompute(node);
    }

    void recompute_path(std::size_t rank)
    {
        for (std::size_t node = (width_ + rank) / 2; node >= 1; node /= 2)
            recompute(node);
    }

    void recompute(std::size_t node)
    {
        Entry const left = entry(2 * node), right = entry(2 * node + 1);
        Entry won = left.winner == none ? right : left;
        if (left.winner != none && right.winner != none) {
            won = duel(left.winner, right.winner);
            won.change = std::min({won.change, left.change, right.change});
        }
        winner_[node] = won.winner;
        change_[node] = won.change;
    }

    // The winner of ranks l < r at now_, and the first time after it that
    // the other wins.  With p of l and q of r, l wins while
    // f(t) = (t - a_p) e_q - (t - a_q) e_p = t (e_q - e_p) + (a_q e_p - a_p e_q)
    // is at least 0, unless q alone has no execution time.
    Entry duel(std::uint32_t l, std::uint32_t r) const
    {
        std::uint32_t const p = leaf_[l], q = leaf_[r];
        Wide const ep = execution_[p], eq = execution_[q];
        if (eq == 0 && ep > 0)
            return {r, never};
        Wide const slope = eq - ep, base = Wide{arrival_[q]} * ep - Wide{arrival_[p]} * eq;
        if (slope * now_ + base >= 0)
            return {l, slope < 0 ? as_time(floor_div(base, -slope) + 1) : never};  // first t with f(t) < 0
        return {r, slope > 0 ? as_time(-floor_div(base, slope)) : never};          // first t with f(t) >= 0
    }

    static Wide floor_div(Wide a, Wide b)
    {
        assert(b > 0);
        return a / b - (a % b != 0 && a < 0);
    }

    // A crossing lies within |base| + 1 < 2^63 of 0, |base| being at most
    // 2^31 (2^31 - 1) twice.
    static std::int64_t as_time(Wide t) { return static_cast<std::int64_t>(t); }

    std::vector<std::int32_t> const& arrival_;
    std::vector<std::int32_t> const& execution_;
    std::size_t width_;  // leaves, a power of 2
    std::vector<std::uint32_t> leaf_;
    std::vector<std::uint32_t> winner_;  // [0] unused
    std::vector<std::int64_t> change_;   // [0] unused
    std::uint32_t admitted_ = 0;
    std::int64_t now_ = std::numeric_limits<std::int64_t>::min();
};
