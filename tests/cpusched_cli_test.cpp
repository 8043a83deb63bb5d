// cpusched as a user runs it: given standard input, the exact bytes on
// standard output and standard error, and the exit status.

#include "harness/run_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace {

std::string const program = built_program(CPUSCHED_PATH);
std::string const prompt = "Enter no of process:";
std::string const rule = std::string(75, '-') + "\n";
std::string const header = "|\tAT\t|\tET\t|\tWT\t|\tFT\t|\tTT\t\n";

// The table as the console gets it (with CR LF line ends on Windows).
std::string table(std::string const& rows) { return console_text(rule + header + rule + rows + rule); }

std::string const typical_table = table("|\t0\t|\t5\t|\t4\t|\t9\t|\t9\t\n"
                                        "|\t1\t|\t3\t|\t2\t|\t6\t|\t5\t\n"
                                        "|\t2\t|\t1\t|\t0\t|\t3\t|\t1\t\n");

TEST(Cpusched, TypicalRunPrintsTheTableAndIgnoresArguments)
{
    auto run = run_program(program, {.input = "3\n0 5\n1 3\n2 1\n", .args = {"ignored", "*"}});
    EXPECT_EQ(run.out, prompt + typical_table);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

TEST(Cpusched, CountOfZeroPrintsTheFrame)
{
    auto run = run_program(program, {.input = "0"});
    EXPECT_EQ(run.out, prompt + table(""));
    EXPECT_EQ(run.status, 0);
}

TEST(Cpusched, ReadsSignedNumbersBetweenWhiteSpaceAndNothingAfterTheLast)
{
    // Signs, any white space between numbers, rows listed in arrival
    // order, and text after the last needed number left alone.
    auto run = run_program(program, {.input = " +2\t\v5\r\n1\f\n+0 3 junk 1.5 -"});
    EXPECT_EQ(run.out, prompt + table("|\t0\t|\t3\t|\t0\t|\t3\t|\t3\t\n"
                                      "|\t5\t|\t1\t|\t0\t|\t6\t|\t1\t\n"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

TEST(Cpusched, ExtremeValuesAreExact)
{
    auto run = run_program(program, {.input = "3 0 2147483647 0 2147483647 -2147483648 0"});
    EXPECT_EQ(run.out, prompt + table("|\t-2147483648\t|\t0\t|\t2147483648\t|\t0\t|\t2147483648\t\n"
                                      "|\t0\t|\t2147483647\t|\t0\t|\t2147483647\t|\t2147483647\t\n"
                                      "|\t0\t|\t2147483647\t|\t2147483647\t|\t4294967294\t|\t4294967294\t\n"));
    EXPECT_EQ(run.status, 0);
}

TEST(Cpusched, RefusesBadInputWithOneLineAndNoTable)
{
    struct Case {
        char const* input;
        char const* error;
    };
    Case const cases[] = {
        {"", "input ended before the process count"},
        {"three", "process count: expected a whole number, got \"three\""},
        {"-2", "process count: must not be negative, got -2"},
        {"3 0 5", "input ended after 1 of 3 processes"},
        {"2 0 5 1", "input ended after 1 of 2 processes"},
        {"3\n0 5\n1 x\n", "process 2: execution time: expected a whole number, got \"x\""},
        {"1 1.5 2", "process 1: arrival time: expected a whole number, got \"1.5\""},
        {"1 - 2", "process 1: arrival time: expected a whole number, got \"-\""},
        {"1 +", "process 1: arrival time: expected a whole number, got \"+\""},
        {"1 2147483648 1", "process 1: arrival time: \"2147483648\" is out of range (-2147483648 to 2147483647)"},
        {"1 0 -2147483649", "process 1: execution time: \"-2147483649\" is out of range (-2147483648 to 2147483647)"},
        {"1 0 123456789012345678901234567890",
         "process 1: execution time: \"123456789012345678901234...\" is out of range (-2147483648 to 2147483647)"},
        {"1 0 123456789012345678901234", "process 1: execution time: \"123456789012345678901234\" is out of range "
                                         "(-2147483648 to 2147483647)"},
        {"1 abcdefghijklmnopqrstuvwx", "process 1: arrival time: expected a whole number, got "
                                       "\"abcdefghijklmnopqrstuvwx\""},
        {"1 abcdefghijklmnopqrstuvwxy", "process 1: arrival time: expected a whole number, got "
                                        "\"abcdefghijklmnopqrstuvwx...\""},
        {"1 0 -1", "process 1: execution time: must not be negative, got -1"},
        {"3 0 5 1 -4 2 1", "process 2: execution time: must not be negative, got -4"},
        {"1 \x1b[2J\xff", "process 1: arrival time: expected a whole number, got \"\\x1b[2J\\xff\""},
        {"1 \"0\\", "process 1: arrival time: expected a whole number, got \"\\\"0\\\\\""},
        {"1", "input ended after 0 of 1 process"},
        // A huge count takes memory only as pairs really arrive.
        {"2147483647 0 1 2 3", "input ended after 2 of 2147483647 processes"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.input);
        auto run = run_program(program, {.input = c.input});
        EXPECT_EQ(run.out, prompt);
        EXPECT_EQ(run.err, console_text(std::string("cpusched: ") + c.error + "\n"));
        EXPECT_EQ(run.status, 1);
    }

    // A number is a whole token up to white space or the end of input:
    // glued to anything, it is refused whole, under the field it stands in,
    // with more input after it and as the last number.
    struct Glued {
        std::string token, quoted;
    };
    Glued const glued[] = {
        {"1e3", "\"1e3\""},
        {"1.5", "\"1.5\""},
        {"3x", "\"3x\""},
        {"-", "\"-\""},
        {"+", "\"+\""},
        {"--3", "\"--3\""},
        {std::string{'1', '\0', '3'}, "\"1\\x003\""},
    };
    for (auto const& g : glued) {
        std::pair<std::string, std::string> const placed[] = {
            {"2\n" + g.token + " 5\n1 1\n", "process 1: arrival time"},
            {"1\n0 " + g.token, "process 1: execution time"},
        };
        for (auto const& [input, field] : placed) {
            SCOPED_TRACE(input);
            auto run = run_program(program, {.input = input});
            EXPECT_EQ(run.out, prompt);
            EXPECT_EQ(run.err,
                      console_text("cpusched: " + field + ": expected a whole number, got " + g.quoted + "\n"));
            EXPECT_EQ(run.status, 1);
        }
    }
}

TEST(Cpusched, CtrlZEndsTheInputOnlyOnWindows)
{
    // Windows reads standard input in text mode, where a Ctrl-Z (0x1A)
    // ends the text; elsewhere it is a byte like any other.
    auto early = run_program(program, {.input = "3\n0 5\n\x1a"
                                                "1 3\n2 1\n"});
#ifdef _WIN32
    EXPECT_EQ(early.err, console_text("cpusched: input ended after 1 of 3 processes\n"));
#else
    EXPECT_EQ(early.err, "cpusched: process 2: arrival time: expected a whole number, got \"\\x1a1\"\n");
#endif
    EXPECT_EQ(early.status, 1);
    auto after = run_program(program, {.input = "3\r\n0 5\r\n1 3\r\n2 1\r\n\x1a"});
    EXPECT_EQ(after.out, prompt + typical_table);
    EXPECT_EQ(after.status, 0);
}

TEST(Cpusched, ReadsARegularFileAsItReadsAPipe)
{
    // A regular file is measured to size the table at once; the tables and
    // the refusals must not change, nor may a huge count take memory.
    std::string many = "3000\n";
    for (int i = 0; i < 3000; ++i)
        many += std::to_string(i * 7919 % 500) + " " + std::to_string(i % 13) + "\n";
    ScratchDir dir;
    for (std::string const& input : {many, std::string("2147483647 0 1 2 3")}) {
        write_file(dir.file("input.txt"), input);
        auto from_file = run_program(program, {.stdin_path = dir.file("input.txt")});
        auto from_pipe = run_program(program, {.input = input});
        EXPECT_EQ(from_file.out, from_pipe.out);
        EXPECT_EQ(from_file.err, from_pipe.err);
        EXPECT_EQ(from_file.status, from_pipe.status);
    }
}

TEST(Cpusched, HugePagesChangeNoByte)
{
#ifndef __linux__
    GTEST_SKIP() << "huge pages are asked for on Linux only";
#endif
    // Columns of several huge pages each, read from a file (whose size
    // sets the room at once) and from a pipe (where the room grows), with
    // groups of equal arrivals that rotate.
    std::string many = "1500000\n";
    for (std::uint64_t i = 0; i < 1500000; ++i)
        many += std::to_string(i * 7919 % 3000000) + " " + std::to_string(i * 104729 % 1000) + "\n";
    ScratchDir dir;
    write_file(dir.file("input.txt"), many);
    auto const with = run_program(program, {.stdin_path = dir.file("input.txt")});
    ASSERT_EQ(with.status, 0) << with.err;
    EXPECT_EQ(std::count(with.out.begin(), with.out.end(), '\n'), 1500000 + 4);  // every row and the frame
    for (RunOptions const& options : {RunOptions{.stdin_path = dir.file("input.txt"), .huge_pages_off = true},
                                      RunOptions{.input = many, .huge_pages_off = true}}) {
        auto const without = run_program(program, options);
        EXPECT_EQ(without.not_started, "");
        EXPECT_EQ(without.status, 0) << without.err;
        EXPECT_TRUE(without.out == with.out) << "the tables differ";
    }
}

TEST(Cpusched, LeavesTheRestOfAFileToTheNextReader)
{
    struct Case {
        char const* name;
        std::string input, rest;
    };
    // Past one block of input, so that the rest was read ahead.
    std::string many = "20000\r\n";
    for (int i = 0; i < 20000; ++i)
        many += "0 1\r\n";
    Case const cases[] = {
        {"the rest of the line and more", "2 0 5\n1 3 rest\nnext line\n", " rest\nnext line\n"},
        {"CR LF line ends", "1\r\n0 5\r\nnext\r\n", "\r\nnext\r\n"},
        {"after a block's worth", many + "tail\r\n", "\r\ntail\r\n"},
        {"after a refused number", "2 0 5 x y", " y"},
        {"after a number glued to text", "1 0 5x y", " y"},
        {"nothing left", "1 0 5", ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        write_file(dir.file("input.txt"), c.input);
        auto run = run_program(program, {.stdin_path = dir.file("input.txt")});
        EXPECT_EQ(run.stdin_rest, c.rest);
    }
}

TEST(Cpusched, ReportsFailuresOfItsStandardStreams)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs /dev/full and a directory as standard input";
#else
    auto full = run_program(program, {.input = "3\n0 5\n1 3\n2 1\n", .stdout_path = "/dev/full"});
    EXPECT_EQ(full.err, "cpusched: standard output: No space left on device\n");
    EXPECT_EQ(full.status, 1);

    auto directory = run_program(program, {.stdin_path = "/"});
    EXPECT_EQ(directory.out, prompt);
    EXPECT_EQ(directory.err, "cpusched: standard input: Is a directory\n");
    EXPECT_EQ(directory.status, 1);
#endif
}

TEST(Cpusched, ReportsRunningOutOfMemory)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a limit on the address space (setrlimit)";
#endif
    if (under_address_sanitizer())
        GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
    std::string input = "3000000\n";
    for (int i = 0; i < 3000000; ++i)
        input += "0 0\n";
    auto run = run_program(program, {.input = input, .memory_limit = 60'000'000});
    EXPECT_EQ(run.out, prompt);
    EXPECT_EQ(run.err, "cpusched: out of memory\n");
    EXPECT_EQ(run.status, 1);
}

TEST(Cpusched, EveryMemoryLimitGivesTheTableOrTheMessage)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a limit on the address space (setrlimit)";
#endif
    if (under_address_sanitizer())
        GTEST_SKIP() << "AddressSanitizer needs more address space than the limits leave";
    // Near the least memory the program can start with, running out may
    // hit the runtime's own allocations (once, the one that makes room for
    // thrown exceptions).  Below some limit the program cannot be started
    // at all: exec fails, or the loader cannot map a shared library or
    // make room for thread storage, and ends with status 127 (which the
    // program itself never returns) before the program prints anything.
    // Such a limit has checked nothing; the sweep must see both outcomes
    // that count.
    int tables = 0, messages = 0;
    for (std::int64_t limit = 3'000'000; limit <= 10'000'000; limit += 16'384) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        auto run = run_program(program, {.input = "3 0 5 1 3 2 1\n", .memory_limit = limit});
        if (run.status == 127 && run.out.empty())
            continue;
        if (run.status == 0) {
            EXPECT_EQ(run.out, prompt + typical_table);
            ++tables;
        } else {
            EXPECT_EQ(run.err, "cpusched: out of memory\n");
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out.find(rule), std::string::npos);  // no half table
            ++messages;
        }
    }
    EXPECT_GT(tables, 0) << "no limit left room for the table";
    EXPECT_GT(messages, 0) << "no limit ran out of memory after the program started";
}

TEST(Cpusched, AnswersWithoutEndOfInput)
{
    // Like a user at a console: the input stays open after the last number.
    Session session(program);
    EXPECT_EQ(session.read(prompt.size()), prompt);  // shown before any input
    session.write("3\n0 5\n1 3\n2 1\n");
    EXPECT_EQ(session.read(typical_table.size()), typical_table);
    EXPECT_EQ(session.finish(), 0);
}

}  // namespace
