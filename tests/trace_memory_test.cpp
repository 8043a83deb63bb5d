// cpusched-trace when memory runs out, under every policy: one line on
// standard error, "cpusched-trace: out of memory", and status 1, wherever
// it runs out.  The CSV and the summary are written once everything is
// counted, so nothing of them comes before the message; the timeline is
// written as it happens, so a beginning of it may, but nothing else.

#include "harness/run_program.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string const program = built_program(TRACE_PATH);
// Every policy, and whether it reads priorities: then it runs with
// --priorities, on input with a third number a process.
struct PolicyRun {
    char const* name;
    bool priorities;

    std::vector<std::string> args() const
    {
        if (priorities)
            return {"--priorities", "--policy", name};
        return {"--policy", name};
    }
};
PolicyRun const policies[] = {
    {"cpusched", false}, {"fcfs", false}, {"sjf", false},  {"srtf", false},    {"rr:1", false},
    {"rr:1000", false},  {"ljf", false},  {"hrrn", false}, {"priority", true}, {"preemptive-priority", true}};
std::string const message = "cpusched-trace: out of memory\n";

TEST(TraceMemory, ReportsRunningOutOfMemoryUnderEveryPolicy)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a limit on the address space (setrlimit)";
#endif
    if (under_address_sanitizer())
        GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
    std::string pairs = "3000000\n", triples = pairs;
    for (int i = 0; i < 3000000; ++i) {
        pairs += "0 0\n";
        triples += "0 0 0\n";
    }
    for (auto const& policy : policies) {
        SCOPED_TRACE(policy.name);
        auto run = run_program(
            program, {.input = policy.priorities ? triples : pairs, .args = policy.args(), .memory_limit = 60'000'000});
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, message);
        EXPECT_EQ(run.status, 1);
    }
}

// Processes enough that ordering and sharing the processor need memory of
// their own past the table's, with short execution times, so that round
// robin's timeline of a line a quantum stays short.  Read from a file, the
// table takes its memory at once and never more, so what comes after
// reading sets new peaks of its own.
std::string many_short_processes(bool with_priorities)
{
    std::mt19937 random(29);
    int const count = 20000;
    std::string input = std::to_string(count) + "\n";
    for (int i = 0; i < count; ++i)
        input += std::to_string(std::uniform_int_distribution<int>(0, 2 * count)(random)) + " " +
                 std::to_string(std::uniform_int_distribution<int>(0, 3)(random)) +
                 (with_priorities ? " " + std::to_string(std::uniform_int_distribution<int>(-9, 9)(random)) : "") +
                 "\n";
    return input;
}

// Below some limit on the address space the program cannot be started at
// all: exec fails, or the loader cannot map a library or make room for
// thread storage, and ends with status 127 (which the program itself never
// returns) before anything is written.
bool could_not_start(Run const& run) { return run.status == 127 && run.out.empty(); }

// A limit a little below the least at which the program starts, found in
// coarse steps.
std::int64_t just_too_little_to_start()
{
    std::int64_t const step = 65'536;
    std::int64_t limit = 3'000'000;
    while (limit < 40'000'000 && could_not_start(run_program(program, {.memory_limit = limit})))
        limit += step;
    return limit - step;
}

TEST(TraceMemory, EveryMemoryLimitGivesTheOutputOrTheMessage)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a limit on the address space (setrlimit)";
#endif
    if (under_address_sanitizer())
        GTEST_SKIP() << "AddressSanitizer needs more address space than the limits leave";
    // From a limit too low to start the program to ones that leave room
    // for everything: the program runs out while reading, then while
    // ordering and sharing the processor, then has room.  Past a few limits
    // in a row with room, a larger one only adds room.  Each sweep must see
    // both outcomes that count, or it has checked nothing.
    struct Format {
        char const* option;  // none: the timeline and the summary
        bool streams;        // written as it happens
    };
    // The summary alone is counted as the CSV is, and written after the
    // timeline as well.
    Format const formats[] = {{nullptr, true}, {"--csv", false}};
    ScratchDir dir;
    std::string const pairs = dir.file("pairs.txt"), triples = dir.file("triples.txt");
    write_file(pairs, many_short_processes(false));
    write_file(triples, many_short_processes(true));
    std::int64_t const lowest = just_too_little_to_start();
    for (auto const& policy : policies) {
        for (auto const& format : formats) {
            std::string const input = policy.priorities ? triples : pairs;
            std::vector<std::string> args = policy.args();
            if (format.option)
                args.push_back(format.option);
            SCOPED_TRACE(std::string(policy.name) + " " + (format.option ? format.option : "timeline"));
            auto const whole = run_program(program, {.stdin_path = input, .args = args});
            ASSERT_EQ(whole.status, 0);
            int outputs = 0, messages = 0, in_a_row = 0;
            for (std::int64_t limit = lowest; in_a_row < 8 && limit <= 40'000'000; limit += 16'384) {
                SCOPED_TRACE("limit " + std::to_string(limit));
                auto run = run_program(program, {.stdin_path = input, .args = args, .memory_limit = limit});
                if (could_not_start(run))
                    continue;
                if (run.status == 0) {
                    EXPECT_TRUE(run.out == whole.out)
                        << run.out.size() << " bytes written, not the whole output's " << whole.out.size();
                    ++outputs;
                    ++in_a_row;
                    continue;
                }
                in_a_row = 0;
                EXPECT_EQ(run.err, message);
                EXPECT_EQ(run.status, 1);
                if (format.streams)
                    EXPECT_TRUE(whole.out.starts_with(run.out)) << run.out.size() << " bytes written";
                else
                    EXPECT_TRUE(run.out.empty()) << run.out.size() << " bytes written";
                ++messages;
            }
            EXPECT_GT(outputs, 0) << "no limit left room for the output";
            EXPECT_GT(messages, 0) << "no limit ran out of memory after the program started";
        }
    }
}

}  // namespace
