/*
 * Ends console programs with a message on standard error: fail() writes one formatted line,
 * flush_output() turns a failed flush into such a line, and exit_out_of_memory() writes raw bytes
 * and stops.
 */
#include "console/console.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int fail(std::string_view program, std::string_view message)
{
    // Unbuffered standard error takes the line in one write, allocating nothing.
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(),
                 static_cast<int>(message.size()), message.data());
    return 1;
}

int flush_output(std::string_view program, Output& out)
{
    if (out.flush())
        return 0;
    return fail(program, std::string("standard output: ") + std::strerror(out.error()));
}

void exit_out_of_memory(std::string_view line)
{
    [[maybe_unused]] auto const ignored = ::write(STDERR_FILENO, line.data(), line.size());
    // _Exit skips destructors and atexit handlers, so nothing is allocated or unwound on the way
    // out.
    std::_Exit(1);
}
