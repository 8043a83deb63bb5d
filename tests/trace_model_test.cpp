// cpusched-trace's figures against the step-by-step rules: on generated
// tables, the timeline expanded unit by unit must be the slices the rules
// run, and every per-process figure must follow from those slices.  This
// checks the engine step by step, not only its final columns.

#include "generated_tables.hpp"
#include "literal_rules.hpp"
#include "pairs.hpp"
#include "trace.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct Unit {
    std::size_t position;
    std::int64_t at;
    bool operator==(Unit const&) const = default;
};

std::string show(std::vector<Unit> const& units, std::size_t from)
{
    std::string text;
    for (std::size_t i = from; i < units.size() && i < from + 6; ++i)
        text.append(" ").append(std::to_string(units[i].position)).append("@").append(std::to_string(units[i].at));
    return text;
}

// Where the trace and the rules part on this input, or "" where they agree.
std::string disagreement(Pairs const& entered)
{
    std::vector<Step> steps;
    auto const trace = simulate(table_of(entered), [&](Step const& step) { steps.push_back(step); });
    auto rules = table_of(entered);
    literal_order_by_arrival(rules);
    std::vector<Slice> slices;
    literal_dispatch(rules, &slices);
    auto const& t = trace.table;
    if (t.AT != rules.AT || t.ET != rules.ET || t.WT != rules.WT || t.FT != rules.FT)
        return "table";

    // Where each process was entered: the rules' ordering of the input
    // indices, tagged onto the arrivals.
    auto tagged = table_of(entered);
    for (std::size_t i = 0; i < entered.size(); ++i)
        tagged.ET[i] = static_cast<std::int32_t>(i);
    literal_order_by_arrival(tagged);
    if (trace.entered != tagged.ET)
        return "entered";

    // The timeline: contiguous from 0, runs maximal, idle counts right.
    std::vector<Unit> timeline;
    std::int64_t clock = 0, idle = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        auto const& s = steps[i];
        if (s.start != clock || s.end <= s.start)
            return "step " + std::to_string(i) + " does not follow on";
        clock = s.end;
        switch (s.kind) {
        case Step::Kind::run:
            if (i > 0 && steps[i - 1].kind == Step::Kind::run && steps[i - 1].p == s.p)
                return "step " + std::to_string(i) + " goes on with the run before it";
            for (std::int64_t u = s.start; u < s.end; ++u)
                timeline.push_back({s.p, u});
            break;
        case Step::Kind::alternate:
            if ((s.end - s.start) % 2 != 0)
                return "alternation of odd length";
            for (std::int64_t u = s.start; u < s.end; u += 2) {
                timeline.push_back({s.p, u});
                timeline.push_back({s.q, u + 1});
            }
            break;
        case Step::Kind::idle: {
            idle += s.end - s.start;
            std::uint64_t waiting = 0;
            for (std::size_t p = 0; p < t.size(); ++p)
                waiting += t.AT[p] <= s.start && t.FT[p] > s.start;
            if (waiting != s.waiting)
                return "idle at " + std::to_string(s.start) + ": " + std::to_string(s.waiting) + " waiting, not " +
                       std::to_string(waiting);
            break;
        }
        }
    }
    std::vector<Unit> ruled;
    for (auto const& slice : slices)
        for (std::int64_t u = slice.start; u < slice.end; ++u)
            ruled.push_back({slice.position, u});
    if (timeline != ruled) {
        auto const at = static_cast<std::size_t>(
            std::mismatch(timeline.begin(), timeline.end(), ruled.begin(), ruled.end()).first - timeline.begin());
        return "timeline at unit " + std::to_string(at) + ":" + show(timeline, at) + ", the rules:" + show(ruled, at);
    }
    if (idle != trace.idle)
        return "idle time";

    // The per-process figures, from the units.
    std::size_t const n = t.size();
    std::vector<std::int64_t> first_run(t.FT);
    std::vector<std::uint32_t> runs(n, 0);
    std::vector<bool> started(n, false);
    std::uint64_t dispatches = 0;
    for (std::size_t i = 0; i < ruled.size(); ++i) {
        auto const [p, at] = ruled[i];
        bool const after_itself = i > 0 && ruled[i - 1].position == p;
        if (!started[p])
            first_run[p] = at;
        started[p] = true;
        runs[p] += !(after_itself && ruled[i - 1].at + 1 == at);
        dispatches += !after_itself;
    }
    if (trace.first_run != first_run)
        return "first runs";
    if (trace.runs != runs)
        return "runs";
    if (trace.dispatches != dispatches)
        return "dispatches: " + std::to_string(trace.dispatches) + ", not " + std::to_string(dispatches);
    return "";
}

TEST(TraceModel, TimelineAndFiguresFollowTheRulesSliceBySlice)
{
    expect_no_problem_on_generated_tables(disagreement);
}

} // namespace
