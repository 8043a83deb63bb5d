#pragma once

// Runs a built program as a child process, the way a user would, and
// collects what it leaves: standard output, standard error, exit status.
// The child starts as from a login shell's prompt: default signal
// dispositions, no blocked signals, and an environment of PATH alone.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct Run {
    std::string out;
    std::string err;
    int status = -1;          // exit status, or 128 + signal number
    std::string stdin_rest;   // with stdin_path: what the program left of the file
    long peak_kib = 0;        // POSIX: the most memory it held at once (resident)
    double cpu_seconds = 0;   // POSIX: user and system time
    double wall_seconds = 0;  // from its start to its end
    std::string not_started;  // POSIX: why the program could not be started, or empty once it was
};

struct RunOptions {
    std::string input{};                // written to standard input, which is then closed
    std::string stdin_path{};           // standard input from this file instead of `input`
    std::string directory{};            // where it runs; empty: here
    std::vector<std::string> args{};    // after the program's name
    std::string stdout_path{};          // standard output to this file instead of collected
    bool stdout_closed = false;         // no standard output at all
    bool stdout_reader_gone = false;    // a pipe whose reader has closed it
    std::int64_t file_size_limit = -1;  // bytes (POSIX setrlimit), or none
    std::int64_t memory_limit = -1;     // bytes of address space (POSIX setrlimit), or none
    bool huge_pages_off = false;        // Linux: no transparent huge pages, whatever it advises
    // POSIX, run by the superuser: as user and group 65534 (nobody), who
    // may not reach the program where it was built (a clone in a private
    // home), so a copy of it in a directory everyone can reach is run.
    bool unprivileged = false;
};

Run run_program(std::string const& program, RunOptions const& options = {});

// The path of a program the build made, as this platform names it (a
// cross-built test under Wine sees the build tree on drive Z:).
std::string built_program(char const* path);

// Text as a console written to in text mode gets it: on Windows, every LF
// becomes CR LF.
std::string console_text(std::string const& text);

// A program that keeps running while the test talks to it through its
// standard input and output, as a user at a console would.
class Session {
public:
    explicit Session(std::string const& program);
    ~Session();
    Session(Session const&) = delete;
    Session& operator=(Session const&) = delete;

    void write(std::string const& text);
    // What the program writes until `size` bytes have come or it closes
    // its output.  It waits as long as that takes: a hang is caught by the
    // test's time limit, not by a clock in here.
    std::string read(std::size_t size);
    // Closes its standard input and returns its exit status.
    int finish();

    struct Child;

private:
    std::unique_ptr<Child> child_;
};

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

// A file's content, or nothing when it cannot be read (it is missing, for
// one): an absent file never passes for an empty one.
std::optional<std::string> read_file(std::string const& path);
void write_file(std::string const& path, std::string const& content);

// Whether this build runs under AddressSanitizer, which needs more address
// space than a memory limit of a test may leave (the programs under test
// are built the same way).
inline bool under_address_sanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}
