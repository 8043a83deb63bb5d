// Random process sets from a key: the text pinned for a few requests, so
// that any change to their arithmetic shows; every value within its range
// and read back by cpusched's reader; and the requests that are refused.

#include "generate/random_set.hpp"
#include "table/read_table.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <variant>

namespace {

// Each call advances state in place and returns the next value, so three calls from one starting
// state must give these three values in this order.
TEST(RandomSet, DrawsThePublishedSplitmix64Sequence)
{
    std::uint64_t state = 0;
    EXPECT_EQ(splitmix64(state), 0xE220A8397B1DCDAFu);
    EXPECT_EQ(splitmix64(state), 0x6E789E6AA1B965F4u);
    EXPECT_EQ(splitmix64(state), 0x06C45D188009454Fu);
}

// Any change to how a key becomes numbers, or to the layout, breaks the exact text: the count on
// its own line, then one line per process with arrival, execution and, when asked, priority last.
TEST(RandomSet, GivesThePinnedTextForAKey)
{
    // Worked out apart from the project's code, from the definition in the
    // header.
    struct Case {
        char const* name;
        RandomSetRequest request;
        std::string text;
    };
    Case const cases[] = {
        {"pairs",
         {.count = 5, .arrival_low = -3, .arrival_high = 10, .execution_high = 7, .key = 42},
         "5\n2 3\n-3 4\n3 6\n6 4\n10 6\n"},
        {"with priorities",
         {.count = 5,
          .arrival_low = -3,
          .arrival_high = 10,
          .execution_high = 7,
          .priority = std::pair{-2, 2},
          .key = 42},
         "5\n2 3 1\n-1 2 0\n6 4 -2\n9 7 -1\n5 7 -1\n"},
        {"the widest ranges",
         {.count = 3,
          .arrival_low = INT32_MIN,
          .arrival_high = INT32_MAX,
          .execution_high = INT32_MAX,
          .priority = std::pair{INT32_MIN, INT32_MAX},
          .key = 0},
         "3\n-81932881 565798388 607567\n-229867028 1369994395 -193027350\n"
         "-1622854943 1226222396 -1043756349\n"},
        {"no processes", {.key = 7}, "0\n"},
        {"bursts",
         {.count = 4,
          .arrival_high = 9,
          .execution_low = 1,
          .execution_high = 5,
          .key = 42,
          .bursts = BurstRanges{.count_low = 1, .count_high = 3, .io_low = 0, .io_high = 4}},
         "4\n3 2 4 4 1\n2 2 4 0 5\n7 2 4 0 2\n0 3 2 2 4 2 2\n"},
        {"bursts with priorities",
         {.count = 3,
          .arrival_high = 9,
          .execution_high = 5,
          .priority = std::pair{-1, 1},
          .key = 9,
          .bursts = BurstRanges{.count_low = 2, .count_high = 2, .io_low = 1, .io_high = 1}},
         "3\n8 2 0 1 5 -1\n8 2 1 1 4 -1\n1 2 5 1 5 -1\n"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const text = random_set_text(c.request);
        // On a refusal the Error's message is shown instead, and the exact-text check is skipped.
        ASSERT_TRUE(std::holds_alternative<std::string>(text)) << std::get<Error>(text).message;
        EXPECT_EQ(std::get<std::string>(text), c.text);
    }
}

TEST(RandomSet, KeepsEveryValueInItsRangeAndReadsBackAsWritten)
{
    // A fixed seed makes every request, and so any failure, repeat from run to run.
    std::mt19937 random(77);
    // Two draws put in order always give a valid range, of a single value when they match, which
    // the generator must accept.
    auto const range = [&](std::int32_t least, std::int32_t most) {
        std::uniform_int_distribution<std::int32_t> value(least, most);
        std::int32_t const a = value(random), b = value(random);
        return std::pair{std::min(a, b), std::max(a, b)};
    };
    for (std::uint64_t key = 0; key < 300; ++key) {
        bool const wide = key % 3 == 0;  // else narrow, so that both ends come up
        // Wide ranges can span up to the whole int32 range; narrow ones have at most seven values,
        // so 200 or more processes should reach both ends.
        auto const arrival = wide ? range(INT32_MIN, INT32_MAX) : range(-3, 3);
        auto const execution = wide ? range(0, INT32_MAX) : range(0, 3);
        // The remainder by 400 allows a count of zero; priorities are asked for on odd keys only.
        RandomSetRequest const request{.count = static_cast<std::uint32_t>(random() % 400),
                                       .arrival_low = arrival.first,
                                       .arrival_high = arrival.second,
                                       .execution_low = execution.first,
                                       .execution_high = execution.second,
                                       .priority = key % 2 ? std::optional(range(-5, 5)) : std::nullopt,
                                       .key = key * 0x1234567u};
        SCOPED_TRACE("key " + std::to_string(request.key));
        auto const made = random_set_text(request);
        ASSERT_TRUE(std::holds_alternative<std::string>(made));
        auto const& text = std::get<std::string>(made);
        std::size_t rest = 0;
        // The priority column is read only when the request asked for one, matching the layout
        // written; rest receives how far the reader got.
        auto const read = read_process_table(text, &rest, Fields{.priority = request.priority.has_value()});
        ASSERT_TRUE(std::holds_alternative<ProcessTable>(read)) << std::get<Error>(read).message;
        auto const& table = std::get<ProcessTable>(read);
        ASSERT_EQ(table.size(), request.count);
        // The numbers read, written back as the text lays them out, are
        // the text: nothing else in it, nothing left unread.
        std::string written = std::to_string(table.size()) + "\n";
        // Per field (arrival, execution, priority): whether some process took the range's lowest
        // or highest value.
        bool lowest[3] = {}, highest[3] = {};
        for (std::size_t p = 0; p < table.size(); ++p) {
            // Without priorities the third field is checked as 0 against the range 0 to 0, so it
            // always passes and sets both flags.
            std::pair<std::int32_t, std::int32_t> const ranges[] = {arrival, execution,
                                                                    request.priority.value_or(std::pair{0, 0})};
            std::int32_t const values[] = {table.AT[p], table.ET[p], request.priority ? table.PR[p] : 0};
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(values[k], ranges[k].first);
                EXPECT_LE(values[k], ranges[k].second);
                lowest[k] = lowest[k] || values[k] == ranges[k].first;
                highest[k] = highest[k] || values[k] == ranges[k].second;
            }
            written += std::to_string(values[0]);
            written += ' ';
            written += std::to_string(values[1]);
            if (request.priority) {
                written += ' ';
                written += std::to_string(values[2]);
            }
            written += '\n';
        }
        // Rewriting the values read in the expected layout must reproduce the text byte for byte,
        // so no stray token, sign or spacing can pass behind a successful read.
        EXPECT_EQ(written, text);
        EXPECT_EQ(rest + 1, text.size());  // all but the last line's end read
        // Only narrow ranges with many processes are expected to reach both ends; the priority
        // flags are checked only when priorities were asked for.
        if (!wide && request.count >= 200)
            for (int k = 0; k < (request.priority ? 3 : 2); ++k) {
                EXPECT_TRUE(lowest[k]) << "field " << k;
                EXPECT_TRUE(highest[k]) << "field " << k;
            }
    }
}

TEST(RandomSet, MakesBurstsInTheirRangesThatReadBack)
{
    for (std::uint64_t key = 0; key < 50; ++key) {
        RandomSetRequest const request{.count = 100,
                                       .arrival_low = -5,
                                       .arrival_high = 50,
                                       .execution_low = 0,
                                       .execution_high = 3,
                                       .priority = key % 2 ? std::optional(std::pair{-2, 2}) : std::nullopt,
                                       .key = key,
                                       .bursts =
                                           BurstRanges{.count_low = 1, .count_high = 4, .io_low = 0, .io_high = 6}};
        SCOPED_TRACE("key " + std::to_string(key));
        auto const text = std::get<std::string>(random_set_text(request));
        auto const read =
            read_process_table(text, nullptr, Fields{.priority = request.priority.has_value(), .bursts = true});
        ASSERT_TRUE(std::holds_alternative<ProcessTable>(read)) << std::get<Error>(read).message;
        auto const& table = std::get<ProcessTable>(read);
        ASSERT_EQ(table.size(), request.count);
        for (std::size_t p = 0; p < table.size(); ++p) {
            // BS holds offsets into bursts: process p's bursts run from BS[p] up to BS[p + 1], so
            // BS has one more entry than there are processes.
            auto const length = table.BS[p + 1] - table.BS[p];
            // CPU and I/O bursts alternate with CPU at both ends, so n CPU bursts give 2n - 1
            // entries: 1 to 4 bursts give an odd length from 1 to 7.
            EXPECT_EQ(length % 2, 1);
            EXPECT_GE(length, 1);
            EXPECT_LE(length, 7);  // 4 CPU bursts, 3 I/O bursts
            for (auto k = table.BS[p]; k < table.BS[p + 1]; ++k) {
                // Even offsets are CPU bursts, bounded by the execution range 0 to 3; odd offsets
                // are I/O bursts, bounded by 0 to 6.
                bool const cpu = (k - table.BS[p]) % 2 == 0;
                EXPECT_GE(table.bursts[static_cast<std::size_t>(k)], 0);
                EXPECT_LE(table.bursts[static_cast<std::size_t>(k)], cpu ? 3 : 6);
            }
        }
    }
}

// Each refused request goes through random_set_refusal, write_random_set and random_set_text,
// which must give the same message; accepted ones are only checked for no refusal, so the largest
// sets are never generated.
TEST(RandomSet, RefusesEmptyRangesNegativeTimesAndTooManyProcesses)
{
    struct Case {
        RandomSetRequest request;
        char const* error;  // nothing: made
    };
    // Limits sit at their edges: random_set_limit + 1 is refused and random_set_limit accepted;
    // with bursts the bound is processes times the most CPU bursts, so 2,000,001 × 5 = 10,000,005
    // is refused while 2,000,000 × 5 = 10,000,000 passes. With bursts the execution range is
    // reported as CPU bursts, and the last case accepts single-value ranges.
    Case const cases[] = {
        {{.count = 1, .arrival_low = 5, .arrival_high = 3}, "arrival times: 5 to 3 is an empty range"},
        {{.count = 1, .execution_low = -1, .execution_high = 3}, "execution times: must not be negative, got -1"},
        {{.count = 1, .execution_low = 4, .execution_high = 3}, "execution times: 4 to 3 is an empty range"},
        {{.count = 1, .priority = std::pair{1, 0}}, "priorities: 1 to 0 is an empty range"},
        {{.count = random_set_limit + 1}, "process count: 10000001 is more than 10000000"},
        {{.count = UINT32_MAX}, "process count: 4294967295 is more than 10000000"},
        {{.count = random_set_limit}, nullptr},
        {{.count = 1, .execution_low = -1, .bursts = BurstRanges{}}, "CPU bursts: must not be negative, got -1"},
        {{.count = 1, .bursts = BurstRanges{.count_low = 0}}, "burst counts: must be at least 1, got 0"},
        {{.count = 1, .bursts = BurstRanges{.count_low = 3, .count_high = 2}},
         "burst counts: 3 to 2 is an empty range"},
        {{.count = 1, .bursts = BurstRanges{.io_low = -1}}, "I/O bursts: must not be negative, got -1"},
        {{.count = 1, .bursts = BurstRanges{.io_low = 2, .io_high = 1}}, "I/O bursts: 2 to 1 is an empty range"},
        {{.count = 2'000'001, .bursts = BurstRanges{.count_high = 5}},
         "bursts: 2000001 processes of up to 5 CPU bursts each may be more than 10000000 in all"},
        {{.count = 1, .bursts = BurstRanges{.count_high = INT32_MAX}},
         "bursts: 1 process of up to 2147483647 CPU bursts each may be more than 10000000 in all"},
        {{.count = 2'000'000, .bursts = BurstRanges{.count_high = 5}}, nullptr},
        {{.count = 1, .arrival_low = 3, .arrival_high = 3, .execution_low = 0, .priority = std::pair{-1, -1}}, nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.error ? c.error : "made");
        auto const refusal = random_set_refusal(c.request);
        if (!c.error) {
            EXPECT_FALSE(refusal) << refusal->message;
            continue;
        }
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->message, c.error);
        std::string text;
        // Output writes into text; flushing before the check means anything the writer had held
        // back would show, so an empty string means nothing was written.
        Output out(text);
        auto const written = write_random_set(c.request, out);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->message, c.error);
        out.flush();
        EXPECT_EQ(text, "");  // nothing written
        auto const made = random_set_text(c.request);
        ASSERT_TRUE(std::holds_alternative<Error>(made));
        EXPECT_EQ(std::get<Error>(made).message, c.error);
    }
}

}  // namespace
