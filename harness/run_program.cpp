/*
 * Runs a program as a child process with chosen standard streams, input text, resource limits and
 * start options, and collects its output, error text, exit status, start failure and resource use;
 * Session instead keeps a child's input and output pipes open for an exchange step by step.
 * Handles, pipes, reading, writing, starting and waiting are defined per platform and used by the
 * shared code below. run_program feeds the input on one thread, drains standard error on another
 * and standard output on the calling thread, then waits for the child. ScratchDir and the file
 * helpers give tests a temporary directory and whole-file reads and writes.
 */
#include "harness/run_program.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/wait.h>
#include <unistd.h>
#endif

// What differs between the platforms is kept to a few primitives: a pipe
// or file end (Handle), starting the child with its three standard
// streams, reading, writing, closing and waiting.  Everything above them
// is shared.

namespace {

// Throws std::runtime_error carrying `what` and strerror(errno), so it belongs right after the
// call that failed.
[[noreturn]] void fail(std::string const& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

#ifdef _WIN32

using Handle = HANDLE;
Handle const no_handle = INVALID_HANDLE_VALUE;

// Resets h to no_handle after closing, so closing the same variable again closes nothing.
void close_handle(Handle& h)
{
    if (h != no_handle)
        CloseHandle(h);
    h = no_handle;
}

// A pipe whose ends the child inherits until keep_to_parent() says not.
void make_pipe(Handle& read_end, Handle& write_end)
{
    // bInheritHandle TRUE: both ends start inheritable, and keep_to_parent clears the flag on the
    // parent's end so that only the child's end passes to the child.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&read_end, &write_end, &inherit, 0))
        fail("CreatePipe");
}

void keep_to_parent(Handle h) { SetHandleInformation(h, HANDLE_FLAG_INHERIT, 0); }

std::size_t read_some(Handle h, char* buf, std::size_t size)
{
    DWORD got = 0;
    // A failed read, as when the writer has closed its end, is reported as 0 bytes, which ends
    // drain's loop.
    if (!ReadFile(h, buf, static_cast<DWORD>(size), &got, nullptr))
        return 0;  // the writer has gone
    return got;
}

bool write_some(Handle h, char const* data, std::size_t size, std::size_t& wrote)
{
    DWORD done = 0;
    bool const ok = WriteFile(h, data, static_cast<DWORD>(size), &done, nullptr);
    wrote = done;
    return ok;
}

Handle open_file(std::string const& path, bool for_writing)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // Reading and writing by others are shared. Writing creates or truncates the file, and reading
    // needs it to exist.
    Handle h = CreateFileA(path.c_str(), for_writing ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inherit, for_writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == no_handle)
        fail("open " + path);
    return h;
}

// A command line that the runtime splits back into exactly these words.
std::string quote_argument(std::string const& word)
{
    // A nonempty word without spaces, tabs or quotes passes unchanged. Any other word is wrapped
    // in quotes: `a b` becomes `"a b"`, and the empty word becomes `""`.
    if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos)
        return word;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and one more escapes the quote; elsewhere they
        // stay as they are. So `a\"b c` becomes `"a\\\"b c"`.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    // Trailing backslashes are doubled so that the closing quote stays a quote: `a b\` becomes `"a
    // b\\"`.
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}

struct Process {
    HANDLE process = no_handle;
    std::string not_started;  // CreateProcess failing throws instead
};

Process start(std::string const& program, RunOptions const& options, Handle in, Handle out, Handle err)
{
    std::string command = quote_argument(program);
    for (auto const& arg : options.args)
        command.append(" ").append(quote_argument(arg));
    // The environment: the search path and the system's own directory, no more.
    std::string environment;
    // The block holds NAME=value strings, each ended by a NUL, and an extra NUL closes it. A
    // variable that is unset, or that does not fit the 4096-byte buffer, is left out.
    for (char const* name : {"PATH", "SystemRoot"}) {
        char value[4096];
        DWORD const length = GetEnvironmentVariableA(name, value, sizeof value);
        if (length > 0 && length < sizeof value)
            environment += std::string(name) + "=" + value + '\0';
    }
    environment += '\0';
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION info{};
    // bInheritHandles TRUE passes the inheritable handles, which include the three standard
    // handles set in startup.
    if (!CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, environment.data(),
                        options.directory.empty() ? nullptr : options.directory.c_str(), &startup, &info))
        fail("CreateProcess " + program);
    // Only the process handle is kept, to wait on.
    CloseHandle(info.hThread);
    return {info.hProcess, ""};
}

int wait_for(Process& p, Run* = nullptr)
{
    // Waits without a time limit; the resource figures of Run are left as they are on this
    // platform.
    WaitForSingleObject(p.process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(p.process, &code);
    CloseHandle(p.process);
    return static_cast<int>(code);
}

#else

using Handle = int;
Handle const no_handle = -1;

// Resets h to no_handle after closing, so closing the same variable twice closes nothing the
// second time.
void close_handle(Handle& h)
{
    if (h != no_handle)
        close(h);
    h = no_handle;
}

void make_pipe(Handle& read_end, Handle& write_end)
{
    int ends[2];
    // Both ends are close-on-exec: the child keeps only what dup2 places at 0, 1 and 2.
    if (pipe2(ends, O_CLOEXEC) != 0)
        fail("pipe");
    read_end = ends[0];
    write_end = ends[1];
}

void keep_to_parent(Handle) {}  // every descriptor is made close-on-exec

std::size_t read_some(Handle h, char* buf, std::size_t size)
{
    for (;;) {
        // Retries an interrupted read; any other error is reported as 0 bytes, like end of file.
        ssize_t got = read(h, buf, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            return 0;
    }
}

bool write_some(Handle h, char const* data, std::size_t size, std::size_t& wrote)
{
    ssize_t done = write(h, data, size);
    wrote = done > 0 ? static_cast<std::size_t>(done) : 0;
    // An interrupted write counts as success with nothing written, so write_everything tries
    // again; any other error stops the feeding.
    return done >= 0 || errno == EINTR;
}

Handle open_file(std::string const& path, bool for_writing)
{
    int fd = for_writing ? open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                         : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail("open " + path);
    return fd;
}

struct Process {
    pid_t pid = -1;
    std::string not_started;  // why the child never became the program, or empty
};

// What the child tells its parent, through a pipe that exec closes, when
// it cannot become the program: which call failed, and its errno.
struct StartFailure {
    // Sent as raw bytes from the child to its parent, both running this same code, so the layout
    // matches on both sides.
    enum Call { setrlimit, setuid, chdir, execve, prctl } call;
    int error;
};

// Reports the failed call and its errno through the pipe, then exits without running any cleanup
// of the parent's copied state.
[[noreturn]] void give_up(int report, StartFailure::Call call, int status)
{
    StartFailure const failure{call, errno};
    [[maybe_unused]] auto const ignored = write(report, &failure, sizeof failure);
    _exit(status);
}

void set_limit(int report, int resource, std::int64_t bytes)
{
    if (bytes < 0)
        return;
    // Soft and hard limits are both set, so the program cannot raise them again; a negative value
    // leaves the limit as it was.
    rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    if (setrlimit(resource, &limit) != 0)
        give_up(report, StartFailure::setrlimit, 126);
}

// Empty once the child has become the program; else what kept it from that.
std::string read_start_failure(int report, std::string const& program, std::string const& directory)
{
    StartFailure failure{};
    ssize_t got;
    // The read sees end of file when exec succeeds, because the child's write end is close-on-exec
    // and the parent has closed its own copy. Otherwise it receives a StartFailure. A short read
    // counts as a start.
    while ((got = read(report, &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    if (got != static_cast<ssize_t>(sizeof failure))
        return "";
    // Indexed by StartFailure::Call, whose order these names follow.
    char const* const calls[] = {"setrlimit", "setuid", "chdir", "execve", "prctl"};
    return "cannot start " + program + (directory.empty() ? "" : " in " + directory) + ": " + calls[failure.call] +
           ": " + std::strerror(failure.error);
}

Process start(std::string const& program, RunOptions const& options, Handle in, Handle out, Handle err)
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (auto const& arg : options.args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // The program's environment is only this fixed PATH.
    char path[] = "PATH=/usr/bin:/bin";
    char* envp[] = {path, nullptr};

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        fail("pipe");
    pid_t pid = fork();
    if (pid < 0)
        fail("fork");
    if (pid == 0) {
        // Between fork and exec only async-signal-safe calls.
        for (int sig = 1; sig < NSIG; ++sig)
            signal(sig, SIG_DFL);
        // An empty signal mask, together with the default dispositions set just before it, keeps
        // the harness's ignored SIGPIPE and any blocked signals from reaching the program.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        int const streams[3] = {in, out, err};
        // Descriptor fd gets streams[fd]. no_handle closes it. A handle already in place has its
        // close-on-exec flag cleared so it survives exec. Otherwise dup2 copies the handle there,
        // and the copy is not close-on-exec.
        for (int fd = 0; fd < 3; ++fd) {
            if (streams[fd] == no_handle)
                close(fd);
            else if (streams[fd] == fd)
                fcntl(fd, F_SETFD, 0);
            else
                dup2(streams[fd], fd);
        }
        // The limits are set after fork, so they bind only the child and the program it becomes.
        set_limit(report[1], RLIMIT_FSIZE, options.file_size_limit);
        set_limit(report[1], RLIMIT_AS, options.memory_limit);
#ifdef PR_SET_THP_DISABLE
        // Kept across exec: the program's advice to use huge pages is
        // ignored.
        if (options.huge_pages_off && ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0)
            give_up(report[1], StartFailure::prctl, 126);
#endif
        // The superuser passes every permission check; a user does not.
        // The user enters the directory itself, so one it cannot reach
        // keeps it from starting instead of failing the program's opens.
        if (options.unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            give_up(report[1], StartFailure::setuid, 126);
        if (!options.directory.empty() && chdir(options.directory.c_str()) != 0)
            give_up(report[1], StartFailure::chdir, 126);
        execve(program.c_str(), argv.data(), envp);
        // Reached only when execve fails. Status 127 marks a failed exec, and 126 marks the set-up
        // steps before it.
        give_up(report[1], StartFailure::execve, 127);
    }
    // The parent closes its write end before reading, or read_start_failure would never see end of
    // file.
    close(report[1]);
    Process process{pid, read_start_failure(report[0], program, options.directory)};
    close(report[0]);
    return process;
}

// A copy of `program` that every user can run, in `dir`, which every user
// can enter.
std::string copy_for_everyone(std::string const& program, ScratchDir const& dir)
{
    namespace fs = std::filesystem;
    // Read, write and execute for the owner; read and execute for group and others.
    auto const everyone = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec;
    auto const copy = dir.file(fs::path(program).filename().string());
    // Both the directory and the copy are opened to every user, so a child running as uid 65534
    // can reach and execute the program.
    fs::permissions(dir.path(), everyone);
    fs::copy_file(program, copy);
    fs::permissions(copy, everyone);
    return copy;
}

// Its exit status; with `run`, also the resources it used.
int wait_for(Process& p, Run* run = nullptr)
{
    int status = 0;
    rusage usage{};
    // Retries wait4 while it is interrupted; it also returns the child's resource usage.
    while (wait4(p.pid, &status, 0, &usage) != p.pid)
        if (errno != EINTR)
            fail("wait4");
    if (run) {
        auto const seconds = [](timeval t) {
            return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
        };
        // Peak resident size and CPU time, user plus system, as wait4 reports them.
        run->peak_kib = usage.ru_maxrss;
        run->cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }
    // A child killed by a signal gets 128 plus the signal's number: SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#endif

// Loops over partial writes and stops quietly once write_some reports a failure, such as after the
// program has closed its input.
void write_everything(Handle h, std::string const& text)
{
    std::size_t fed = 0;
    while (fed < text.size()) {
        std::size_t wrote = 0;
        if (!write_some(h, text.data() + fed, text.size() - fed, wrote))
            return;  // the program has stopped reading
        fed += wrote;
    }
}

// Appends everything read until read_some returns 0, at end of file or on an error.
void drain(Handle h, std::string& into)
{
    char buf[65536];
    while (std::size_t got = read_some(h, buf, sizeof buf))
        into.append(buf, got);
}

}  // namespace

// Each of standard input and output comes from a file when a path is given, otherwise from a pipe;
// standard error always goes through a pipe.
Run run_program(std::string const& program, RunOptions const& options)
{
#ifndef _WIN32
    // The harness itself writes to the program's input, which may have gone.
    signal(SIGPIPE, SIG_IGN);
#endif
    Handle child_in = no_handle, feed = no_handle;
    if (!options.stdin_path.empty()) {
        child_in = open_file(options.stdin_path, false);
    } else {
        make_pipe(child_in, feed);
        keep_to_parent(feed);
    }
    Handle out_read = no_handle, child_out = no_handle;
    // stdout_closed with no path leaves child_out as no_handle, so the child starts with
    // descriptor 1 closed.
    if (!options.stdout_path.empty()) {
        child_out = open_file(options.stdout_path, true);
    } else if (!options.stdout_closed) {
        make_pipe(out_read, child_out);
        keep_to_parent(out_read);
        // The read end is closed at once, so the program writes into a pipe that has no reader.
        if (options.stdout_reader_gone)
            close_handle(out_read);
    }
    Handle err_read = no_handle, child_err = no_handle;
    make_pipe(err_read, child_err);
    keep_to_parent(err_read);

    std::string runs = program;
#ifndef _WIN32
    std::optional<ScratchDir> reachable;
    // A root harness with unprivileged set will run the child as uid 65534, so that child runs a
    // copy in a scratch directory every user can reach. reachable keeps that directory until the
    // function returns.
    if (options.unprivileged && geteuid() == 0) {
        reachable.emplace();
        runs = copy_for_everyone(program, *reachable);
    }
#endif
    // The wall time covers starting, running and draining the child.
    auto const started = std::chrono::steady_clock::now();
    Process process = start(runs, options, child_in, child_out, child_err);
    // The parent closes its copies of the child's ends, so end of file on each pipe depends on the
    // child alone. A stdin file stays open for reading what is left.
    if (options.stdin_path.empty())
        close_handle(child_in);
    close_handle(child_out);
    close_handle(child_err);

    // Feed and drain at once, so that neither side can fill a pipe and wait.
    Run run;
    // Closing feed when done gives the child end of file on its input.
    std::thread feeder([&] {
        if (feed != no_handle)
            write_everything(feed, options.input);
        close_handle(feed);
    });
    std::thread errors([&] { drain(err_read, run.err); });
    // With stdout in a file or closed, out_read is no_handle and nothing is drained here.
    if (out_read != no_handle)
        drain(out_read, run.out);
    feeder.join();
    errors.join();
    close_handle(out_read);
    close_handle(err_read);
    // Waiting comes after both pipes reach end of file, so the child is never kept blocked on a
    // full pipe.
    run.status = wait_for(process, &run);
    run.not_started = process.not_started;
    run.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The descriptor shares its file offset with the child's, so this reads what the program left
    // unread.
    if (!options.stdin_path.empty()) {
        drain(child_in, run.stdin_rest);  // the file's position is the program's
        close_handle(child_in);
    }
    return run;
}

std::string built_program(char const* path)
{
    std::string native = path;
#ifdef _WIN32
    // An absolute POSIX path gets the Z: drive prefix.
    if (native.starts_with("/"))
        native = "Z:" + native;
#endif
    return native;
}

std::string console_text(std::string const& text)
{
#ifdef _WIN32
    // Each newline becomes a carriage return followed by a newline.
    std::string translated;
    for (char c : text) {
        if (c == '\n')
            translated.push_back('\r');
        translated.push_back(c);
    }
    return translated;
#else
    return text;
#endif
}

// The child process and the parent's ends of its input and output pipes.
struct Session::Child {
    Process process;
    Handle in = no_handle;
    Handle out = no_handle;
};

// The child starts with default options, and its standard error is the harness's own.
Session::Session(std::string const& program) : child_(std::make_unique<Child>())
{
#ifndef _WIN32
    signal(SIGPIPE, SIG_IGN);
#endif
    Handle child_in = no_handle, child_out = no_handle, err = no_handle;
    // The child reads child_in and writes child_out; the parent writes child_->in and reads
    // child_->out.
    make_pipe(child_in, child_->in);
    keep_to_parent(child_->in);
    make_pipe(child_->out, child_out);
    keep_to_parent(child_->out);
#ifdef _WIN32
    err = GetStdHandle(STD_ERROR_HANDLE);
#else
    err = STDERR_FILENO;
#endif
    child_->process = start(program, {}, child_in, child_out, err);
    close_handle(child_in);
    close_handle(child_out);
}

// finish resets in to no_handle, so a session already finished is not finished again.
Session::~Session()
{
    if (child_->in != no_handle)
        finish();
}

void Session::write(std::string const& text) { write_everything(child_->in, text); }

std::string Session::read(std::size_t size)
{
    // Blocks until the bytes have come or the program has closed its
    // output: no clock decides the result, and a program that hangs is
    // ended by the test's own time limit.
    std::string result;
    while (result.size() < size) {
        char buf[4096];
        std::size_t const got = read_some(child_->out, buf, std::min(sizeof buf, size - result.size()));
        if (got == 0)
            break;
        result.append(buf, got);
    }
    return result;
}

// Closing the input gives the program end of file. Its remaining output is read and discarded, so
// it cannot block on a full pipe while wait_for waits.
int Session::finish()
{
    close_handle(child_->in);
    std::string rest;
    drain(child_->out, rest);
    close_handle(child_->out);
    return wait_for(child_->process);
}

ScratchDir::ScratchDir()
{
    auto const base = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0;; ++attempt) {
        // Names come from random numbers. create_directory returns false with no error when the
        // name already exists, and then another name is tried, up to about a thousand times.
        auto const candidate = base / ("scratch." + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate.string();
            return;
        }
        if (error || attempt > 1000)
            throw std::runtime_error("cannot make a scratch directory in " + base.string());
    }
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // A test may have taken permissions away; give them back before removing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

// nullopt when the file cannot be opened; otherwise all its bytes.
std::optional<std::string> read_file(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Truncates or creates the file through a temporary stream; a failure is not reported.
void write_file(std::string const& path, std::string const& content)
{
    std::ofstream(path, std::ios::binary) << content;
}
