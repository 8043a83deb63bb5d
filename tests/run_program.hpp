#pragma once

// Runs a built program as a child process, the way a user would, and
// collects what it leaves: standard output, standard error, exit status.

#include <string>
#include <vector>

struct Run {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or 128 + signal number
};

// Runs `program` with `args` in `directory` (empty: the current one),
// feeding `input` on standard input and closing it.  Standard output goes
// to `stdout_path` instead of being collected when that is not empty.
Run run_program(std::string const& program, std::string const& input,
                std::string const& directory = {}, std::vector<std::string> const& args = {},
                std::string const& stdout_path = {});

// A scratch directory, removed with everything in it when the guard goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(ScratchDir const&) = delete;
    ScratchDir& operator=(ScratchDir const&) = delete;

    std::string const& path() const { return path_; }
    std::string file(std::string const& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string read_file(std::string const& path);
void write_file(std::string const& path, std::string const& content);
