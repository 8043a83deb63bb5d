#pragma once

// How a chart's view is cut into items at a number of pixel columns,
// whatever holds the schedule's whole steps: a list of them (ChartView) or
// round robin's counted rounds (RoundsView).
//
// A view of [t0, t1) at `pixels` columns draws [a, b) = [max(t0, 0),
// min(t1, end)) in columns of width w = (t1 - t0) / pixels; column c is
// [t0 + floor((t1 - t0) * c / pixels), t0 + floor((t1 - t0) * (c + 1) / pixels)),
// worked out exactly.  A stretch is wide when it is at least w long.
// - A run, idle or switching step whose part in [a, b) is wide is one item,
//   that part.
// - When a unit is wide (w <= 1, and then every step is wide), an
//   alternation is a run item per unit.
// - Everything between those items is cut at the column edges into mixed
//   items, each with its busy units and the process that ran longest in it:
//   by its longest single stretch, since a sum per process over a column is
//   not to be had in O(log n) time.  A stretch is a run step, or one unit of
//   an alternation (whole steps never let a run go on into an alternation).
// So the items cover [a, b) in time order without gaps or overlaps; there
// are at most 2 * pixels of them: at most pixels wide ones, and at most one
// mixed one a column (a wide step that starts inside a column goes on past
// its end).

#include "schedule/steps.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

// One thing the chart draws in [start, end).
struct ChartItem {
    enum class Kind { run, idle, switching, mixed };
    Kind kind;
    std::int64_t start, end;  // start < end
    // run: the process; switching: the process it passes to; mixed: the
    // process of the longest single stretch of one process in it (its
    // earliest on a tie), or 0 when none ran in it.
    std::uint32_t p = 0;
    // mixed: units in [start, end) in which some process ran (neither idle
    // nor switching).
    std::int64_t busy = 0;

    friend bool operator==(ChartItem const&, ChartItem const&) = default;
};

// The longest single stretch of one process among some steps, and whose
// it is: length 0 when none ran.
struct Stretch {
    std::int64_t length = 0;
    std::uint32_t p = 0;
};

// Which of n things (steps, or pieces of a schedule) in time order holds
// the longest stretch among things [l, r), the earliest on a tie, in
// O(log n): a bottom-up segment tree of their indices, which asks
// `length(k)` for thing k's longest stretch as it goes, so that it keeps
// two 32-bit words a thing and no lengths.
// Invariant: node m (1 <= m < n) holds the index of the longest among the
// things it covers, the earliest on a tie; node n + k holds k.
class LongestTree {
public:
    LongestTree() = default;

    template <class Length>
    LongestTree(std::size_t n, Length const& length) : nodes_(2 * n)
    {
        assert(n < (std::size_t{1} << 32));
        for (std::size_t k = 0; k < n; ++k)
            nodes_[n + k] = static_cast<std::uint32_t>(k);
        for (std::size_t m = n; m-- > 1;)
            nodes_[m] = longer(nodes_[2 * m], nodes_[2 * m + 1], length);
    }

    // For l < r <= n, with the lengths the tree was built with.
    template <class Length>
    std::uint32_t longest(std::size_t l, std::size_t r, Length const& length) const
    {
        std::size_t const n = nodes_.size() / 2;
        assert(l < r && r <= n);
        auto best = static_cast<std::uint32_t>(l);
        for (l += n, r += n; l < r; l /= 2, r /= 2) {
            if (l & 1)
                best = longer(best, nodes_[l++], length);
            if (r & 1)
                best = longer(best, nodes_[--r], length);
        }
        return best;
    }

private:
    template <class Length>
    static std::uint32_t longer(std::uint32_t j, std::uint32_t k, Length const& length)
    {
        std::int64_t const lj = length(j), lk = length(k);
        return lk > lj || (lk == lj && k < j) ? k : j;
    }

    std::vector<std::uint32_t> nodes_;
};

// What the cutting asks of the steps' holder, with C its Cursor, which
// names one whole step (ordered by time):
// - end(): where the last step ends (from 0);
// - holder(t, from): the step holding t, 0 <= t < end(), at or after `from`;
// - step(c), next(c), previous(c): c's step, and the step after or before it;
// - busy_before(t, c): the units run in [0, t), t in c's step or at its end;
// - longest_between(c, d): the longest stretch among the steps strictly
//   between c and d (c < d), its earliest on a tie.
template <class Steps>
concept ChartSteps = requires(Steps const& s, typename Steps::Cursor c, std::int64_t t)
{
    {
        s.end()
        } -> std::same_as<std::int64_t>;
    {
        s.holder(t, c)
        } -> std::same_as<typename Steps::Cursor>;
    {
        s.step(c)
        } -> std::convertible_to<Step>;
    {
        s.next(c)
        } -> std::same_as<typename Steps::Cursor>;
    {
        s.previous(c)
        } -> std::same_as<typename Steps::Cursor>;
    {
        s.busy_before(t, c)
        } -> std::same_as<std::int64_t>;
    {
        s.longest_between(c, c)
        } -> std::same_as<Stretch>;
    {
        c < c
        } -> std::same_as<bool>;
};

// The items of [t0, t1) at `pixels` columns, as above, searching
// from `first`, a cursor at or before the step holding max(t0, 0).
template <ChartSteps Steps>
std::vector<ChartItem> chart_columns(Steps const& steps, typename Steps::Cursor first, std::int64_t t0, std::int64_t t1,
                                     std::uint32_t pixels)
{
    __extension__ typedef unsigned __int128 Wide;  // a span of up to 2^64 - 1 units times a number of pixels
    assert(t0 < t1 && pixels >= 1);
    std::vector<ChartItem> items;
    std::int64_t const a = std::max<std::int64_t>(t0, 0), b = std::min(t1, steps.end());
    if (a >= b)
        return items;
    // t1 - t0, below 2^64, and the times from t0, in modular arithmetic.
    auto const from_t0 = [t0](std::int64_t x) -> Wide {
        return static_cast<std::uint64_t>(x) - static_cast<std::uint64_t>(t0);
    };
    Wide const span = from_t0(t1);
    auto const wide = [&](std::int64_t length) { return static_cast<Wide>(length) * pixels >= span; };
    bool const units_wide = wide(1);
    auto const is_wide = [&](Step const& s) {
        return s.kind == Step::Kind::alternate ? units_wide : wide(std::min(s.end, b) - std::max(s.start, a));
    };
    // The first column edge after x, for t0 <= x < t1: column c starts at
    // t0 + floor(span * c / pixels), which is above x from
    // c = ceil((x - t0 + 1) * pixels / span) on, and c <= pixels.
    auto const edge_after = [&](std::int64_t x) {
        Wide const c = ((from_t0(x) + 1) * pixels + span - 1) / span;
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(t0) +
                                         static_cast<std::uint64_t>(span * c / pixels));
    };

    auto i = steps.holder(a, first);  // the step holding x
    for (std::int64_t x = a; x < b;) {
        Step const s = steps.step(i);
        if (is_wide(s)) {
            std::int64_t const until = std::min(s.end, b);
            switch (s.kind) {
            case Step::Kind::alternate:
                for (std::int64_t u = x; u < until; ++u)
                    items.push_back({ChartItem::Kind::run, u, u + 1, (u - s.start) % 2 == 0 ? s.p : s.q});
                break;
            case Step::Kind::run:
                items.push_back({ChartItem::Kind::run, x, until, s.p});
                break;
            case Step::Kind::idle:
                items.push_back({ChartItem::Kind::idle, x, until});
                break;
            case Step::Kind::switching:
                items.push_back({ChartItem::Kind::switching, x, until, s.p});
                break;
            }
            x = until;
            if (x < b)
                i = steps.next(i);
            continue;
        }
        // A mixed item from x to the column's edge, b, or a wide step that
        // starts inside the column (only the step that holds its last unit
        // can be one: the steps between are shorter than a column).
        std::int64_t y = std::min(edge_after(x), b);
        auto j = steps.holder(y - 1, i);
        if (i < j && is_wide(steps.step(j))) {
            y = steps.step(j).start;
            j = steps.previous(j);
        }
        Step const last = steps.step(j);
        ChartItem item{ChartItem::Kind::mixed, x, y};
        item.busy = steps.busy_before(y, j) - steps.busy_before(x, i);
        // The longest stretch: in step i from x, in the steps between, in
        // step j up to y; the earliest on a tie.
        std::int64_t best = 0;
        auto const consider = [&](std::int64_t length, std::uint32_t process) {
            if (length > best) {
                best = length;
                item.p = process;
            }
        };
        if (s.kind == Step::Kind::run)
            consider(std::min(s.end, y) - x, s.p);
        else if (s.kind == Step::Kind::alternate)
            consider(1, (x - s.start) % 2 == 0 ? s.p : s.q);
        if (i < j) {
            Stretch const between = steps.longest_between(i, j);
            consider(between.length, between.p);
            if (last.kind == Step::Kind::run)
                consider(y - last.start, last.p);
            else if (last.kind == Step::Kind::alternate)
                consider(1, last.p);
        }
        items.push_back(item);
        x = y;
        if (x < b)
            i = y < last.end ? j : steps.next(j);
    }
    assert(items.size() <= 2 * static_cast<std::size_t>(pixels));
    return items;
}
