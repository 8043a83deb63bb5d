// cpusched-trace's figures against the step-by-step rules: on generated
// tables, the timeline must be whole and, expanded unit by unit, be the
// slices the rules run with the idle time between them; and every
// per-process figure must follow from those slices.  This checks the
// engine step by step, not only its final columns.

#include "policies/simulate.hpp"
#include "reference/literal_rules.hpp"
#include "reference/whole_timeline.hpp"
#include "tests/generated_tables.hpp"
#include "tests/pairs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::string show(Units const& units, std::size_t from)
{
    std::string text;
    for (std::size_t i = from; i < units.size() && i < from + 6; ++i)
        text.append(" ").append(std::to_string(units[i]));
    return text;
}

// Where the trace and the rules part on this input, or "" where they agree.
std::string disagreement(Pairs const& entered)
{
    std::vector<Step> steps;
    auto const traced = simulate(table_of(entered), Policy{}, [&](Step const& step) {
        steps.push_back(step);
        return true;
    });
    if (!std::holds_alternative<Trace>(traced))
        return "no trace: " + std::get<Error>(traced).message;
    auto const& trace = std::get<Trace>(traced);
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

    // The timeline: whole, and unit by unit the rules' slices, with the
    // idle time between them and the processes waiting in it.
    if (auto const problem = wholeness_problem(steps); !problem.empty())
        return problem;
    Units ruled;
    auto const idle_until = [&](std::int64_t end) {
        for (auto u = static_cast<std::int64_t>(ruled.size()); u < end; ++u) {
            std::int64_t waiting = 0;
            for (std::size_t p = 0; p < t.size(); ++p)
                waiting += t.AT[p] <= u && t.FT[p] > u;
            ruled.push_back(-1 - waiting);
        }
    };
    for (auto const& slice : slices) {
        idle_until(slice.start);
        for (std::int64_t u = slice.start; u < slice.end; ++u)
            ruled.push_back(static_cast<std::int64_t>(slice.position));
    }
    idle_until(t.FT.empty() ? 0 : *std::max_element(t.FT.begin(), t.FT.end()));
    auto const timeline = expand(steps);
    if (timeline != ruled) {
        auto const at = static_cast<std::size_t>(
            std::mismatch(timeline.begin(), timeline.end(), ruled.begin(), ruled.end()).first - timeline.begin());
        return "timeline at unit " + std::to_string(at) + ":" + show(timeline, at) + ", the rules:" + show(ruled, at);
    }
    // The per-process figures, from the units.
    auto const [first_run, runs, dispatches, idle_units, switching] = figures_of(ruled, t.FT);
    if (switching != 0)
        return "switching under cpusched's rule";
    if (idle_units != trace.idle)
        return "idle time";
    if (trace.first_run != first_run)
        return "first runs";
    if (trace.runs != runs)
        return "runs";
    if (trace.dispatches != dispatches)
        return "dispatches: " + std::to_string(trace.dispatches) + ", not " + std::to_string(dispatches);
    return "";
}

TEST(TraceModel, TimelineAndFiguresFollowTheRulesSliceBySlice) { expect_no_problem_on_generated_tables(disagreement); }

}  // namespace
