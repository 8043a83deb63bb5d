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
// come, and those above an admission or a removal since, each once however
// many there were.  A process of no execution time has an endless ratio.
// Equal ratios go to the lower rank, which is always the left one.
// Invariants: leaf_[r] is the process of rank r with its arrival and
// execution; its execution is `gone` before it is admitted and once it is
// removed; waiting_ counts the others.  An inner node i (1 <= i < width_),
// whose children are 2i and 2i + 1 (from width_ on, the leaves), is either
// stale, change_[i] == stale, and then so is every node above it; or
// winner_[i] is the rank that wins among its subtree's waiting leaves at
// every time from now_ up to change_[i] (excluded), or `none` if it has
// none, and change_[i] > now_.  From 24 to 48 bytes a process, by how far
// the count is below the next power of 2.
class RatioTournament {
public:
    static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

    // Room for `most` admissions.
    explicit RatioTournament(std::size_t most)
        : width_(std::bit_ceil(std::max<std::size_t>(most, 2))), leaf_(width_, {0, gone, 0}), winner_(width_, none),
          change_(width_, never)
    {
    }

    bool empty() const { return waiting_ == 0; }

    // Takes p in at the next rank.
    void admit(std::uint32_t p, std::int32_t arrival, std::int32_t execution)
    {
        assert(admitted_ < width_ && execution >= 0);
        leaf_[admitted_] = {arrival, execution, p};
        ++waiting_;
        make_stale_above(admitted_++);
    }

    struct Best {
        std::uint32_t process;
        std::int32_t execution;
    };

    // The process of the highest ratio at time t, no earlier than the last
    // time asked nor than any waiting process's arrival (before it, a ratio
    // of no execution time is not yet endless); there must be one.
    Best best_at(std::int64_t t)
    {
        assert(t >= now_ && !empty());
        now_ = t;
        catch_up(1);
        best_ = winner_[1];
        return {leaf_[best_].process, leaf_[best_].execution};
    }

    // Removes the process best_at() gave last, once.
    void remove_best()
    {
        assert(best_ != none);
        leaf_[best_].execution = gone;
        --waiting_;
        make_stale_above(best_);
        best_ = none;
    }

private:
    __extension__ typedef __int128 Wide;  // a time times a difference of execution times
    static constexpr std::int32_t gone = -1;
    static constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();
    static constexpr std::int64_t stale = std::numeric_limits<std::int64_t>::min();

    struct Leaf {
        std::int32_t arrival, execution;
        std::uint32_t process;
    };
    struct Entry {
        std::uint32_t winner;
        std::int64_t change;
    };

    Entry entry(std::size_t node) const
    {
        if (node < width_)
            return {winner_[node], change_[node]};
        std::size_t const rank = node - width_;
        return {leaf_[rank].execution == gone ? none : static_cast<std::uint32_t>(rank), never};
    }

    // Up to the first node that is stale already, as is everything above it.
    // The winners beside the path, which catching up will read, are fetched
    // at once rather than one level after another.
    void make_stale_above(std::size_t rank)
    {
        for (std::size_t node = (width_ + rank) / 2; node >= 1 && change_[node] != stale; node /= 2) {
            change_[node] = stale;
            if (std::size_t const beside = node ^ 1; beside > 1 && winner_[beside] != none)
                __builtin_prefetch(&leaf_[winner_[beside]]);
        }
    }

    // Recomputes every node below and at `node` that is stale or whose time
    // has come.
    void catch_up(std::size_t node)
    {
        if (node >= width_ || change_[node] > now_)
            return;
        catch_up(2 * node);
        catch_up(2 * node + 1);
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
    // is at least 0, unless q alone has no execution time.  The base term
    // a_q e_p - a_p e_q is within 2 (2^31 - 1) 2^31 < 2^63 of 0, and so is
    // the time f changes sign; only t (e_q - e_p) needs 128 bits.
    Entry duel(std::uint32_t l, std::uint32_t r) const
    {
        Leaf const p = leaf_[l], q = leaf_[r];
        if (q.execution == 0 && p.execution > 0)
            return {r, never};
        std::int64_t const slope = std::int64_t{q.execution} - p.execution;
        std::int64_t const base = std::int64_t{q.arrival} * p.execution - std::int64_t{p.arrival} * q.execution;
        if (Wide{slope} * now_ + base >= 0)
            return {l, slope < 0 ? floor_div(base, -slope) + 1 : never};  // the first t with f(t) < 0
        return {r, slope > 0 ? -floor_div(base, slope) : never};          // the first t with f(t) >= 0
    }

    static std::int64_t floor_div(std::int64_t a, std::int64_t b)
    {
        assert(b > 0);
        return a / b - (a % b != 0 && a < 0);
    }

    std::size_t width_;                  // leaves, a power of 2
    std::vector<Leaf> leaf_;             // by rank
    std::vector<std::uint32_t> winner_;  // [0] unused
    std::vector<std::int64_t> change_;   // [0] unused
    std::uint32_t admitted_ = 0;
    std::uint32_t waiting_ = 0;
    std::uint32_t best_ = none;  // the rank best_at() gave last, until removed
    std::int64_t now_ = std::numeric_limits<std::int64_t>::min();
};
