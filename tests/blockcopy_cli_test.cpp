// blockcopy as a user runs it, each run in a scratch directory: what it
// shows, what it leaves in copy.txt, and that a failure loses nothing.

#include "run_program.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string const program = BLOCKCOPY_PATH;

std::string pattern(std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size; ++i)
        text.push_back(static_cast<char>('a' + i % 26));
    return text;
}

TEST(Blockcopy, CopiesTheFirstBlockUnchanged)
{
    struct Case {
        char const* name;
        std::string content;
        std::size_t shown;
    };
    std::string binary("\0\r\n\x80\xff\x7f text\n", 11);
    Case const cases[] = {
        {"empty", "", 0},
        {"short, no newline at the end", "one line", 8},
        {"bytes that are not text", binary, binary.size()},
        {"just under a block", pattern(599), 599},
        {"exactly a block", pattern(600), 600},
        {"just over a block", pattern(601), 600},
        {"a thousand bytes", pattern(1000), 600},
    };
    for (auto const& c : cases) {
        ScratchDir dir;
        write_file(dir.file("dwex.txt"), c.content);
        auto run = run_program(program, "", dir.path(), {"ignored"});
        auto const block = c.content.substr(0, c.shown);
        EXPECT_EQ(run.out, block) << c.name;
        EXPECT_EQ(run.err, "") << c.name;
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_EQ(read_file(dir.file("copy.txt")), block) << c.name;
        EXPECT_EQ(read_file(dir.file("dwex.txt")), c.content) << c.name;
    }
}

TEST(Blockcopy, TruncatesAnExistingLongerCopy)
{
    ScratchDir dir;
    write_file(dir.file("dwex.txt"), "new");
    write_file(dir.file("copy.txt"), pattern(2000));
    auto run = run_program(program, "", dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir.file("copy.txt")), "new");
}

TEST(Blockcopy, CreatesTheCopyWithMode0715LessTheUmask)
{
    for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
        ScratchDir dir;
        write_file(dir.file("dwex.txt"), "x");
        mode_t const saved = umask(mask);
        auto run = run_program(program, "", dir.path());
        umask(saved);
        struct stat copy {};
        ASSERT_EQ(stat(dir.file("copy.txt").c_str(), &copy), 0);
        EXPECT_EQ(copy.st_mode & 07777, 0715 & ~mask) << "umask " << mask;
        EXPECT_EQ(run.status, 0);
    }
}

TEST(Blockcopy, GathersABlockThatArrivesInPieces)
{
    ScratchDir dir;
    ASSERT_EQ(mkfifo(dir.file("dwex.txt").c_str(), 0600), 0);
    std::string const content = pattern(1000);
    std::thread writer([&] {
        int fd = open(dir.file("dwex.txt").c_str(), O_WRONLY);
        for (std::size_t at = 0; fd >= 0 && at < content.size(); at += 100) {
            if (write(fd, content.data() + at, 100) != 100)
                break;  // the reader has its block and is gone
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        close(fd);
    });
    auto run = run_program(program, "", dir.path());
    writer.join();
    EXPECT_EQ(run.out, content.substr(0, 600));
    EXPECT_EQ(read_file(dir.file("copy.txt")), content.substr(0, 600));
    EXPECT_EQ(run.status, 0);
}

TEST(Blockcopy, UnreadableInputTouchesNothing)
{
    struct Case {
        char const* name;
        void (*make_input)(std::string const& path);
        char const* error;
    };
    Case const cases[] = {
        {"missing", [](std::string const&) {}, "No such file or directory"},
        {"a directory", [](std::string const& path) { mkdir(path.c_str(), 0700); }, "Is a directory"},
        {"not readable",
         [](std::string const& path) {
             write_file(path, "secret");
             chmod(path.c_str(), 0);
         },
         "Permission denied"},
    };
    for (auto const& c : cases) {
        if (geteuid() == 0 && std::string(c.error) == "Permission denied")
            continue;  // the superuser reads every file
        ScratchDir dir;
        c.make_input(dir.file("dwex.txt"));
        write_file(dir.file("copy.txt"), "keep me");
        auto run = run_program(program, "", dir.path());
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(run.err, std::string("blockcopy: dwex.txt: ") + c.error + "\n") << c.name;
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(read_file(dir.file("copy.txt")), "keep me") << c.name;
    }
}

TEST(Blockcopy, RefusesToCopyTheInputOntoItself)
{
    for (bool symbolic : {true, false}) {
        ScratchDir dir;
        write_file(dir.file("dwex.txt"), pattern(700));
        if (symbolic)
            ASSERT_EQ(symlink("dwex.txt", dir.file("copy.txt").c_str()), 0);
        else
            ASSERT_EQ(link(dir.file("dwex.txt").c_str(), dir.file("copy.txt").c_str()), 0);
        auto run = run_program(program, "", dir.path());
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "blockcopy: copy.txt and dwex.txt are the same file\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(read_file(dir.file("dwex.txt")), pattern(700));
    }
}

TEST(Blockcopy, ReportsACopyThatCannotBeMade)
{
    struct Case {
        char const* name;
        void (*make_copy)(std::string const& path);
        char const* error;
    };
    Case const cases[] = {
        {"a directory", [](std::string const& path) { mkdir(path.c_str(), 0700); }, "Is a directory"},
        {"a full device", [](std::string const& path) { symlink("/dev/full", path.c_str()); },
         "No space left on device"},
    };
    for (auto const& c : cases) {
        ScratchDir dir;
        write_file(dir.file("dwex.txt"), "block");
        c.make_copy(dir.file("copy.txt"));
        auto run = run_program(program, "", dir.path());
        EXPECT_EQ(run.out, "block") << c.name;  // the console comes first
        EXPECT_EQ(run.err, std::string("blockcopy: copy.txt: ") + c.error + "\n") << c.name;
        EXPECT_EQ(run.status, 1) << c.name;
    }
    if (geteuid() != 0) {  // the superuser writes into any directory
        ScratchDir dir;
        write_file(dir.file("dwex.txt"), "block");
        chmod(dir.path().c_str(), 0500);
        auto run = run_program(program, "", dir.path());
        EXPECT_EQ(run.err, "blockcopy: copy.txt: Permission denied\n");
        EXPECT_EQ(run.status, 1);
    }
}

TEST(Blockcopy, ConsoleFailureStillMakesTheCopy)
{
    ScratchDir dir;
    write_file(dir.file("dwex.txt"), "block");
    auto full = run_program(program, "", dir.path(), {}, "/dev/full");
    EXPECT_EQ(full.err, "blockcopy: standard output: No space left on device\n");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(read_file(dir.file("copy.txt")), "block");

    ASSERT_EQ(unlink(dir.file("copy.txt").c_str()), 0);
    mkdir(dir.file("copy.txt").c_str(), 0700);
    auto both = run_program("/bin/sh", "", dir.path(), {"-c", "exec \"$0\" >&-", program});
    EXPECT_EQ(both.err, "blockcopy: standard output: Bad file descriptor\n"
                        "blockcopy: copy.txt: Is a directory\n");
    EXPECT_EQ(both.status, 1);
}

} // namespace
