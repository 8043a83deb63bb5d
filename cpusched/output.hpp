#pragma once

#include <cassert>
#include <cstddef>
#include <string_view>
#include <vector>

// Writes `message` (a whole line) on standard error and ends the program
// with status 1, for std::set_new_handler.  Running out of memory ends
// the run there, wherever it happens: throwing std::bad_alloc needs
// memory of its own, which a process at its limit may not have, and then
// the runtime would abort without a word.
[[noreturn]] void exit_out_of_memory(std::string_view message);

// Output to a descriptor through a block buffer, with write(2) repeated
// until every byte is out; a write that writes nothing is an error (EIO).  The first failed write is remembered in
// error(); nothing is written after it, so a caller checks once, at the end.
// Invariant: buf_[0, used_) holds the bytes added since the last flush.
class Output {
public:
    explicit Output(int fd, std::size_t block = 1 << 16) : fd_(fd), buf_(block) {}

    void put(std::string_view text);

    // Room for `size` (at most the block size) bytes at the end of the
    // buffer; commit(end) keeps what was written there up to `end`.
    char* room(std::size_t size)
    {
        assert(size <= buf_.size());
        if (buf_.size() - used_ < size)
            flush();
        return buf_.data() + used_;
    }
    void commit(char const* end) { used_ = static_cast<std::size_t>(end - buf_.data()); }

    // Writes what is buffered; false once any write has failed.
    bool flush();
    int error() const { return errno_; }

private:
    int fd_;
    std::vector<char> buf_;
    std::size_t used_ = 0;
    int errno_ = 0;
};
