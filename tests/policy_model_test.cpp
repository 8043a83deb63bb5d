// Every textbook policy against its rules followed unit by unit, on many
// generated tables: the timeline whole and, expanded, the units the rules
// run; every CSV column; and round robin counted without its quanta
// agreeing with round robin listed quantum by quantum.

#include "generated_tables.hpp"
#include "pairs.hpp"
#include "policy_check.hpp"
#include "trace.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

TEST(PolicyModel, EveryPolicyFollowsItsRulesUnitByUnit)
{
    for (char const* name : {"fcfs", "sjf", "srtf", "rr:1", "rr:2", "rr:3", "rr:7"}) {
        SCOPED_TRACE(name);
        auto const policy = *parse_policy(name);
        expect_no_problem_on_generated_tables(
            [&](Pairs const& entered) { return policy_disagreement(table_of(entered), policy); });
    }
}

TEST(PolicyModel, RoundRobinCountedAgreesWithListedOnLongTimes)
{
    // Where the unit-by-unit rules would take too long: long execution
    // times, queues of many members, quanta that rarely divide the times;
    // and, last, queues of thousands still growing while members end.
    std::mt19937 random(23);
    for (int c = 0; c < 66; ++c) {
        bool const crowded = c >= 60;
        int const count = crowded ? 3000 : std::uniform_int_distribution<int>(1, 120)(random);
        int const spread = crowded ? 30000 : std::uniform_int_distribution<int>(0, 3)(random) * 20000;
        int const longest = crowded || std::uniform_int_distribution<int>(1, 3)(random) == 1 ? 40 : 6000;
        Pairs entered;
        for (int i = 0; i < count; ++i)
            entered.emplace_back(std::uniform_int_distribution<std::int32_t>(-5, spread)(random),
                                 std::uniform_int_distribution<std::int32_t>(0, longest)(random));
        for (std::int32_t quantum : {1, 2, 37, 1000}) {
            SCOPED_TRACE("case " + std::to_string(c) + ", rr:" + std::to_string(quantum) + "\n" + as_input(entered));
            Policy const policy{Policy::Kind::rr, quantum};
            auto const listed = simulate(table_of(entered), policy, [](Step const&) { return true; });
            auto const counted = simulate(table_of(entered), policy, nullptr);
            auto const& a = std::get<Trace>(listed);
            auto const& b = std::get<Trace>(counted);
            ASSERT_EQ(a.table.FT, b.table.FT);
            ASSERT_EQ(a.first_run, b.first_run);
            ASSERT_EQ(a.runs, b.runs);
            ASSERT_EQ(a.dispatches, b.dispatches);
            ASSERT_EQ(a.idle, b.idle);
        }
    }
}

}  // namespace
