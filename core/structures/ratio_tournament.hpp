#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <limits>
#include <vector>

// The process of the highest response ratio (t - joined + execution) /
// execution among those admitted and not yet removed, at times t that
// only grow: a kinetic tournament.  Leaves are the processes, each of
// which may be admitted again once removed (a process back from I/O, with
// its next CPU burst); each inner node holds its subtree's winner and the
// first time that winner can change.  Each ratio is linear in t, so two
// cross at most once, and the time they cross is computed exactly: moving
// the clock on recomputes only the nodes whose time has come, and those
// above an admission or a removal since, each once however many there
// were.  A process of no execution time has an endless ratio.  Equal
// ratios go to the earlier join, then to the lower tie number.
// Invariants: leaf_[p] is process p's join, execution and tie number; its
// execution is `gone` while it is not admitted; waiting_ counts the
// others.  An inner node i (1 <= i < width_), whose children are 2i and
// 2i + 1 (from width_ on, the leaves), is either stale, change_[i] ==
// stale, and then so is every node above it; or winner_[i] is the process
// that wins among its subtree's waiting leaves at every time from now_ up
// to change_[i] (excluded), or `none` if it has none, and change_[i] >
// now_.  From 28 to 56 bytes a process, by how far the count is below the
// next power of 2.
class RatioTournament {
public:
    static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

    // Room for processes 0 to `processes` - 1.
    explicit RatioTournament(std::size_t processes)
        : width_(std::bit_ceil(std::max<std::size_t>(processes, 2))), leaf_(width_, {0, gone, 0}),
          winner_(width_, none), change_(width_, never)
    {
    }

    bool empty() const { return waiting_ == 0; }

    // Takes p in, joined at `joined` with `execution` to run; `tie` orders
    // it among equal ratios that joined at the same time.
    void admit(std::uint32_t p, std::int64_t joined, std::int32_t execution, std::int32_t tie)
    {
        assert(p < width_ && leaf_[p].execution == gone && execution >= 0);
        leaf_[p] = {joined, execution, tie};
        ++waiting_;
        make_stale_above(p);
    }

    struct Best {
        std::uint32_t process;
        std::int32_t execution;
    };

    // The process of the highest ratio at time t, no earlier than the last
    // time asked nor than any waiting process's join (before it, a ratio of
    // no execution time is not yet endless); there must be one.
    Best best_at(std::int64_t t)
    {
        assert(t >= now_ && !empty());
        now_ = t;
        catch_up(1);
        best_ = winner_[1];
        return {best_, leaf_[best_].execution};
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
    __extension__ typedef __int128 Wide;  // a time times an execution time
    static constexpr std::int32_t gone = -1;
    static constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();
    static constexpr std::int64_t stale = std::numeric_limits<std::int64_t>::min();

    struct Leaf {
        std::int64_t joined;
        std::int32_t execution, tie;
    };
    struct Entry {
        std::uint32_t winner;
        std::int64_t change;
    };

    Entry entry(std::size_t node) const
    {
        if (node < width_)
            return {winner_[node], change_[node]};
        std::size_t const p = node - width_;
        return {leaf_[p].execution == gone ? none : static_cast<std::uint32_t>(p), never};
    }

    // Up to the first node that is stale already, as is everything above it.
    // The winners beside the path, which catching up will read, are fetched
    // at once rather than one level after another.
    void make_stale_above(std::size_t p)
    {
        for (std::size_t node = (width_ + p) / 2; node >= 1 && change_[node] != stale; node /= 2) {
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

    // The winner of processes a and b at now_, and the first time after it
    // that the other wins.  With p the one first in tie order (the earlier
    // join, then the lower tie number) and q the other, p wins while
    // f(t) = (t - j_p) e_q - (t - j_q) e_p = t (e_q - e_p) + (j_q e_p - j_p e_q)
    // is at least 0, unless q alone has no execution time; computed in 128
    // bits, and a change past the largest time is none.
    Entry duel(std::uint32_t a, std::uint32_t b) const
    {
        bool const a_first = std::pair{leaf_[a].joined, leaf_[a].tie} < std::pair{leaf_[b].joined, leaf_[b].tie};
        std::uint32_t const l = a_first ? a : b, r = a_first ? b : a;
        Leaf const p = leaf_[l], q = leaf_[r];
        if (q.execution == 0 && p.execution > 0)
            return {r, never};
        Wide const slope = Wide{q.execution} - p.execution;
        Wide const base = Wide{q.joined} * p.execution - Wide{p.joined} * q.execution;
        auto const time = [](Wide t) { return t > never ? never : static_cast<std::int64_t>(t); };
        if (slope * now_ + base >= 0)
            return {l, slope < 0 ? time(floor_div(base, -slope) + 1) : never};  // the first t with f(t) < 0
        return {r, slope > 0 ? time(-floor_div(base, slope)) : never};          // the first t with f(t) >= 0
    }

    static Wide floor_div(Wide a, Wide b)
    {
        assert(b > 0);
        return a / b - (a % b != 0 && a < 0);
    }

    std::size_t width_;                  // leaves, a power of 2
    std::vector<Leaf> leaf_;             // by process
    std::vector<std::uint32_t> winner_;  // [0] unused
    std::vector<std::int64_t> change_;   // [0] unused
    std::uint32_t waiting_ = 0;
    std::uint32_t best_ = none;  // the process best_at() gave last, until removed
    std::int64_t now_ = std::numeric_limits<std::int64_t>::min();
};
