// What the chart draws between two times at a width: small schedules
// worked out by hand, times near 2^63, and, on many generated schedules
// under several policies, every view against a literal model that expands
// the schedule unit by unit and makes up each column by scanning it.

#include "policies/simulate.hpp"
#include "schedule/chart_view.hpp"
#include "schedule/rounds_view.hpp"
#include "tests/generated_tables.hpp"
#include "tests/pairs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace {

using Kind = ChartItem::Kind;
using Items = std::vector<ChartItem>;
constexpr auto most = std::numeric_limits<std::int64_t>::max();
constexpr auto least = std::numeric_limits<std::int64_t>::min();

std::string text_of(Items const& items)
{
    std::string text;
    for (auto const& item : items) {
        char const* const names[] = {"run", "idle", "switching", "mixed"};
        text += std::string(" ") + names[static_cast<int>(item.kind)] + " [" + std::to_string(item.start) + ", " +
                std::to_string(item.end) + ") p " + std::to_string(item.p);
        if (item.kind == Kind::mixed)
            text += " busy " + std::to_string(item.busy);
        text += ";";
    }
    return text;
}

Step run(std::int64_t start, std::int64_t end, std::uint32_t p) { return {Step::Kind::run, start, end, p}; }

Step alternate(std::int64_t start, std::int64_t end, std::uint32_t p, std::uint32_t q)
{
    return {Step::Kind::alternate, start, end, p, q};
}

Step idle(std::int64_t start, std::int64_t end) { return {Step::Kind::idle, start, end}; }

Step switching(std::int64_t start, std::int64_t end, std::uint32_t to)
{
    return {Step::Kind::switching, start, end, to};
}

ChartItem ran(std::int64_t start, std::int64_t end, std::uint32_t p) { return {Kind::run, start, end, p}; }

ChartItem mixed(std::int64_t start, std::int64_t end, std::uint32_t p, std::int64_t busy)
{
    return {Kind::mixed, start, end, p, busy};
}

struct View {
    std::int64_t t0, t1;
    std::uint32_t pixels;
    Items items;
};

struct Case {
    char const* name;
    std::vector<Step> steps;
    std::vector<View> views;
};

TEST(ChartView, SmallSchedulesWorkedByHand)
{
    Case const cases[] = {
        // Columns of 5: 0's run fills two; 1 and 2 a unit each share the
        // third with the idle stretch, which is wide and drawn whole.
        {"a run wider than a column",
         {run(0, 10, 0), run(10, 11, 1), run(11, 12, 2), idle(12, 20)},
         {
             {0, 20, 4, {ran(0, 10, 0), mixed(10, 12, 1, 2), {Kind::idle, 12, 20}}},
             // Columns of 8, from 2: 0's part in the view is 8 long, the
             // idle stretch's 6.
             {2, 18, 2, {ran(2, 10, 0), mixed(10, 18, 1, 2)}},
             // Columns of 9, from 2: 0's part falls short and shares the
             // first with 1 and 2; the second column holds idle units only.
             {2, 20, 2, {mixed(2, 11, 0, 9), mixed(11, 20, 2, 1)}},
         }},
        // 0 runs 3 units in turns with 1, but 2's run of 2 is the longest
        // single stretch.
        {"many short steps in a column",
         {alternate(0, 5, 0, 1), run(5, 7, 2), switching(7, 8, 3), run(8, 9, 3)},
         {
             {0, 9, 1, {mixed(0, 9, 2, 8)}},
             // Columns of 3: the second starts on 1's unit at 3, as long as
             // 2's unit at 5 in it (the earlier wins); the third on 2's.
             {0, 9, 3, {mixed(0, 3, 0, 3), mixed(3, 6, 1, 3), mixed(6, 9, 2, 2)}},
         }},
        {"an alternation zoomed in",
         {alternate(0, 5, 0, 1), run(5, 7, 2)},
         {
             {1, 6, 5, {ran(1, 2, 1), ran(2, 3, 0), ran(3, 4, 1), ran(4, 5, 0), ran(5, 6, 2)}},
             // More pixels than units: columns of 0 or 1 unit.
             {0, 7, 20, {ran(0, 1, 0), ran(1, 2, 1), ran(2, 3, 0), ran(3, 4, 1), ran(4, 5, 0), ran(5, 7, 2)}},
             // Columns [0, 2), [2, 4), [4, 7): 2's run of 2 is under 7/3.
             {0, 7, 3, {mixed(0, 2, 0, 2), mixed(2, 4, 0, 2), mixed(4, 7, 2, 3)}},
         }},
        {"idle and switching",
         {idle(0, 4), run(4, 6, 0), switching(6, 8, 1), run(8, 12, 1)},
         {
             {0, 12, 6, {{Kind::idle, 0, 4}, ran(4, 6, 0), {Kind::switching, 6, 8, 1}, ran(8, 12, 1)}},
             {0, 12, 2, {mixed(0, 6, 0, 2), mixed(6, 12, 1, 4)}},
             // One pixel over the whole schedule.
             {0, 12, 1, {mixed(0, 12, 1, 6)}},
             // Past either end: columns of 4 from -4, the view from 0 to 12.
             {-4, 16, 5, {{Kind::idle, 0, 4}, mixed(4, 8, 0, 2), ran(8, 12, 1)}},
             {-10, -1, 3, {}},
             {-10, 0, 3, {}},
             {12, 20, 4, {}},
             {10, 100, 1, {mixed(10, 12, 1, 2)}},
             // Columns of about 2^64 / 1000, the one holding 0 reaching
             // far past the end.
             {least, most, 1000, {mixed(0, 12, 1, 6)}},
             {-1, 12, 1, {mixed(0, 12, 1, 6)}},
         }},
        {"a single step",
         {run(0, 3, 7)},
         {
             {0, 3, 1, {ran(0, 3, 7)}},
             {0, 4, 1, {mixed(0, 3, 7, 3)}},
             {1, 2, 1, {ran(1, 2, 7)}},
         }},
        {"times near 2^63",
         {run(0, std::int64_t{1} << 62, 0), idle(std::int64_t{1} << 62, most - 1), run(most - 1, most, 1)},
         {
             {0,
              most,
              3,
              {{Kind::run, 0, std::int64_t{1} << 62, 0},
               {Kind::idle, std::int64_t{1} << 62, most - 1},
               mixed(most - 1, most, 1, 1)}},
             {least, most, 1, {mixed(0, most, 0, std::int64_t{1} << 62 | 1)}},
             {most - 3, most, 3, {{Kind::idle, most - 3, most - 1}, ran(most - 1, most, 1)}},
         }},
        {"no steps", {}, {{0, 1, 1, {}}, {least, most, 7, {}}}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ChartView const chart(c.steps);
        EXPECT_EQ(chart.size(), c.steps.size());
        EXPECT_EQ(chart.end(), c.steps.empty() ? 0 : c.steps.back().end);
        for (auto const& v : c.views) {
            SCOPED_TRACE("view " + std::to_string(v.t0) + ", " + std::to_string(v.t1) + " at " +
                         std::to_string(v.pixels));
            auto const items = chart.view(v.t0, v.t1, v.pixels);
            EXPECT_EQ(items, v.items) << "got" << text_of(items) << "\nwanted" << text_of(v.items);
        }
    }
}

TEST(ChartView, AtFindsTheStepHoldingATime)
{
    std::vector<Step> const steps{idle(0, 4), run(4, 6, 0), switching(6, 8, 1), run(8, 12, 1)};
    ChartView const chart(steps);
    struct {
        std::int64_t t;
        std::optional<std::size_t> step;
    } const cases[] = {{least, {}}, {-1, {}}, {0, 0},  {3, 0},   {4, 1},    {5, 1},
                       {6, 2},      {8, 3},   {11, 3}, {12, {}}, {most, {}}};
    for (auto const& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.t));
        Step const* const found = chart.at(c.t);
        ASSERT_EQ(found != nullptr, c.step.has_value());
        if (found) {
            EXPECT_EQ(found->kind, steps[*c.step].kind);
            EXPECT_EQ(found->start, steps[*c.step].start);
            EXPECT_EQ(found->end, steps[*c.step].end);
        }
    }
}

// What ran in one unit: a process, idle (with so many waiting) or a switch
// to a process.
struct Unit {
    Step::Kind kind;  // run, idle or switching
    std::uint32_t p = 0;
    std::uint64_t waiting = 0;

    friend bool operator==(Unit const&, Unit const&) = default;
};

std::vector<Unit> units_of(std::vector<Step> const& steps)
{
    std::vector<Unit> units;
    for (auto const& s : steps)
        for (std::int64_t t = s.start; t < s.end; ++t) {
            if (s.kind == Step::Kind::alternate)
                units.push_back({Step::Kind::run, (t - s.start) % 2 == 0 ? s.p : s.q});
            else
                units.push_back({s.kind, s.p, s.waiting});
        }
    return units;
}

__extension__ typedef __int128 Wide;

// The view by its definition, unit by unit: a stretch is as many units in
// a row as are the same; a unit whose stretch's part in the view is at
// least a column wide is drawn as that part, and the others are grouped
// by column, each group between two drawn stretches a mixed item, with its
// units run and the process of its longest stretch of one process within
// it (the earliest of the longest).
Items model_view(std::vector<Unit> const& units, std::int64_t t0, std::int64_t t1, std::uint32_t pixels)
{
    Items items;
    std::int64_t const a = std::max<std::int64_t>(t0, 0);
    std::int64_t const b = std::min<std::int64_t>(t1, static_cast<std::int64_t>(units.size()));
    if (a >= b)
        return items;
    Wide const span = Wide{t1} - t0;
    std::vector<std::int64_t> edges;  // the column starts inside the view
    for (std::uint32_t c = 1; c < pixels; ++c) {
        auto const edge = static_cast<std::int64_t>(t0 + span * c / pixels);
        if (a < edge && edge < b)
            edges.push_back(edge);
    }
    auto const is_edge = [&](std::int64_t t) { return std::binary_search(edges.begin(), edges.end(), t); };
    std::vector<std::int64_t> stretch_start(units.size());  // where the stretch holding each unit starts in the view
    for (std::int64_t u = a; u < b; ++u)
        stretch_start[u] = u > a && units[u] == units[u - 1] ? stretch_start[u - 1] : u;
    std::int64_t stretch_end = b;  // where the stretch holding u ends in the view
    std::vector<bool> wide(units.size());
    for (std::int64_t u = b; u-- > a;) {
        if (u + 1 < b && !(units[u] == units[u + 1]))
            stretch_end = u + 1;
        wide[u] = Wide{stretch_end - stretch_start[u]} * pixels >= span;
    }
    for (std::int64_t u = a; u < b; ++u) {
        Unit const& unit = units[u];
        bool const is_run = unit.kind == Step::Kind::run;
        if (wide[u]) {
            if (!items.empty() && items.back().kind != Kind::mixed && stretch_start[u] < u) {
                ++items.back().end;
            } else {
                Kind const kind = is_run ? Kind::run : unit.kind == Step::Kind::idle ? Kind::idle : Kind::switching;
                items.push_back({kind, u, u + 1, unit.kind == Step::Kind::idle ? 0 : unit.p});
            }
            continue;
        }
        if (!items.empty() && items.back().kind == Kind::mixed && !is_edge(u))
            ++items.back().end;
        else
            items.push_back(mixed(u, u + 1, 0, 0));
        items.back().busy += is_run;
    }
    for (auto& item : items) {
        if (item.kind != Kind::mixed)
            continue;
        std::int64_t best = 0;
        for (std::int64_t u = item.start; u < item.end;) {
            std::int64_t v = u + 1;
            while (v < item.end && units[v] == units[u])
                ++v;
            if (units[u].kind == Step::Kind::run && v - u > best) {
                best = v - u;
                item.p = units[u].p;
            }
            u = v;
        }
    }
    return items;
}

struct Choice {
    std::int64_t t0, t1;
    std::uint32_t pixels;
};

// Views of a schedule that ends at `end`: the whole at several widths,
// past either end, near 2^63, and some at random (from a stream fixed by
// the schedule).
std::vector<Choice> view_choices(std::int64_t end, std::size_t steps)
{
    auto const e = std::max<std::int64_t>(end, 1);
    auto const all = static_cast<std::uint32_t>(e);
    std::vector<Choice> choices{
        {0, e, 1},         {0, e, 2},           {0, e, 3},      {0, e, 7},          {0, e, all / 2 + 1},
        {0, e, all},       {0, e, 2 * all + 3}, {-5, e + 5, 4}, {-e, e, 3},         {e - 1, e + 10, 1},
        {e - 2, e + 3, 5}, {-3, 1, 2},          {-3, 2, 1},     {least, most, 100},
    };
    std::mt19937 random(static_cast<std::uint32_t>(end * 7919 + static_cast<std::int64_t>(steps)));
    for (int k = 0; k < 12; ++k) {
        std::int64_t const t0 = std::uniform_int_distribution<std::int64_t>(-2, e)(random);
        std::int64_t const t1 = t0 + std::uniform_int_distribution<std::int64_t>(1, e + 2)(random);
        auto const span = static_cast<std::uint32_t>(t1 - t0);
        std::uint32_t const pixel_choices[] = {1, 2, 3, span / 3 + 1, span / 2 + 1, span, span + 1, 3 * span};
        choices.push_back({t0, t1, pixel_choices[std::uniform_int_distribution<int>(0, 7)(random)]});
    }
    return choices;
}

// The first view of the schedule `entered` makes under `policy` that differs
// from the model's, or leaves a gap, or draws a run that is not all one
// process's stretch; "" where there is none.
std::string chart_disagreement(ProcessTable const& entered, Policy policy)
{
    std::vector<Step> steps;
    auto traced = simulate(entered, policy, [&](Step const& step) {
        steps.push_back(step);
        return true;
    });
    if (!std::holds_alternative<Trace>(traced))
        return "the schedule failed";
    auto const units = units_of(steps);
    ChartView const chart(steps);
    std::int64_t const end = chart.end();
    if (end != static_cast<std::int64_t>(units.size()) || chart.size() != steps.size())
        return "end " + std::to_string(end) + ", size " + std::to_string(chart.size());
    for (auto const [t0, t1, pixels] : view_choices(end, steps.size())) {
        std::string const at =
            "view " + std::to_string(t0) + ", " + std::to_string(t1) + " at " + std::to_string(pixels) + ": ";
        auto const items = chart.view(t0, t1, pixels);
        auto const model = model_view(units, t0, t1, pixels);
        // The items cover the view's part of the schedule in time order,
        // each a run of one process's units only where it says so.
        std::int64_t covered = std::max<std::int64_t>(t0, 0);
        for (auto const& item : items) {
            if (item.start != covered || item.end <= item.start)
                return at + "a gap or overlap at" + text_of({item});
            covered = item.end;
            if (item.kind == Kind::run)
                for (std::int64_t u = item.start; u < item.end; ++u)
                    if (!(units[u] == Unit{Step::Kind::run, item.p}))
                        return at + "not a stretch of one process:" + text_of({item});
        }
        if (!items.empty() && covered != std::min(t1, end))
            return at + "ends at " + std::to_string(covered);
        if (items.size() > 2 * static_cast<std::size_t>(pixels))
            return at + std::to_string(items.size()) + " items";
        if (items != model)
            return at + "\ngot  " + text_of(items) + "\nmodel" + text_of(model);
    }
    return "";
}

TEST(ChartView, ViewsFollowTheUnitsOnGeneratedSchedules)
{
    for (auto const& [name, cost] : {std::pair<char const*, std::optional<std::int32_t>>{"cpusched", std::nullopt},
                                     {"rr:1", std::nullopt},
                                     {"srtf", 2},
                                     {"rr:3", 1}}) {
        SCOPED_TRACE(std::string(name) + (cost ? " --switch " + std::to_string(*cost) : ""));
        auto policy = *parse_policy(name);
        policy.switch_cost = cost;
        expect_no_problem_on_generated_tables(
            [&](Pairs const& entered) { return chart_disagreement(table_of(entered), policy); });
    }
}

// The first answer of round robin's counted chart (RoundsView) that
// differs from the chart of its listed steps, at every time and in every
// view; "" where there is none.  An alternation there is its one-unit runs
// here.
std::string rounds_disagreement(ProcessTable const& entered, Policy policy)
{
    std::vector<Step> steps;
    if (!std::holds_alternative<Trace>(simulate(entered, policy, [&](Step const& step) {
            steps.push_back(step);
            return true;
        })))
        return "the listed schedule failed";
    auto counted = chart_counted(entered, policy);
    if (!std::holds_alternative<RoundsView>(counted))
        return "the counted chart failed";
    RoundsView const& rounds = std::get<RoundsView>(counted);
    ChartView const listed(steps);
    if (rounds.end() != listed.end())
        return "end " + std::to_string(rounds.end()) + " against " + std::to_string(listed.end());
    for (std::int64_t t = -1; t <= listed.end(); ++t) {
        auto const found = rounds.at(t);
        Step const* expected = listed.at(t);
        if (found.has_value() != (expected != nullptr))
            return "at " + std::to_string(t) + ": a step where there is none, or none where there is one";
        if (!found)
            continue;
        Step unit = *expected;
        if (unit.kind == Step::Kind::alternate)
            unit = {Step::Kind::run, t, t + 1, (t - unit.start) % 2 == 0 ? unit.p : unit.q};
        if (found->kind != unit.kind || found->start != unit.start || found->end != unit.end || found->p != unit.p)
            return "at " + std::to_string(t) + ": the step [" + std::to_string(found->start) + ", " +
                   std::to_string(found->end) + ") of " + std::to_string(found->p) + " against [" +
                   std::to_string(unit.start) + ", " + std::to_string(unit.end) + ") of " + std::to_string(unit.p);
    }
    for (auto const [t0, t1, pixels] : view_choices(listed.end(), steps.size())) {
        auto const items = rounds.view(t0, t1, pixels);
        auto const expected = listed.view(t0, t1, pixels);
        if (items != expected)
            return "view " + std::to_string(t0) + ", " + std::to_string(t1) + " at " + std::to_string(pixels) +
                   ":\ngot  " + text_of(items) + "\nlisted" + text_of(expected);
    }
    return "";
}

TEST(RoundsView, CountsTurnsFarPastWhatCouldBeListed)
{
    // Three processes of 2^31 - 1 units under rr:1 --switch 2: the first
    // runs [0, 1) at no switch, then turn j is a switch [1 + 3j, 3 + 3j)
    // and a run of 1 + j mod 3 after it, for some 6 * 10^9 turns.
    ProcessTable const entered = table_of({{0, 2147483647}, {0, 2147483647}, {0, 2147483647}});
    auto policy = *parse_policy("rr:1");
    policy.switch_cost = 2;
    auto const traced = simulate(entered, policy, nullptr);
    ASSERT_TRUE(std::holds_alternative<Trace>(traced));
    auto const& finishes = std::get<Trace>(traced).table.FT;
    auto counted = chart_counted(entered, policy);
    ASSERT_TRUE(std::holds_alternative<RoundsView>(counted));
    RoundsView const& chart = std::get<RoundsView>(counted);
    EXPECT_EQ(chart.end(), *std::max_element(finishes.begin(), finishes.end()));
    std::int64_t const j = 1'000'000'000;
    auto const run = chart.at(3 + 3 * j), switched = chart.at(2 + 3 * j);
    ASSERT_TRUE(run && switched);
    EXPECT_EQ(std::tuple(run->kind, run->start, run->end, run->p),
              std::tuple(Step::Kind::run, 3 + 3 * j, 4 + 3 * j, 2u));
    EXPECT_EQ(std::tuple(switched->kind, switched->start, switched->end, switched->p),
              std::tuple(Step::Kind::switching, 1 + 3 * j, 3 + 3 * j, 2u));
    // The whole at 1000 pixels: a column of many turns each, run a third
    // of the time, every unit run counted once.
    auto const items = chart.view(0, chart.end(), 1000);
    EXPECT_EQ(items.size(), 1000u);
    std::int64_t busy = 0;
    for (auto const& item : items)
        busy += item.kind == ChartItem::Kind::run ? item.end - item.start : item.busy;
    EXPECT_EQ(busy, 3 * std::int64_t{2147483647});
    EXPECT_EQ(chart.view(3 + 3 * j, 4 + 3 * j, 1), (Items{ran(3 + 3 * j, 4 + 3 * j, 2)}));
}

TEST(RoundsView, AnswersAsTheListedStepsDo)
{
    for (auto const& [quantum, cost] :
         {std::pair<int, std::optional<std::int32_t>>{1, std::nullopt}, {1, 1}, {2, std::nullopt}, {3, 2}, {2, 5}}) {
        SCOPED_TRACE("rr:" + std::to_string(quantum) + (cost ? " --switch " + std::to_string(*cost) : ""));
        auto policy = *parse_policy("rr:" + std::to_string(quantum));
        policy.switch_cost = cost;
        expect_no_problem_on_generated_tables(
            [&](Pairs const& entered) { return rounds_disagreement(table_of(entered), policy); });
    }
}

}  // namespace
