#include "schedule/chart_view.hpp"

#include <algorithm>
#include <cassert>
#include <limits>
#include <utility>

namespace {

__extension__ typedef unsigned __int128 Wide;  // a span of up to 2^64 - 1 units times a number of pixels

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
    if (k == steps_.size()) {
        assert(t == end());
        return busy_before_[k];
    }
    Step const& s = steps_[k];
    assert(s.start <= t && t < s.end);
    return busy_before_[k] + (ran_in(s) ? t - s.start : 0);
}

Step const* ChartView::at(std::int64_t t) const
{
    if (t < 0 || t >= end())
        return nullptr;
    return &steps_[holder(t, 0)];
}

std::vector<ChartItem> ChartView::view(std::int64_t t0, std::int64_t t1, std::uint32_t pixels) const
{
    assert(t0 < t1 && pixels >= 1);
    std::vector<ChartItem> items;
    std::int64_t const a = std::max<std::int64_t>(t0, 0), b = std::min(t1, end());
    if (a >= b)
        return items;
    std::size_t const n = steps_.size();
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
    // The longest stretch among steps [l, r), l < r.
    auto const longest_in = [&](std::size_t l, std::size_t r) {
        assert(l < r && r <= n);
        auto best = static_cast<std::uint32_t>(l);
        for (l += n, r += n; l < r; l /= 2, r /= 2) {
            if (l & 1)
                best = longer(best, longest_[l++]);
            if (r & 1)
                best = longer(best, longest_[--r]);
        }
        return best;
    };

    std::size_t i = holder(a, 0);  // the step holding x
    for (std::int64_t x = a; x < b;) {
        Step const& s = steps_[i];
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
            ++i;
            continue;
        }
        // A mixed item from x to the column's edge, b, or a wide step that
        // starts inside the column (only the step that holds its last unit
        // can be one: the steps between are shorter than a column).
        std::int64_t y = std::min(edge_after(x), b);
        std::size_t j = holder(y - 1, i);
        if (j > i && is_wide(steps_[j])) {
            y = steps_[j].start;
            --j;
        }
        std::size_t const after = y < steps_[j].end ? j : j + 1;  // the step holding y
        ChartItem item{ChartItem::Kind::mixed, x, y};
        item.busy = busy_before(y, after) - busy_before(x, i);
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
        if (j > i + 1) {
            std::uint32_t const k = longest_in(i + 1, j);
            consider(stretch(k), steps_[k].p);
        }
        if (j > i) {
            Step const& last = steps_[j];
            if (last.kind == Step::Kind::run)
                consider(y - last.start, last.p);
            else if (last.kind == Step::Kind::alternate)
                consider(1, last.p);
        }
        items.push_back(item);
        x = y;
        i = after;
    }
    assert(items.size() <= 2 * static_cast<std::size_t>(pixels));
    return items;
}
