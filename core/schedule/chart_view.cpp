/*
 * ChartView keeps a schedule's whole steps and answers chart_columns' questions about them by step
 * index. The constructor builds a running total of busy units and a LongestTree over each step's
 * stretch, and view() hands the object itself to chart_columns.
 */
#include "schedule/chart_view.hpp"

#include <algorithm>
#include <cassert>
#include <limits>
#include <utility>

namespace {

// Only runs and alternations count as busy units; idle and switching steps add nothing.
bool ran_in(Step const& s) { return s.kind == Step::Kind::run || s.kind == Step::Kind::alternate; }

}  // namespace

ChartView::ChartView(std::vector<Step> steps) : steps_(std::move(steps))
{
    std::size_t const n = steps_.size();
    assert(n < std::numeric_limits<std::uint32_t>::max());
    busy_before_.reserve(n + 1);
    busy_before_.push_back(0);
    for (std::size_t k = 0; k < n; ++k) {
        Step const& s = steps_[k];
        // holder()'s binary search relies on the steps being contiguous from 0 and none being
        // empty.
        assert(s.start == (k == 0 ? 0 : steps_[k - 1].end) && s.start < s.end);
        busy_before_.push_back(busy_before_.back() + (ran_in(s) ? s.end - s.start : 0));
    }
    longest_ = LongestTree(n, [this](std::size_t k) { return stretch(k); });
}

std::size_t ChartView::holder(std::int64_t t, std::size_t from) const
{
    assert(0 <= t && t < end() && from <= steps_.size() && (from == 0 || steps_[from - 1].end <= t));
    // This finds the first step whose end is above t, which is the one holding t: with steps [0,3)
    // and [3,5), t = 3 gives the second.
    auto const found = std::upper_bound(steps_.begin() + static_cast<std::ptrdiff_t>(from), steps_.end(), t,
                                        [](std::int64_t time, Step const& s) { return time < s.end; });
    return static_cast<std::size_t>(found - steps_.begin());
}

std::int64_t ChartView::stretch(std::size_t k) const
{
    Step const& s = steps_[k];
    return s.kind == Step::Kind::run ? s.end - s.start : s.kind == Step::Kind::alternate ? 1 : 0;
}

std::int64_t ChartView::busy_before(std::int64_t t, std::size_t k) const
{
    Step const& s = steps_[k];
    assert(s.start <= t && t <= s.end);
    // For a run [2,6) with t = 4, this adds 2 units to the total before the step.
    return busy_before_[k] + (ran_in(s) ? t - s.start : 0);
}

Step const* ChartView::at(std::int64_t t) const
{
    if (t < 0 || t >= end())
        return nullptr;
    return &steps_[holder(t, 0)];
}

Stretch ChartView::longest_between(std::size_t j, std::size_t k) const
{
    assert(j < k && k < steps_.size());
    // Adjacent steps have nothing between them, so the result has length 0.
    if (j + 1 == k)
        return {};
    std::uint32_t const found = longest_.longest(j + 1, k, [this](std::size_t i) { return stretch(i); });
    return {stretch(found), steps_[found].p};
}

std::vector<ChartItem> ChartView::view(std::int64_t t0, std::int64_t t1, std::uint32_t pixels) const
{
    // Cursor 0 is at or before every step, so holder() searches from the start.
    return chart_columns(*this, 0, t0, t1, pixels);
}
