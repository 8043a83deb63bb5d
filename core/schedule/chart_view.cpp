#include "schedule/chart_view.hpp"

#include <algorithm>
#include <cassert>
#include <limits>
#include <utility>

namespace {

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
        assert(s.start == (k == 0 ? 0 : steps_[k - 1].end) && s.start < s.end);
        busy_before_.push_back(busy_before_.back() + (ran_in(s) ? s.end - s.start : 0));
    }
    longest_.resize(2 * n);
    for (std::size_t k = 0; k < n; ++k)
        longest_[n + k] = static_cast<std::uint32_t>(k);
    for (std::size_t m = n; m-- > 1;)
        longest_[m] = longer(longest_[2 * m], longest_[2 * m + 1]);
}

std::size_t ChartView::holder(std::int64_t t, std::size_t from) const
{
    assert(0 <= t && t < end() && from <= steps_.size() && (from == 0 || steps_[from - 1].end <= t));
    auto const found = std::upper_bound(steps_.begin() + static_cast<std::ptrdiff_t>(from), steps_.end(), t,
                                        [](std::int64_t time, Step const& s) { return time < s.end; });
    return static_cast<std::size_t>(found - steps_.begin());
}

std::int64_t ChartView::stretch(std::size_t k) const
{
    Step const& s = steps_[k];
    return s.kind == Step::Kind::run ? s.end - s.start : s.kind == Step::Kind::alternate ? 1 : 0;
}

std::uint32_t ChartView::longer(std::uint32_t j, std::uint32_t k) const
{
    std::int64_t const sj = stretch(j), sk = stretch(k);
    return sk > sj || (sk == sj && k < j) ? k : j;
}

std::int64_t ChartView::busy_before(std::int64_t t, std::size_t k) const
{
    Step const& s = steps_[k];
    assert(s.start <= t && t <= s.end);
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
    std::size_t const n = steps_.size();
    std::size_t l = j + 1, r = k;
    if (l == r)
        return {};
    auto best = static_cast<std::uint32_t>(l);
    for (l += n, r += n; l < r; l /= 2, r /= 2) {
        if (l & 1)
            best = longer(best, longest_[l++]);
        if (r & 1)
            best = longer(best, longest_[--r]);
    }
    return {stretch(best), steps_[best].p};
}

std::vector<ChartItem> ChartView::view(std::int64_t t0, std::int64_t t1, std::uint32_t pixels) const
{
    return chart_columns(*this, 0, t0, t1, pixels);
}
