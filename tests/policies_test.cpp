// The table of policies and the run of one: every policy's name reads back
// as it is printed, and a sink that asks to stop ends the run under every
// policy at once, which then leaves no figures.

#include "policies/simulate.hpp"
#include "reference/policy_check.hpp"
#include "schedule/step_recorder.hpp"
#include "tests/pairs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <string>

namespace {

TEST(PolicyTable, EveryNameReadsBackAsItIsPrinted)
{
    EXPECT_EQ(Policy{}.entry, &policy_table().front());  // the default, cpusched's own rule
    std::set<std::string_view> names;
    for (Policy const& policy : every_policy({1, 7, 2147483647})) {
        SCOPED_TRACE(policy_name(policy));
        Policy named = policy;
        named.boost.reset();  // an option of its own, --boost
        EXPECT_EQ(parse_policy(policy_name(policy)), named);
        names.insert(policy.entry->name);
    }
    EXPECT_EQ(names.size(), policy_table().size());  // no two entries share a name
    // A setting only where one is taken, and then always.
    for (auto const& entry : policy_table()) {
        SCOPED_TRACE(entry.name);
        std::string const name(entry.name);
        EXPECT_EQ(parse_policy(name).has_value(), !entry.parameter);
        EXPECT_EQ(parse_policy(name + ":1").has_value(), entry.parameter.has_value());
        for (std::string const& bad : {name + ":", name + ":0", name + ":1:1", name + "x", " " + name, name + ":1,",
                                       name + ":,1", name + ":1,,2", name + ":1 ", name + ":2^I"})
            EXPECT_FALSE(parse_policy(bad)) << bad;
    }
    // A list where the parameter is one, of at most its length; a form of
    // its own only where declared.
    std::string sixteen = "mlfq:1";
    for (int level = 2; level <= 16; ++level) {
        sixteen += ',';
        sixteen += std::to_string(level);
    }
    struct Case {
        std::string name;
        std::vector<std::int32_t> quanta;  // none: refused
        bool read = true;
    };
    Case const cases[] = {
        {"mlfq:1,2,4", {1, 2, 4}},
        {"mlfq:2147483647,1", {2147483647, 1}},
        {sixteen, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {sixteen + ",17", {}, false},
        {"mlfq:1,0", {}, false},
        {"mlfq:1,2147483648", {}, false},
        {"mlfq:2^i", {}, false},
        {"rr:1,2", {}, false},
        {"rr:2^i", {}, false},
        {"feedback:1,2", {}, false},
        {"feedback:2^i", {}},
        {"feedback:3", {3}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const policy = parse_policy(c.name);
        ASSERT_EQ(policy.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(policy->quanta, c.quanta);
            EXPECT_EQ(policy_name(*policy), c.name);
        }
    }
}

// Schedules of a few processes with ties, idle time and processes of no
// time, from a fixed stream, and the three-process example.
std::vector<Pairs> schedules()
{
    std::vector<Pairs> all{{{0, 5}, {1, 3}, {2, 1}}, {{0, 3}, {1, 1}, {10, 1}}, {{5, 2}, {6, 1}, {6, 0}}};
    std::mt19937 random(77);
    for (int c = 0; c < 40; ++c) {
        Pairs entered(std::uniform_int_distribution<std::size_t>(1, 10)(random));
        for (auto& [arrival, execution] : entered) {
            arrival = std::uniform_int_distribution<std::int32_t>(-2, 30)(random);
            execution = std::uniform_int_distribution<std::int32_t>(0, 6)(random);
        }
        all.push_back(entered);
    }
    return all;
}

TEST(Simulate, ASinkThatStopsEndsEveryPolicyWithoutFigures)
{
    // With a switching cost too, so that some stop falls on a switch.
    std::vector<Policy> policies = every_policy({1, 2});
    for (Policy policy : every_policy({2}))
        if (policy.entry->switches_at_a_cost) {
            policy.switch_cost = 2;
            policies.push_back(policy);
        }
    for (Policy const& policy : policies) {
        bool stopped_on_a_switch = false;
        for (auto const& entered : schedules()) {
            SCOPED_TRACE(policy_name(policy) + " on " + std::to_string(entered.size()) + " processes");
            std::vector<Step> all;
            auto const table = with_priorities_if_read(table_of(entered), policy);
            auto const whole = simulate(table, policy, [&](Step const& step) {
                all.push_back(step);
                return true;
            });
            ASSERT_TRUE(std::holds_alternative<Trace>(whole));
            // Asked to stop at its k-th step, even the last, the run stops
            // there and hands the sink nothing more.
            for (std::size_t k = 1; k <= all.size(); ++k) {
                std::vector<Step> told;
                auto const stopped = simulate(table, policy, [&](Step const& step) {
                    told.push_back(step);
                    return told.size() < k;
                });
                ASSERT_TRUE(std::holds_alternative<Stopped>(stopped)) << "stopped at step " << k;
                ASSERT_EQ(told.size(), k);
                stopped_on_a_switch = stopped_on_a_switch || all[k - 1].kind == Step::Kind::switching;
                for (std::size_t i = 0; i < k; ++i)
                    ASSERT_TRUE(told[i].start == all[i].start && told[i].end == all[i].end &&
                                told[i].kind == all[i].kind && told[i].p == all[i].p && told[i].q == all[i].q &&
                                told[i].waiting == all[i].waiting && told[i].why == all[i].why)
                        << "step " << i;
            }
        }
        if (policy.switch_cost.value_or(0) > 0) {
            EXPECT_TRUE(stopped_on_a_switch) << policy_name(policy) << " was never stopped on a switch";
        }
    }
}

TEST(Simulate, EveryPolicyStopsWithinAStepOfBeingAsked)
{
    // A hundred processes one after another, with idle time between: a
    // policy that went on after the sink asked it to stop would finish
    // them all.
    ProcessTable table;
    for (std::int32_t p = 0; p < 100; ++p) {
        table.AT.push_back(10 * p + 1);
        table.ET.push_back(5);
    }
    std::vector<std::int32_t> entered(table.size());
    std::iota(entered.begin(), entered.end(), 0);
    for (Policy const& policy : every_policy({1})) {
        for (bool const stop : {false, true}) {
            SCOPED_TRACE(policy_name(policy) + (stop ? ", stopped at the first step" : ", not stopped"));
            Trace trace;
            trace.table = with_priorities_if_read(table, policy);
            trace.entered = entered;
            trace.first_run.assign(table.size(), 0);
            trace.runs.assign(table.size(), 0);
            trace.table.FT.assign(table.size(), 0);
            StepSink const sink = [&](Step const&) { return !stop; };
            StepRecorder recorder(trace, sink);
            RecordedSteps steps(recorder);
            policy.entry->listed(trace.table, trace.entered, policy, steps);
            auto const finished = std::count_if(trace.table.FT.begin(), trace.table.FT.end(),
                                                [](std::int64_t finish) { return finish > 0; });
            if (stop)
                EXPECT_LE(finished, 2);
            else
                EXPECT_EQ(finished, 100);
        }
    }
}

}  // namespace
