// The moment at time t on small schedules worked out by hand: who runs in
// the unit from t, who has arrived and waits with how much time left (in
// the order they next run), who has not arrived, and who has finished.  The arrivals differ and come in order, so
// positions in the table are the lines of the input, counted from 0.

#include "policies/simulate.hpp"
#include "schedule/moment.hpp"
#include "tests/generated_tables.hpp"
#include "tests/pairs.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Schedule {
    Trace trace;
    std::vector<Step> steps;
};

// The figures and whole steps of `entered` under the policy named.
Schedule schedule(Pairs const& entered, char const* policy)
{
    Schedule s;
    auto traced = simulate(table_of(entered), *parse_policy(policy), [&](Step const& step) {
        s.steps.push_back(step);
        return true;
    });
    s.trace = std::get<Trace>(std::move(traced));
    return s;
}

using Waiting = decltype(Moment::waiting);
using Finished = decltype(Moment::finished);

struct Expected {
    std::int64_t t;
    std::int64_t running;  // -1: none
    bool idle;
    Waiting waiting;  // (position, time left)
    Finished finished;
    std::optional<Finished> arriving{};  // checked where given
};

struct Case {
    char const* name;
    char const* policy;
    Pairs entered;
    std::vector<Expected> moments;
};

TEST(Moment, SmallSchedulesWorkedByHand)
{
    Case const cases[] = {
        // 0 runs a unit; 1 has arrived with 1 left, no more than 0's 2, and
        // runs to its end.  2 is next in the table and has not arrived: the
        // clock jumps to 10 while 0 waits with 2 left; then 2 runs, then 0.
        {"idle while one waits",
         "cpusched",
         {{0, 3}, {1, 1}, {10, 1}},
         {
             {0, 0, false, {}, {}},
             {1, 1, false, {{0, 2}}, {}},
             {2, -1, true, {{0, 2}}, {1}},
             {9, -1, true, {{0, 2}}, {1}},
             {10, 2, false, {{0, 2}}, {1}},
             {11, 0, false, {}, {1, 2}},
             {12, 0, false, {}, {1, 2}},
             {13, -1, false, {}, {0, 1, 2}},  // the makespan
             {20, -1, false, {}, {0, 1, 2}},
         }},
        // After 0's unit, 1 (3 left) is no more than 0 (3 left) and runs;
        // after 1's, 2 has not arrived, so the first row, 0, runs again:
        // 0 1 0 1 0 1 until 1 ends at 6 with 0 one unit short.  Then the
        // clock jumps to 2's arrival at 20, 2 runs, and 0 ends at 22.
        {"an alternation, then idle while one waits",
         "cpusched",
         {{0, 4}, {1, 3}, {20, 1}},
         {
             {0, 0, false, {}, {}},
             {1, 1, false, {{0, 3}}, {}},
             {2, 0, false, {{1, 2}}, {}},
             {3, 1, false, {{0, 2}}, {}},
             {4, 0, false, {{1, 1}}, {}},
             {5, 1, false, {{0, 1}}, {}},
             {6, -1, true, {{0, 1}}, {1}},
             {19, -1, true, {{0, 1}}, {1}},
             {20, 2, false, {{0, 1}}, {1}},
             {21, 0, false, {}, {1, 2}},
             {22, -1, false, {}, {0, 1, 2}},
         }},
        // 1 arrives at 1 with nothing to run; it finishes when its row is
        // reached, at 2, after 0 has ended.
        {"execution 0, waiting with nothing left",
         "cpusched",
         {{0, 2}, {1, 0}, {2, 1}},
         {
             {0, 0, false, {}, {}},
             {1, 0, false, {{1, 0}}, {}},
             {2, 2, false, {}, {0, 1}},
             {3, -1, false, {}, {0, 1, 2}},
         }},
        // 0 finishes at 0 without running; the processor stands idle
        // until 1 arrives, with no one waiting.
        {"execution 0 at time 0, idle with none waiting",
         "cpusched",
         {{0, 0}, {1, 2}},
         {
             {0, -1, true, {}, {0}},
             {1, 1, false, {}, {0}},
             {2, 1, false, {}, {0}},
             {3, -1, false, {}, {0, 1}},
         }},
        // 0 runs its quantum of 2; 1, arrived at 1, is then ahead of it in
        // the queue and runs 2; 0 ends with its last unit, then 1 with its.
        {"round robin, quantum 2",
         "rr:2",
         {{0, 3}, {1, 3}},
         {
             {0, 0, false, {}, {}},
             {1, 0, false, {{1, 3}}, {}},
             {2, 1, false, {{0, 1}}, {}},
             {3, 1, false, {{0, 1}}, {}},
             {4, 0, false, {{1, 1}}, {}},
             {5, 1, false, {}, {0}},
             {6, -1, false, {}, {0, 1}},
         }},
        // 0 and 1 take a unit each in turn; 2 arrives at 2 as 0 takes its
        // second unit, and joins the queue ahead of 1, which was put back
        // at 2: while 0 runs, 2 waits ahead of 1.  3 has not arrived until
        // 10.
        {"round robin's waiting in queue order",
         "rr:1",
         {{0, 3}, {1, 2}, {2, 2}, {10, 1}},
         {
             {1, 1, false, {{0, 2}}, {}, Finished{2, 3}},
             {2, 0, false, {{2, 2}, {1, 1}}, {}, Finished{3}},
             {3, 2, false, {{1, 1}, {0, 1}}, {}, Finished{3}},
             {4, 1, false, {{0, 1}, {2, 1}}, {}, Finished{3}},
             {10, 3, false, {}, {0, 1, 2}, Finished{}},
         }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const s = schedule(c.entered, c.policy);
        for (auto const& e : c.moments) {
            SCOPED_TRACE("at " + std::to_string(e.t));
            auto const moment = moment_at(s.trace, s.steps, e.t);
            EXPECT_EQ(moment.time, e.t);
            EXPECT_EQ(moment.running, e.running);
            EXPECT_EQ(moment.idle, e.idle);
            EXPECT_EQ(moment.waiting, e.waiting);
            EXPECT_EQ(moment.finished, e.finished);
            if (e.arriving) {
                EXPECT_EQ(moment.arriving, *e.arriving);
            }
        }
    }
}

// Why the unit from t began, under each policy, worked out by hand: who
// runs, the reason its policy gave, and who it takes turns with.
TEST(Moment, SaysWhyEachStepBeganUnderEveryPolicy)
{
    constexpr std::int64_t none = -1;
    struct Why_ {
        std::int64_t t, running;
        Why why;
        std::int64_t in_turn_with = none;
    };
    struct Reasons {
        char const* policy;
        std::optional<std::int32_t> switch_cost, boost;
        Pairs entered;
        std::vector<std::int32_t> priorities;
        std::vector<Why_> moments;
    };
    Reasons const cases[] = {
        // cpusched's rule: 1 and then 2 take over with 3 left, no more than
        // 0's 4; 2 keeps it to its end; 0 follows, and 1 takes over again.
        {"cpusched",
         {},
         {},
         {{0, 5}, {1, 3}, {2, 3}},
         {},
         {{0, 0, Why::arrived},
          {1, 1, Why::took_over},
          {2, 2, Why::took_over},
          {3, 2, Why::goes_on},
          {5, 0, Why::finished},
          {6, 1, Why::took_over}}},
        // After 1's unit the process after it has not arrived: back to 0,
        // and 1 takes over again: the two in turn from 0, each unit for its reason.
        {"cpusched",
         {},
         {},
         {{0, 3}, {1, 2}, {10, 1}},
         {},
         {{0, 0, Why::arrived, 1}, {2, 0, Why::first_again, 1}, {3, 1, Why::took_over, 0}, {4, none, Why::idle}}},
        {"srtf", {}, {}, {{0, 5}, {1, 2}}, {}, {{1, 1, Why::shorter}, {3, 0, Why::finished}}},
        {"preemptive-priority",
         {},
         {},
         {{0, 2}, {1, 6}, {3, 1}},
         {5, 1, 0},
         {{1, 1, Why::more_urgent}, {3, 2, Why::more_urgent}, {4, 1, Why::finished}}},
        {"fcfs", {}, {}, {{0, 1}, {5, 1}}, {}, {{0, 0, Why::arrived}, {1, none, Why::idle}, {5, 1, Why::arrived}}},
        {"sjf", {}, {}, {{0, 2}, {1, 5}, {1, 1}}, {}, {{2, 2, Why::finished}, {3, 1, Why::finished}}},
        {"rr:2",
         {},
         {},
         {{0, 3}, {1, 3}},
         {},
         {{2, 1, Why::quantum}, {3, 1, Why::goes_on}, {4, 0, Why::quantum}, {5, 1, Why::finished}}},
        // In turn a unit each: the last unit after the other's end.
        {"rr:1",
         {},
         {},
         {{0, 3}, {0, 3}},
         {},
         {{1, 1, Why::quantum, 0}, {4, 0, Why::quantum, 1}, {5, 1, Why::finished}}},
        // The switch says why its process was picked; the run after it, the switch.
        {"rr:2", 1, {}, {{0, 3}, {0, 3}}, {}, {{2, none, Why::quantum}, {3, 1, Why::switched}}},
        {"mlfq:1,2,4",
         {},
         {},
         {{0, 5}, {1, 2}, {2, 8}},
         {},
         {{1, 1, Why::dropped},
          {2, 2, Why::dropped},
          {3, 0, Why::dropped},
          {5, 1, Why::dropped},
          {6, 2, Why::finished},
          {8, 0, Why::dropped},
          {10, 2, Why::finished}}},
        {"mlfq:2,2", {}, {}, {{0, 5}, {3, 1}}, {}, {{2, 0, Why::goes_on}, {3, 1, Why::higher}, {4, 0, Why::finished}}},
        {"mlfq:1", {}, {}, {{0, 2}, {0, 1}}, {}, {{1, 1, Why::quantum, 0}, {2, 0, Why::finished}}},
        {"mlfq:2", {}, {}, {{0, 3}, {0, 1}}, {}, {{2, 1, Why::quantum}, {3, 0, Why::finished}}},
        // Each drops from level 1, then uses its quantum at the bottom: the
        // turns have no one reason, and the moment gives none.
        {"mlfq:1,1",
         {},
         {},
         {{0, 3}, {0, 3}},
         {},
         {{1, 1, Why::goes_on, 0}, {4, 0, Why::goes_on, 1}, {5, 1, Why::finished}}},
        // 1 arrives with the boost at 3 and comes first in level 1.
        {"mlfq:1,4", {}, 3, {{0, 6}, {3, 1}}, {}, {{1, 0, Why::goes_on}, {3, 1, Why::boosted}}},
        {"feedback:1",
         {},
         {},
         {{0, 5}, {1, 2}, {2, 8}},
         {},
         {{1, 1, Why::dropped},
          {2, 2, Why::dropped},
          {5, 2, Why::finished, 0},
          {6, 0, Why::dropped, 2},
          {11, 2, Why::finished}}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.policy) + " --switch " + std::to_string(c.switch_cost.value_or(0)) + " --boost " +
                     std::to_string(c.boost.value_or(0)) + "\n" + as_input(c.entered));
        auto policy = *parse_policy(c.policy);
        policy.switch_cost = c.switch_cost;
        policy.boost = c.boost;
        auto table = table_of(c.entered);
        table.PR = c.priorities;
        Schedule s;
        auto traced = simulate(table, policy, [&](Step const& step) {
            s.steps.push_back(step);
            return true;
        });
        s.trace = std::get<Trace>(std::move(traced));
        for (auto const& e : c.moments) {
            SCOPED_TRACE("at " + std::to_string(e.t));
            auto const moment = moment_at(s.trace, s.steps, e.t);
            EXPECT_EQ(moment.running, e.running);
            EXPECT_EQ(static_cast<int>(moment.why), static_cast<int>(e.why));
            EXPECT_EQ(moment.in_turn_with, e.in_turn_with);
        }
    }
}

}  // namespace
