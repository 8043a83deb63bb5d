#pragma once

// What a schedule's Gantt chart draws between two times at a given number
// of pixel columns, for a chart that zooms from the whole schedule down to
// single units, however many steps it has.

#include "schedule/chart_columns.hpp"
#include "schedule/steps.hpp"

#include <cstdint>
#include <vector>

// A schedule's whole steps (WholeSteps), held for drawing any stretch of
// them at any width.
//
// view(t0, t1, pixels) draws [a, b) = [max(t0, 0), min(t1, end())) at
// `pixels` columns of width w = (t1 - t0) / pixels; column c is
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
//
// Memory: the steps, a prefix sum of busy units (one word a step) and a
// bottom-up segment tree of the index of the longest stretch over index
// ranges (two 32-bit words a step).  Building takes O(n) for n steps.
// view() takes O(log n) to find the step at a, then O(1) for each wide
// item and O(log n) for each mixed one: O((1 + items) log n), never a walk
// over the steps inside a column.
//
// Invariant: busy_before_[k] is the busy units in steps [0, k); longest_[m]
// for 1 <= m < size() is the index of the longest stretch among the steps
// its node covers (the earliest on a tie); longest_[size() + k] = k.
class ChartView {
public:
    // `steps`: whole steps in time order from 0, each starting where the one
    // before ended; fewer than 2^32 of them.
    explicit ChartView(std::vector<Step> steps);

    std::int64_t end() const { return steps_.empty() ? 0 : steps_.back().end; }
    std::size_t size() const { return steps_.size(); }
    std::vector<Step> const& steps() const { return steps_; }

    // What [t0, t1) looks like at `pixels` columns (t0 < t1, pixels >= 1):
    // the items that cover its part in [0, end()), none if there is none.
    std::vector<ChartItem> view(std::int64_t t0, std::int64_t t1, std::uint32_t pixels) const;

    // The step holding time t (its exact start and end for a tooltip), or
    // null before 0 and from end() on.  O(log n).
    Step const* at(std::int64_t t) const;

    // The steps as chart_columns() reads them, by index.
    using Cursor = std::size_t;
    std::size_t holder(std::int64_t t, std::size_t from) const;
    Step const& step(std::size_t k) const { return steps_[k]; }
    std::size_t next(std::size_t k) const { return k + 1; }
    std::size_t previous(std::size_t k) const { return k - 1; }
    std::int64_t busy_before(std::int64_t t, std::size_t k) const;
    Stretch longest_between(std::size_t j, std::size_t k) const;

private:
    // The length of the longest stretch of one process in step k: a run's
    // length, 1 for an alternation, 0 when none ran.
    std::int64_t stretch(std::size_t k) const;
    // The one of steps j and k (j < k) with the longer stretch; j on a tie.
    std::uint32_t longer(std::uint32_t j, std::uint32_t k) const;

    std::vector<Step> steps_;
    std::vector<std::int64_t> busy_before_;  // size() + 1 of them
    std::vector<std::uint32_t> longest_;     // 2 * size()
};
