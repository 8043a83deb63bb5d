// Reading processes that alternate CPU and I/O bursts: each an arrival
// time, a burst count B and its bursts c1 i1 c2 ... cB, a priority last
// where asked for.

#include "table/read_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

// Checks that read_process_table, when asked for bursts, reads each process as an arrival, a burst
// count and that many bursts into one flat bursts column. BS holds each process's offset into that
// column, ET holds its first CPU burst, and PR is filled only when a priority is also asked for.
// Malformed input must come back as an Error whose message names the process and the field.
TEST(ReadBursts, ReadsEachProcessBurstsInOneColumn)
{
    // Process 1 has three bursts (5 2 3), process 2 has one (2) and process 3 has one (8), so BS
    // is 0, 3, 4, 5. Process i's bursts run from BS[i] up to BS[i+1], which is why BS holds one
    // entry more than there are processes.
    auto const read = read_process_table("3\n0 2 5 2 3\n1 1 2\n2 1 8\n", nullptr, Fields{.bursts = true});
    ASSERT_TRUE(std::holds_alternative<ProcessTable>(read)) << std::get<Error>(read).message;
    auto const& table = std::get<ProcessTable>(read);
    EXPECT_EQ(table.AT, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(table.ET, (std::vector<std::int32_t>{5, 2, 8}));  // the first CPU bursts
    EXPECT_EQ(table.bursts, (std::vector<std::int32_t>{5, 2, 3, 2, 8}));
    EXPECT_EQ(table.BS, (std::vector<std::int64_t>{0, 3, 4, 5}));
    EXPECT_TRUE(table.PR.empty());

    // The trailing "tail" does not cause an error, so text after the promised processes is left
    // unread.
    auto const with_priorities =
        read_process_table("2\n0 2 1 0 4 7\n1 1 0 -3 tail", nullptr, Fields{.priority = true, .bursts = true});
    ASSERT_TRUE(std::holds_alternative<ProcessTable>(with_priorities));
    auto const& both = std::get<ProcessTable>(with_priorities);
    // Bursts of 0 are accepted here, because only negative bursts and counts below 1 are refused.
    EXPECT_EQ(both.bursts, (std::vector<std::int32_t>{1, 0, 4, 0}));
    EXPECT_EQ(both.BS, (std::vector<std::int64_t>{0, 3, 4}));
    EXPECT_EQ(both.PR, (std::vector<std::int32_t>{7, -3}));

    // One burst each is the plain set.
    auto const one = std::get<ProcessTable>(read_process_table("2\n4 1 3\n0 1 0\n", nullptr, Fields{.bursts = true}));
    // With one burst per process, the burst form gives the same AT and ET as the plain form of
    // arrival and execution.
    auto const plain = std::get<ProcessTable>(read_process_table("2\n4 3\n0 0\n"));
    EXPECT_EQ(one.AT, plain.AT);
    EXPECT_EQ(one.ET, plain.ET);
}

TEST(ReadBursts, RefusesWhatIsNoBurstNamingTheProcessAndTheField)
{
    struct Case {
        std::string input;
        bool priority;
        std::string message;
    };
    // Process and burst numbers in the messages count from 1. When input ends early, the message
    // counts only whole processes read, uses the singular for one process and lists a priority
    // only when one was asked for.
    std::vector<Case> const cases{
        {"1\n0 0 5\n", false, "process 1: burst count: must be at least 1, got 0"},
        {"1\n0 -2 5\n", false, "process 1: burst count: must be at least 1, got -2"},
        {"2\n0 1 5\n1 2 3 x 4\n", false, "process 2: burst 2: expected a whole number, got \"x\""},
        {"1\n0 2 3 -1 4\n", false, "process 1: burst 2: must not be negative, got -1"},
        {"1\n0 2 3 1 99999999999\n", false,
         "process 1: burst 3: \"99999999999\" is out of range (-2147483648 to 2147483647)"},
        {"1\n0 x\n", false, "process 1: burst count: expected a whole number, got \"x\""},
        {"2\n0 1 5\n1 2 3", false,
         "input ended after 1 of 2 processes, each an arrival time, a burst count and its bursts"},
        {"1\n0 1 5", true,
         "input ended after 0 of 1 process, each an arrival time, a burst count, its bursts and a priority"},
        {"1\n0 1 5 1e3", true, "process 1: priority: expected a whole number, got \"1e3\""},
    };
    for (auto const& [input, priority, message] : cases) {
        // Each case's input is shown with any failure, so the case that failed can be told apart.
        SCOPED_TRACE(input);
        auto const read = read_process_table(input, nullptr, Fields{.priority = priority, .bursts = true});
        ASSERT_TRUE(std::holds_alternative<Error>(read));
        EXPECT_EQ(std::get<Error>(read).message, message);
    }
}

}  // namespace
