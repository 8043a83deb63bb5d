// Every policy against its rules followed unit by unit, on many
// generated tables (with priorities for the policies that read them): the timeline whole and, expanded, the units the
// rules run; every CSV column; and round robin counted without its quanta agreeing with round robin listed quantum by
// quantum.

#include "policies/simulate.hpp"
#include "reference/literal_policies.hpp"
#include "reference/policy_check.hpp"
#include "reference/whole_timeline.hpp"
#include "schedule/moment.hpp"
#include "tests/generated_tables.hpp"
#include "tests/pairs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>

namespace {

TEST(PolicyModel, EveryPolicyFollowsItsRulesUnitByUnit)
{
    for (Policy const& policy : every_policy({1, 2, 3, 7})) {
        SCOPED_TRACE(policy_name(policy));
        expect_no_problem_on_generated_tables(
            [&](Pairs const& entered) {
                return policy_disagreement(with_priorities_if_read(table_of(entered), policy), policy);
            },
            [&](Pairs const& entered) { return as_input(with_priorities_if_read(table_of(entered), policy)); });
    }
}

// Every table under each cost, a cost a test, so that the costs run side
// by side.
class SwitchingCost : public testing::TestWithParam<std::int32_t> {};

TEST_P(SwitchingCost, EveryPolicyThatSwitchesAtACostFollowsItsRules)
{
    for (Policy policy : every_policy({1, 2, 3})) {
        if (!policy.entry->switches_at_a_cost)
            continue;
        policy.switch_cost = GetParam();
        SCOPED_TRACE(policy_name(policy) + " --switch " + std::to_string(GetParam()));
        expect_no_problem_on_generated_tables(
            [&](Pairs const& entered) {
                return policy_disagreement(with_priorities_if_read(table_of(entered), policy), policy);
            },
            [&](Pairs const& entered) { return as_input(with_priorities_if_read(table_of(entered), policy)); });
    }
}

INSTANTIATE_TEST_SUITE_P(PolicyModel, SwitchingCost, testing::Values(0, 1, 3));

TEST(PolicyModel, FeedbackQueuesFollowTheirRulesOverLongerRuns)
{
    // Runs long enough to go down several levels, arrivals during
    // switches, and boosts during runs and switches, some more often than
    // switches last: where the generated tables' short runs seldom reach.
    std::mt19937 random(31);
    for (int c = 0; c < 6000; ++c) {
        Pairs entered(std::uniform_int_distribution<std::size_t>(1, 6)(random));
        for (auto& [arrival, execution] : entered) {
            arrival = std::uniform_int_distribution<std::int32_t>(0, 12)(random);
            execution = std::uniform_int_distribution<std::int32_t>(0, 9)(random);
        }
        for (char const* name : {"mlfq:1,2,4", "mlfq:2,3", "mlfq:3,1,2", "feedback:1", "feedback:2^i", "feedback:3"}) {
            Policy policy = *parse_policy(name);
            if (int const cost = std::uniform_int_distribution<int>(0, 4)(random); cost > 0)
                policy.switch_cost = cost - 1;
            if (policy.entry->boosts && random() % 2 == 0)
                policy.boost = std::uniform_int_distribution<std::int32_t>(1, 7)(random);
            auto const problem = [&](Pairs const& tried) { return policy_disagreement(table_of(tried), policy); };
            if (problem(entered).empty())
                continue;
            auto const minimal = shrink(entered, problem);
            FAIL() << name << " --switch " << policy.switch_cost.value_or(0) << " --boost " << policy.boost.value_or(0)
                   << ": " << problem(minimal) << "\nminimal input:\n"
                   << as_input(minimal);
        }
    }
}

// Where a process that waits at t stands under the feedback queues (its
// level, allotment and allotment used), as the policy gives it for the
// step-through, against the rules followed unit by unit: at every time of
// many small runs with switches and boosts.
TEST(PolicyModel, FeedbackQueuesStandAsTheRulesSay)
{
    std::mt19937 random(37);
    for (int c = 0; c < 1500; ++c) {
        Pairs entered(std::uniform_int_distribution<std::size_t>(1, 5)(random));
        for (auto& [arrival, execution] : entered) {
            arrival = std::uniform_int_distribution<std::int32_t>(0, 10)(random);
            execution = std::uniform_int_distribution<std::int32_t>(0, 8)(random);
        }
        for (char const* name : {"mlfq:1,2,4", "mlfq:2,3", "mlfq:1,1", "feedback:1", "feedback:2^i", "feedback:2"}) {
            Policy policy = *parse_policy(name);
            if (int const cost = std::uniform_int_distribution<int>(0, 3)(random); cost > 0)
                policy.switch_cost = cost - 1;
            if (policy.entry->boosts && random() % 2 == 0)
                policy.boost = std::uniform_int_distribution<std::int32_t>(1, 6)(random);
            auto const problem = [&](Pairs const& tried) -> std::string {
                std::vector<Step> steps;
                auto traced = simulate(table_of(tried), policy, [&](Step const& step) {
                    steps.push_back(step);
                    return true;
                });
                auto const& trace = std::get<Trace>(traced);
                auto const rules = literal_policy(trace.table, trace.entered, policy, true);
                for (auto const& [t, want] : rules->standings) {
                    auto const moment = moment_at(trace, steps, t);
                    auto const got = policy.entry->standings(trace, policy, t);
                    for (auto const& [p, left] : moment.waiting) {
                        Standing const& g = got[p];
                        Standing const& w = want[p];
                        if (g.level != w.level || g.allotment != w.allotment || g.used != w.used)
                            return "at " + std::to_string(t) + " position " + std::to_string(p) + " stands at level " +
                                   std::to_string(g.level) + ", " + std::to_string(g.used) + " of " +
                                   std::to_string(g.allotment) + " used; the rules: level " + std::to_string(w.level) +
                                   ", " + std::to_string(w.used) + " of " + std::to_string(w.allotment);
                    }
                }
                return "";
            };
            if (problem(entered).empty())
                continue;
            auto const minimal = shrink(entered, problem);
            FAIL() << name << " --switch " << policy.switch_cost.value_or(0) << " --boost " << policy.boost.value_or(0)
                   << ": " << problem(minimal) << "\nminimal input:\n"
                   << as_input(minimal);
        }
    }
}

// The moment at time t against the timeline expanded unit by unit: who
// runs in the unit from t, who has arrived and waits with how much left
// (in the order of their next units), who has not arrived, who has
// finished; at every time of short schedules, and at each step's
// edges and the end of long ones.
std::string moment_disagreement(ProcessTable const& entered, Policy policy)
{
    std::vector<Step> steps;
    auto traced = simulate(entered, policy, [&](Step const& step) {
        steps.push_back(step);
        return true;
    });
    auto const& trace = std::get<Trace>(traced);
    auto const& t = trace.table;
    Units const units = expand(steps);
    auto const end = static_cast<std::int64_t>(units.size());
    std::vector<std::int64_t> times;
    for (std::int64_t time = 0; time <= std::min<std::int64_t>(end, 100); ++time)
        times.push_back(time);
    for (auto const& step : steps)
        times.insert(times.end(), {step.start, step.end - 1, step.end});
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    std::vector<std::vector<std::int64_t>> units_of(t.size());  // each process's units, in time order
    for (std::int64_t u = 0; u < end; ++u)
        if (units[u] >= 0)
            units_of[units[u]].push_back(u);
    std::vector<std::int64_t> ran(t.size(), 0);  // units run before `counted`
    std::int64_t counted = 0;
    for (std::int64_t const time : times) {
        for (; counted < time; ++counted)
            if (units[counted] >= 0)
                ++ran[units[counted]];
        auto const moment = moment_at(trace, steps, time);
        std::int64_t const running = time < end && units[time] >= 0 ? units[time] : -1;
        bool const switching = time < end && units[time] == switch_unit;
        bool const idle = time < end && units[time] < 0 && !switching;
        std::string const at = "at " + std::to_string(time) + ": ";
        if (moment.running != running || moment.idle != idle || moment.switching != switching)
            return at + "running " + std::to_string(moment.running) + " (idle " + std::to_string(moment.idle) +
                   "), the units say " + std::to_string(running);
        decltype(moment.waiting) waiting;
        decltype(moment.finished) finished, arriving;
        for (std::uint32_t p = 0; p < t.size(); ++p) {
            if (t.FT[p] <= time) {
                finished.push_back(p);
            } else if (t.AT[p] > time) {
                arriving.push_back(p);
            } else if (p != running) {
                waiting.emplace_back(p, t.ET[p] - ran[p]);
            }
        }
        // The waiting in the order of their next unit; one with none left
        // after the others.
        auto const next = [&](std::uint32_t p) {
            auto const& mine = units_of[p];
            auto const found = std::lower_bound(mine.begin(), mine.end(), time);
            return found == mine.end() ? end : *found;
        };
        std::stable_sort(waiting.begin(), waiting.end(),
                         [&](auto const& a, auto const& b) { return next(a.first) < next(b.first); });
        if (moment.waiting != waiting)
            return at + "waiting";
        if (moment.arriving != arriving)
            return at + "arriving";
        if (moment.finished != finished)
            return at + "finished";
        if (idle && moment.waiting.size() != static_cast<std::size_t>(-1 - units[time]))
            return at + "idle with " + std::to_string(moment.waiting.size()) + " waiting, the step says " +
                   std::to_string(-1 - units[time]);
    }
    return "";
}

TEST(PolicyModel, MomentsFollowTheUnits)
{
    for (auto const& [name, cost] : {std::pair<char const*, std::optional<std::int32_t>>{"cpusched", std::nullopt},
                                     {"fcfs", std::nullopt},
                                     {"srtf", std::nullopt},
                                     {"rr:2", std::nullopt},
                                     {"srtf", 2},
                                     {"rr:2", 1}}) {
        SCOPED_TRACE(std::string(name) + (cost ? " --switch " + std::to_string(*cost) : ""));
        auto policy = *parse_policy(name);
        policy.switch_cost = cost;
        expect_no_problem_on_generated_tables(
            [&](Pairs const& entered) { return moment_disagreement(table_of(entered), policy); });
    }
}

TEST(PolicyModel, RoundRobinCountedAgreesWithListedOnLongTimes)
{
    // Where the unit-by-unit rules would take too long: long execution
    // times, queues of many members, quanta that rarely divide the times;
    // then queues of thousands still growing while members end; and, last,
    // tables where a third of the processes have nothing to run.  Each with
    // no switching cost and with costs below, about and above the quanta.
    std::mt19937 random(23);
    for (int c = 0; c < 72; ++c) {
        bool const crowded = c >= 60 && c < 66;
        bool const idle_ones = c >= 66;
        int const count = crowded ? 3000 : std::uniform_int_distribution<int>(1, 120)(random);
        int const spread = crowded ? 30000 : std::uniform_int_distribution<int>(0, 3)(random) * 20000;
        int const longest = crowded || std::uniform_int_distribution<int>(1, 3)(random) == 1 ? 40 : 6000;
        Pairs entered;
        for (int i = 0; i < count; ++i)
            entered.emplace_back(std::uniform_int_distribution<std::int32_t>(-5, spread)(random),
                                 std::uniform_int_distribution<std::int32_t>(0, longest)(random));
        if (idle_ones)
            for (auto& [arrival, execution] : entered)
                if (std::uniform_int_distribution<int>(0, 2)(random) == 0)
                    execution = 0;
        for (std::int32_t quantum : {1, 2, 37, 1000}) {
            for (std::optional<std::int32_t> cost : {std::optional<std::int32_t>{}, {1}, {5}, {1000}}) {
                Policy policy = *parse_policy("rr:" + std::to_string(quantum));
                policy.switch_cost = cost;
                SCOPED_TRACE("case " + std::to_string(c) + ", " + policy_name(policy) + " --switch " +
                             std::to_string(cost.value_or(0)) + "\n" + as_input(entered));
                auto const listed = simulate(table_of(entered), policy, [](Step const&) { return true; });
                auto const counted = simulate(table_of(entered), policy, nullptr);
                auto const& a = std::get<Trace>(listed);
                auto const& b = std::get<Trace>(counted);
                ASSERT_EQ(a.table.FT, b.table.FT);
                ASSERT_EQ(a.first_run, b.first_run);
                ASSERT_EQ(a.runs, b.runs);
                ASSERT_EQ(a.dispatches, b.dispatches);
                ASSERT_EQ(a.idle, b.idle);
                ASSERT_EQ(a.switching, b.switching);
            }
        }
    }
}

}  // namespace
