/*
 * Buffers Output's bytes. put copies text into the block and writes the block out each time it
 * fills. flush pushes the buffered bytes through write(2).
 */
#include "output.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

void Output::put(std::string_view text)
{
    while (!text.empty()) {
        auto const part = std::min(text.size(), buf_.size() - used_);
        std::memcpy(buf_.data() + used_, text.data(), part);
        used_ += part;
        text.remove_prefix(part);
        if (used_ == buf_.size())
            flush();
    }
}

void exit_out_of_memory(std::string_view message)
{
    [[maybe_unused]] auto const ignored = ::write(STDERR_FILENO, message.data(), message.size());
    std::_Exit(1);
}

bool Output::flush()
{
    std::size_t done = 0;
    // Retries after EINTR and stops at the first other error. Once errno_ is set, no write is
    // tried again, and used_ is reset anyway.
    while (done < used_ && errno_ == 0) {
        ssize_t wrote = ::write(fd_, buf_.data() + done, used_ - done);
        if (wrote > 0)
            done += static_cast<std::size_t>(wrote);
        else if (wrote == 0)
            errno_ = EIO;  // a write that writes nothing would never end
        else if (errno != EINTR)
            errno_ = errno;
    }
    used_ = 0;
    return errno_ == 0;
}
