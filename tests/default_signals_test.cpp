// Both programs under the signals a shell leaves at their defaults: a
// console whose reader has gone (SIGPIPE) and a limit on file sizes
// (SIGXFSZ).  blockcopy reports the failed write and still makes its copy;
// cpusched, a filter, ends quietly by the signal as filters do.

#include "harness/run_program.hpp"

#include <gtest/gtest.h>

namespace {

std::string const cpusched = built_program(CPUSCHED_PATH);
std::string const blockcopy = built_program(BLOCKCOPY_PATH);

TEST(DefaultSignals, NothingIsLostUnseen)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has neither SIGPIPE nor SIGXFSZ";
#else
    struct Case {
        char const* name;
        std::string program;
        bool reader_gone;
        bool table_to_file;  // cpusched's output to a file, under the limit
        std::int64_t file_size_limit;
        std::string err;
        int status;
        char const* copy;  // what copy.txt holds afterwards
    };
    Case const cases[] = {
        {"blockcopy, console reader gone", blockcopy, true, false, -1, "blockcopy: standard output: Broken pipe\n", 1,
         "block"},
        {"blockcopy, no room for any file", blockcopy, false, false, 0, "blockcopy: copy.txt: File too large\n", 1, ""},
        {"cpusched, console reader gone", cpusched, true, false, -1, "", 128 + 13, "old"},
        {"cpusched, table past the file limit", cpusched, false, true, 100, "", 128 + 25, "old"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        write_file(dir.file("dwex.txt"), "block");
        write_file(dir.file("copy.txt"), "old");
        auto run = run_program(c.program, {.input = "3\n0 5\n1 3\n2 1\n",
                                           .directory = dir.path(),
                                           .stdout_path = c.table_to_file ? dir.file("table.txt") : "",
                                           .stdout_reader_gone = c.reader_gone,
                                           .file_size_limit = c.file_size_limit});
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(read_file(dir.file("copy.txt")), c.copy);
        EXPECT_EQ(read_file(dir.file("dwex.txt")), "block");
    }
#endif
}

}  // namespace
