#include "schedule/moment.hpp"

#include <algorithm>
#include <cassert>
#include <limits>
#include <utility>

Moment moment_at(Trace const& trace, std::vector<Step> const& steps, std::int64_t t)
{
    auto const& table = trace.table;
    std::size_t const n = table.size();
    Moment moment;
    moment.time = t;
    std::vector<std::int64_t> ran(n, 0);  // units run before t
    for (auto const& step : steps) {
        if (step.start >= t)
            break;
        std::int64_t const until = std::min(step.end, t);
        std::int64_t const units = until - step.start;
        if (step.kind == Step::Kind::run) {
            ran[step.p] += units;
        } else if (step.kind == Step::Kind::alternate) {
            ran[step.p] += (units + 1) / 2;  // p has the first unit of every two
            ran[step.q] += units / 2;
        }
    }
    // The step that holds the unit from t.
    auto const holder = std::upper_bound(steps.begin(), steps.end(), t,
                                         [](std::int64_t time, Step const& step) { return time < step.end; });
    if (holder != steps.end() && holder->start <= t) {
        if (holder->start == t)
            moment.why = holder->why;
        switch (holder->kind) {
        case Step::Kind::run:
            moment.running = holder->p;
            break;
        case Step::Kind::alternate: {
            bool const p_runs = (t - holder->start) % 2 == 0;
            moment.running = p_runs ? holder->p : holder->q;
            moment.in_turn_with = p_runs ? holder->q : holder->p;
            if (t > holder->start)
                moment.why = p_runs ? holder->p_why : holder->q_why;
            if (table.FT[static_cast<std::size_t>(moment.in_turn_with)] <= t) {
                moment.why = Why::finished;  // the last unit, after the other's end
                moment.in_turn_with = -1;
            }
            break;
        }
        case Step::Kind::idle:
            moment.idle = true;
            break;
        case Step::Kind::switching:
            moment.switching = true;
            moment.switching_to = holder->p;
            break;
        }
    }
    // Each process's current CPU burst: the last to have joined by t.
    bool const bursts = !table.BS.empty();
    assert(!bursts || n == 0 || !trace.burst_runs.empty());
    moment.joined.resize(n);
    moment.length.resize(n);
    moment.left.resize(n);
    for (std::size_t p = 0; p < n; ++p) {
        auto const position = static_cast<std::uint32_t>(p);
        // What is left is the burst's length less what ran of it: none
        // once it has ended.
        std::int64_t joined = table.AT[p], length = table.ET[p], done = ran[p];
        bool away = false;
        if (bursts) {
            auto const i = static_cast<std::size_t>(trace.entered[p]);
            auto const first = static_cast<std::size_t>(table.BS[i]);
            auto const runs = burst_runs_of(trace, i);
            std::size_t k = 0;
            for (; k + 1 < runs.size() && runs[k + 1].ready <= t; ++k)
                done -= table.bursts[first + 2 * k];
            joined = runs[k].ready;
            length = table.bursts[first + 2 * k];
            if (k > 0 && joined == t)
                moment.returned.push_back(position);
            if (runs[k].end <= t && k + 1 < runs.size()) {
                moment.away.push_back({position, runs[k].end, runs[k + 1].ready});
                away = true;
            }
        }
        moment.joined[p] = joined;
        moment.length[p] = length;
        moment.left[p] = length - done;
        if (table.FT[p] <= t)
            moment.finished.push_back(position);
        else if (table.AT[p] > t)
            moment.arriving.push_back(position);
        else if (static_cast<std::int64_t>(p) != moment.running && !away)
            moment.waiting.emplace_back(position, moment.left[p]);
    }
    // When each waiting process next runs: in the first step after t's
    // that runs it, or in t's own when it alternates with the runner.
    constexpr auto never = std::numeric_limits<std::int64_t>::max();
    std::vector<std::int64_t> next(n, never);
    for (auto step = holder; step != steps.end(); ++step) {
        if (step->kind != Step::Kind::run && step->kind != Step::Kind::alternate)
            continue;
        std::int64_t const from = std::max(step->start, t);
        for (auto [p, offset] : {std::pair{step->p, std::int64_t{0}}, std::pair{step->q, std::int64_t{1}}}) {
            if (offset == 1 && step->kind != Step::Kind::alternate)
                break;
            // p's units in this step are those at start + offset, every other one for an alternation.
            std::int64_t first = step->start + offset;
            if (first < from)
                first += step->kind == Step::Kind::alternate ? (from - first + 1) / 2 * 2 : from - first;
            if (first < step->end && static_cast<std::int64_t>(p) != moment.running && next[p] == never)
                next[p] = first;
        }
    }
    std::stable_sort(moment.waiting.begin(), moment.waiting.end(),
                     [&](auto const& a, auto const& b) { return next[a.first] < next[b.first]; });
    return moment;
}
