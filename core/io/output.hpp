#pragma once

#include <cassert>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Output through a block buffer to a sink: a descriptor, with write(2)
// repeated until every byte is out (a write that writes nothing is an
// error, EIO); or a string in memory (no room left there is ENOMEM).  The
// first failure is remembered in error(); nothing is written after it, so
// a caller checks once, at the end, or asks good() to stop work whose
// output would be lost.
// Invariant: buf_[0, used_) holds the bytes added since the last flush.
class Output {
public:
    explicit Output(int fd, std::size_t block = 1 << 16) : fd_(fd), buf_(block) {}
    explicit Output(std::string& memory, std::size_t block = 1 << 16) : memory_(&memory), buf_(block) {}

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
    void commit(char const* end)
    {
        assert(end >= buf_.data() + used_ && end <= buf_.data() + buf_.size());
        used_ = static_cast<std::size_t>(end - buf_.data());
    }

    // Writes what is buffered; false once anything has failed.
    bool flush();
    int error() const { return errno_; }
    // Whether nothing has failed so far: what is buffered is yet to be
    // written.
    bool good() const { return errno_ == 0; }

private:
    int fd_ = -1;
    std::string* memory_ = nullptr;  // the sink, when it is not fd_
    std::vector<char> buf_;
    std::size_t used_ = 0;
    int errno_ = 0;
};
