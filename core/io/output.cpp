/*
 * Drains Output's buffer: put() copies text in pieces, flushing each time the buffer fills, and
 * flush() hands what is buffered to the string or to write(2), keeping the first failure in
 * errno_.
 */
#include "io/output.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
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

bool Output::flush()
{
    if (memory_ && errno_ == 0) {
        try {
            memory_->append(buf_.data(), used_);
        } catch (std::bad_alloc const&) {
            errno_ = ENOMEM;
        }
    }
    // A string sink counts as done once appended or failed; used_ is reset either way, so buffered
    // bytes are dropped after a failure.
    std::size_t done = memory_ ? used_ : 0;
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
