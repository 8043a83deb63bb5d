/*
 * Runs a program as a child with fork and execv, wiring its standard input and error to pipes and
 * its standard output to a pipe or to a file. One poll loop then feeds the input and drains both
 * outputs, after which the child is reaped and its wait status is turned into a single number.
 * ScratchDir creates a unique temporary directory with mkdtemp and removes it recursively when the
 * guard is destroyed. read_file and write_file read or write a whole file at once.
 */
#include "run_program.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Must run right after the failing call, while errno still describes that failure.
void check(bool ok, char const* what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

} // namespace

Run run_program(std::string const& program, std::string const& input, std::string const& directory,
                std::vector<std::string> const& args, std::string const& stdout_path)
{
    // In each pair, index 0 is the read end and index 1 is the write end.
    int in[2], out[2], err[2];
    check(pipe(in) == 0 && pipe(out) == 0 && pipe(err) == 0, "pipe");
    pid_t pid = fork();
    check(pid >= 0, "fork");
    if (pid == 0) {
        dup2(in[0], 0);
        if (stdout_path.empty()) {
            dup2(out[1], 1);
        } else {
            int fd = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Setup failures in the child end it with 126, and a failed execv ends it with 127, so
            // they show up in Run::status rather than as an exception in the parent.
            if (fd < 0)
                _exit(126);
            dup2(fd, 1);
        }
        dup2(err[1], 2);
        // The child must drop every pipe end it got from fork. If it kept in[1], its own standard
        // input would never reach end of file. If it kept an out or err write end, the parent's
        // reads would never reach end of file either.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            close(fd);
        if (!directory.empty() && chdir(directory.c_str()) != 0)
            _exit(126);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (auto const& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        // execv does not search PATH, so program must be a path to the file.
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent closes the ends it does not use. Without this, read on out[0] or err[0] could
    // never return 0 and the loop would not end.
    close(in[0]);
    close(out[1]);
    close(err[1]);

    // Feed and drain at once, so that neither side can fill a pipe and wait.
    signal(SIGPIPE, SIG_IGN);
    Run run;
    std::size_t fed = 0;
    // Empty input closes standard input at once, so the child sees end of file and no zero-length
    // write is attempted.
    if (input.empty()) {
        close(in[1]);
        in[1] = -1;
    }
    // Counts the two output pipes still open. When output goes to stdout_path, the child holds no
    // copy of out[1], so out[0] reaches end of file on the first read.
    int open_outputs = 2;
    while (open_outputs > 0 || in[1] >= 0) {
        // Finished streams are set to -1, and poll ignores negative descriptors, so they drop out
        // without rebuilding the array.
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
        // After EINTR every revents stays 0, so nothing below acts and the loop simply polls
        // again.
        check(poll(fds, 3, -1) >= 0 || errno == EINTR, "poll");
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[65536];
            // A return of 0 (end of file) and a read error are treated alike: the stream is closed
            // and stops counting as open.
            ssize_t got = read(fds[i].fd, buf, sizeof buf);
            if (got > 0) {
                (i == 0 ? run.out : run.err).append(buf, static_cast<std::size_t>(got));
            } else {
                close(fds[i].fd);
                (i == 0 ? out[0] : err[0]) = -1;
                --open_outputs;
            }
        }
        // Because SIGPIPE is ignored, a write to a child that has closed its input returns -1
        // instead of killing the test, and feeding stops.
        if (in[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t wrote = write(in[1], input.data() + fed, input.size() - fed);
            if (wrote > 0)
                fed += static_cast<std::size_t>(wrote);
            // Partial writes only advance fed. Input is closed once all of it is written, so the
            // child then sees end of file.
            if (wrote < 0 || fed == input.size()) {
                close(in[1]);
                in[1] = -1;
            }
        }
    }
    int status = 0;
    check(waitpid(pid, &status, 0) == pid, "waitpid");
    // Without WUNTRACED, waitpid reports only an exit or a signal death, so a kill by signal 9
    // gives 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

ScratchDir::ScratchDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "scratch.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why the pattern is passed as writable data.
    check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    // Uses the error_code overloads, so a failure here never throws out of the destructor.
    std::error_code ignored;
    // A test may have taken permissions away; give them back before removing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    // A missing or empty file gives an empty string instead of an exception.
    content << in.rdbuf();
    return content.str();
}

void write_file(std::string const& path, std::string const& content)
{
    // The temporary stream truncates the file, and it is flushed and closed at the end of the
    // statement.
    std::ofstream(path, std::ios::binary) << content;
}
