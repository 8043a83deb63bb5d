#pragma once

// What a schedule's Gantt chart draws between two times at a given number
// of pixel columns, for a chart that zooms from the whole schedule down to
// single units, however many steps it has.

#include "schedule/chart_columns.hpp"
#include "schedule/steps.hpp"

#include <cstdint>
#include <vector>

// A schedule's whole steps (WholeSteps), held for drawing any stretch of
// them at any width: view() cuts them into items as chart_columns.hpp
// says.
//
// Memory: the steps, a prefix sum of busy units (one word a step) and a
// LongestTree (two 32-bit words a step).  Building takes O(n) for n steps.
// view() takes O(log n) to find the step at a, then O(1) for each wide
// item and O(log n) for each mixed one: O((1 + items) log n), never a walk
// over the steps inside a column.
//
// Invariant: busy_before_[k] is the busy units in steps [0, k); longest_
// is over the steps' stretches (stretch()).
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

    std::vector<Step> steps_;
    std::vector<std::int64_t> busy_before_;  // size() + 1 of them
    LongestTree longest_;
};
