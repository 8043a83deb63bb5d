// cpusched as a user runs it: given standard input, the exact bytes on
// standard output and standard error, and the exit status.

#include "run_program.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string const program = CPUSCHED_PATH;
std::string const prompt = "Enter no of process:";
std::string const rule = std::string(75, '-') + "\n";
std::string const header = "|\tAT\t|\tET\t|\tWT\t|\tFT\t|\tTT\t\n";

std::string table(std::string const& rows) { return rule + header + rule + rows + rule; }

std::string const typical_table = table("|\t0\t|\t5\t|\t4\t|\t9\t|\t9\t\n"
                                        "|\t1\t|\t3\t|\t2\t|\t6\t|\t5\t\n"
                                        "|\t2\t|\t1\t|\t0\t|\t3\t|\t1\t\n");

TEST(Cpusched, TypicalRunPrintsTheTableAndIgnoresArguments)
{
    auto run = run_program(program, "3\n0 5\n1 3\n2 1\n", {}, {"ignored", "*"});
    EXPECT_EQ(run.out, prompt + typical_table);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

TEST(Cpusched, CountOfZeroPrintsTheFrame)
{
    auto run = run_program(program, "0");
    EXPECT_EQ(run.out, prompt + table(""));
    EXPECT_EQ(run.status, 0);
}

TEST(Cpusched, ReadsNumbersAsScanfDoesAndNothingAfterTheLast)
{
    // Signs, any white space between numbers, rows listed in arrival
    // order, and text after the last needed number left alone.
    auto run = run_program(program, " +2\t\v5\r\n1\n\n+0 3 junk 1.5 -");
    EXPECT_EQ(run.out, prompt + table("|\t0\t|\t3\t|\t0\t|\t3\t|\t3\t\n"
                                      "|\t5\t|\t1\t|\t0\t|\t6\t|\t1\t\n"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

TEST(Cpusched, ExtremeValuesAreExact)
{
    auto run = run_program(program, "3 0 2147483647 0 2147483647 -2147483648 0");
    EXPECT_EQ(run.out,
              prompt + table("|\t-2147483648\t|\t0\t|\t2147483648\t|\t0\t|\t2147483648\t\n"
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
        {"1 1.5 2", "process 1: execution time: expected a whole number, got \".5\""},
        {"1 - 2", "process 1: arrival time: expected a whole number, got \"-\""},
        {"1 +", "process 1: arrival time: expected a whole number, got \"+\""},
        {"1 2147483648 1", "process 1: arrival time: \"2147483648\" is out of range (-2147483648 to 2147483647)"},
        {"1 0 -2147483649", "process 1: execution time: \"-2147483649\" is out of range (-2147483648 to 2147483647)"},
        {"1 0 123456789012345678901234567890",
         "process 1: execution time: \"123456789012345678901234...\" is out of range (-2147483648 to 2147483647)"},
        {"1 0 -1", "process 1: execution time: must not be negative, got -1"},
        {"1 \x1b[2J\xff", "process 1: arrival time: expected a whole number, got \"\\x1b[2J\\xff\""},
        // A huge count takes memory only as pairs really arrive.
        {"2147483647 0 1 2 3", "input ended after 2 of 2147483647 processes"},
    };
    for (auto const& c : cases) {
        auto run = run_program(program, c.input);
        EXPECT_EQ(run.out, prompt) << c.input;
        EXPECT_EQ(run.err, std::string("cpusched: ") + c.error + "\n") << c.input;
        EXPECT_EQ(run.status, 1) << c.input;
    }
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
        auto from_file = run_program("/bin/sh", "", dir.path(), {"-c", "exec \"$0\" < input.txt", program});
        auto from_pipe = run_program(program, input);
        EXPECT_EQ(from_file.out, from_pipe.out);
        EXPECT_EQ(from_file.err, from_pipe.err);
        EXPECT_EQ(from_file.status, from_pipe.status);
    }
}

TEST(Cpusched, ReportsFailuresOfItsStandardStreams)
{
    auto full = run_program(program, "3\n0 5\n1 3\n2 1\n", {}, {}, "/dev/full");
    EXPECT_EQ(full.err, "cpusched: standard output: No space left on device\n");
    EXPECT_EQ(full.status, 1);

    auto directory = run_program("/bin/sh", "", {}, {"-c", "exec \"$0\" < /", program});
    EXPECT_EQ(directory.out, prompt);
    EXPECT_EQ(directory.err, "cpusched: standard input: Is a directory\n");
    EXPECT_EQ(directory.status, 1);
}

TEST(Cpusched, ReportsRunningOutOfMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
#endif
    std::string input = "3000000\n";
    for (int i = 0; i < 3000000; ++i)
        input += "0 0\n";
    auto run = run_program("/bin/sh", input, {}, {"-c", "ulimit -v 60000 && exec \"$0\"", program});
    EXPECT_EQ(run.out, prompt);
    EXPECT_EQ(run.err, "cpusched: out of memory\n");
    EXPECT_EQ(run.status, 1);
}

// Reads from `fd` until `expected` bytes have come or nothing more comes
// within a generous grace period (a hang guard, not a speed check).
std::string read_until(int fd, std::size_t expected)
{
    std::string got;
    while (got.size() < expected) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 20000) <= 0)
            break;
        char buf[4096];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

TEST(Cpusched, AnswersWithoutEndOfInput)
{
    // Like a user at a terminal: the input stays open after the last number.
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        for (int fd : {in[0], in[1], out[0], out[1]})
            close(fd);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    EXPECT_EQ(read_until(out[0], prompt.size()), prompt);  // shown before any input
    std::string const input = "3\n0 5\n1 3\n2 1\n";
    ASSERT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    EXPECT_EQ(read_until(out[0], typical_table.size()), typical_table);
    close(in[1]);
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
