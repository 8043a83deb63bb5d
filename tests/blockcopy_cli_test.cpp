// blockcopy as a user runs it, each run in a scratch directory: what it
// shows, what it leaves in copy.txt, and that a failure loses nothing.

#include "harness/run_program.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#include <sys/ioctl.h>
#endif

namespace {

std::string const program = built_program(BLOCKCOPY_PATH);

#ifdef _WIN32
bool const on_windows = true;
#else
bool const on_windows = false;
#endif

std::string pattern(std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size; ++i)
        text.push_back(static_cast<char>('a' + i % 26));
    return text;
}

std::string repeated(std::string const& piece, std::size_t times)
{
    std::string text;
    while (times-- > 0)
        text += piece;
    return text;
}

TEST(Blockcopy, CopiesTheFirstBlock)
{
    // What the console and copy.txt get: the first 600 bytes as stored,
    // unchanged where text and binary files are one; on Windows, as text
    // mode reads and writes them (CR LF stays CR LF, a bare LF becomes
    // CR LF, Ctrl-Z ends the text).
    struct Case {
        char const* name;
        std::string content;
        std::string posix, windows;
    };
    std::string binary("\0\r\n\x80\xff\x7f text\r\n", 12);
    std::string const lines = repeated("abcd\r\n", 150);
    Case const cases[] = {
        {"empty", "", "", ""},
        {"short, no line end at the end", "one line", "one line", "one line"},
        {"bytes that are not text", binary, binary, binary},
        {"just under a block", pattern(599), pattern(599), pattern(599)},
        {"exactly a block", pattern(600), pattern(600), pattern(600)},
        {"just over a block", pattern(601), pattern(600), pattern(600)},
        {"a thousand bytes", pattern(1000), pattern(600), pattern(600)},
        {"bare line ends", "a\nb\n", "a\nb\n", "a\r\nb\r\n"},
        {"CR LF lines past the block", lines, lines.substr(0, 600), lines.substr(0, 600)},
        {"CR LF cut by the block's end", pattern(599) + "\r\nb", pattern(599) + "\r", pattern(599)},
        {"Ctrl-Z inside the block",
         "ab\x1a"
         "cd",
         "ab\x1a"
         "cd",
         "ab"},
        {"Ctrl-Z past the block", pattern(650) + "\x1a", pattern(600), pattern(600)},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        write_file(dir.file("dwex.txt"), c.content);
        auto run = run_program(program, {.directory = dir.path(), .args = {"ignored"}});
        auto const& block = on_windows ? c.windows : c.posix;
        EXPECT_EQ(run.out, block);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(read_file(dir.file("copy.txt")), block);
        EXPECT_EQ(read_file(dir.file("dwex.txt")), c.content);
    }
}

TEST(Blockcopy, TruncatesAnExistingLongerCopy)
{
    ScratchDir dir;
    write_file(dir.file("dwex.txt"), "new");
    write_file(dir.file("copy.txt"), pattern(2000));
    auto run = run_program(program, {.directory = dir.path()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir.file("copy.txt")), "new");
}

TEST(Blockcopy, CreatesTheCopyWithMode0715LessTheUmask)
{
#ifdef _WIN32
    ScratchDir dir;
    write_file(dir.file("dwex.txt"), "x");
    auto run = run_program(program, {.directory = dir.path()});
    EXPECT_EQ(run.status, 0);
    // Windows knows only a read-only attribute; the mode asks for writing.
    EXPECT_FALSE(GetFileAttributesA(dir.file("copy.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
#else
    for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        ScratchDir dir;
        write_file(dir.file("dwex.txt"), "x");
        mode_t const saved = umask(mask);
        auto run = run_program(program, {.directory = dir.path()});
        umask(saved);
        struct stat copy {};
        ASSERT_EQ(stat(dir.file("copy.txt").c_str(), &copy), 0);
        EXPECT_EQ(copy.st_mode & 07777, 0715 & ~mask);
        EXPECT_EQ(run.status, 0);
    }
#endif
}

TEST(Blockcopy, GathersABlockThatArrivesInPieces)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no named pipes in the file system";
#else
    ScratchDir dir;
    ASSERT_EQ(mkfifo(dir.file("dwex.txt").c_str(), 0600), 0);
    std::string const content = pattern(1000);
    // Each piece is written once the reader has taken the one before, so
    // that it meets them one by one however busy the machine is.
    std::thread writer([&] {
        int fd = open(dir.file("dwex.txt").c_str(), O_WRONLY | O_CLOEXEC);
        for (std::size_t at = 0; fd >= 0 && at < content.size(); at += 100) {
            if (write(fd, content.data() + at, 100) != 100)
                break;  // the reader has its block and is gone
            for (int unread = 1; ioctl(fd, FIONREAD, &unread) == 0 && unread > 0;) {
                pollfd gone{fd, 0, 0};
                if (poll(&gone, 1, 1) > 0 && (gone.revents & POLLERR))
                    break;  // the reader has closed its end
            }
        }
        close(fd);
    });
    auto run = run_program(program, {.directory = dir.path()});
    writer.join();
    EXPECT_EQ(run.out, content.substr(0, 600));
    EXPECT_EQ(read_file(dir.file("copy.txt")), content.substr(0, 600));
    EXPECT_EQ(run.status, 0);
#endif
}

// A case run as an ordinary user, so that permission bits bind it, may find
// no way in where the superuser has one (a scratch directory the user
// cannot enter): then it has checked nothing, and is noted in `not_run`
// for the test to be skipped with the reason, never passed.
bool could_not_run_as_user(char const* name, bool as_user, Run const& run, std::string& not_run)
{
    if (!as_user || run.not_started.empty())
        return false;
    not_run += std::string(name) + ": not run as an ordinary user: " + run.not_started + "\n";
    return true;
}

TEST(Blockcopy, UnreadableInputTouchesNothing)
{
    struct Case {
        char const* name;
        void (*make_input)(std::string const& path);
        char const* error;
        bool needs_permission_bits;  // run as a user whom they bind
    };
    Case const cases[] = {
        {"missing", [](std::string const&) {}, "No such file or directory", false},
        {"a directory", [](std::string const& path) { std::filesystem::create_directory(path); },
         on_windows ? "Permission denied" : "Is a directory", false},
        {"not readable",
         [](std::string const& path) {
             write_file(path, "secret");
             chmod(path.c_str(), 0);
         },
         "Permission denied", true},
    };
    std::string not_run;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_permission_bits && on_windows)
            continue;  // Windows has no such bits
        ScratchDir dir;
        c.make_input(dir.file("dwex.txt"));
        write_file(dir.file("copy.txt"), "keep me");
        auto run = run_program(program, {.directory = dir.path(), .unprivileged = c.needs_permission_bits});
        if (could_not_run_as_user(c.name, c.needs_permission_bits, run, not_run))
            continue;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, console_text(std::string("blockcopy: dwex.txt: ") + c.error + "\n"));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(read_file(dir.file("copy.txt")), "keep me");
    }
    if (!not_run.empty())
        GTEST_SKIP() << not_run;
}

// Makes `name` another name of `target` (both in `dir`); false where this
// system cannot.
bool make_link(ScratchDir const& dir, char const* target, char const* name, bool symbolic)
{
#ifdef _WIN32
    if (symbolic)
        CreateSymbolicLinkA(dir.file(name).c_str(), dir.file(target).c_str(), 0);
    else
        CreateHardLinkA(dir.file(name).c_str(), dir.file(target).c_str(), nullptr);
    return GetFileAttributesA(dir.file(name).c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    return symbolic ? symlink(target, dir.file(name).c_str()) == 0
                    : link(dir.file(target).c_str(), dir.file(name).c_str()) == 0;
#endif
}

TEST(Blockcopy, RefusesToCopyTheInputOntoItself)
{
    for (bool symbolic : {false, true}) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        ScratchDir dir;
        write_file(dir.file("dwex.txt"), pattern(700));
        if (!make_link(dir, "dwex.txt", "copy.txt", symbolic)) {
            ASSERT_TRUE(on_windows && symbolic);
            std::printf("skipped: this Windows cannot make symbolic links (Wine reports success and makes none)\n");
            continue;
        }
        auto run = run_program(program, {.directory = dir.path()});
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, console_text("blockcopy: copy.txt and dwex.txt are the same file\n"));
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
        bool needs_posix;
        bool needs_permission_bits;  // run as a user whom they bind
    };
    Case const cases[] = {
        {"a directory", [](std::string const& path) { std::filesystem::create_directory(path); },
         on_windows ? "Permission denied" : "Is a directory", false, false},
        {"a full device", [](std::string const& path) { std::filesystem::create_symlink("/dev/full", path); },
         "No space left on device", true, false},
        {"in a directory without write permission",
         [](std::string const& path) { chmod(std::filesystem::path(path).parent_path().string().c_str(), 0555); },
         "Permission denied", true, true},
    };
    std::string not_run;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_posix && on_windows)
            continue;
        ScratchDir dir;
        write_file(dir.file("dwex.txt"), "block");
        c.make_copy(dir.file("copy.txt"));
        auto run = run_program(program, {.directory = dir.path(), .unprivileged = c.needs_permission_bits});
        if (could_not_run_as_user(c.name, c.needs_permission_bits, run, not_run))
            continue;
        EXPECT_EQ(run.out, "block");  // the console comes first
        EXPECT_EQ(run.err, console_text(std::string("blockcopy: copy.txt: ") + c.error + "\n"));
        EXPECT_EQ(run.status, 1);
    }
    if (!not_run.empty())
        GTEST_SKIP() << not_run;
}

TEST(Blockcopy, ACopyCutShortIsEmptied)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a limit on file sizes (setrlimit)";
#else
    // A limit that lets part of the block in: the write stops there, and
    // what got into copy.txt before it is no copy.  An existing copy.txt
    // longer than the limit is emptied all the same.
    struct Case {
        std::int64_t limit;
        std::optional<std::string> existing;  // copy.txt before the run
    };
    Case const cases[] = {
        {1, std::nullopt}, {500, std::nullopt}, {599, std::nullopt}, {500, pattern(2000)}, {599, "old"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit) + (c.existing ? ", over an existing copy" : ""));
        ScratchDir dir;
        write_file(dir.file("dwex.txt"), pattern(600));
        if (c.existing)
            write_file(dir.file("copy.txt"), *c.existing);
        auto run = run_program(program, {.directory = dir.path(), .file_size_limit = c.limit});
        EXPECT_EQ(run.out, pattern(600));
        EXPECT_EQ(run.err, "blockcopy: copy.txt: File too large\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(read_file(dir.file("copy.txt")), "");
        EXPECT_EQ(read_file(dir.file("dwex.txt")), pattern(600));
    }
#endif
}

TEST(Blockcopy, ConsoleFailureStillMakesTheCopy)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs /dev/full and a closed standard output";
#else
    ScratchDir dir;
    write_file(dir.file("dwex.txt"), "block");
    auto full = run_program(program, {.directory = dir.path(), .stdout_path = "/dev/full"});
    EXPECT_EQ(full.err, "blockcopy: standard output: No space left on device\n");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(read_file(dir.file("copy.txt")), "block");

    ASSERT_EQ(unlink(dir.file("copy.txt").c_str()), 0);
    mkdir(dir.file("copy.txt").c_str(), 0700);
    auto both = run_program(program, {.directory = dir.path(), .stdout_closed = true});
    EXPECT_EQ(both.err, "blockcopy: standard output: Bad file descriptor\n"
                        "blockcopy: copy.txt: Is a directory\n");
    EXPECT_EQ(both.status, 1);
#endif
}

}  // namespace
