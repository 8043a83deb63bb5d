// blockcopy: shows the first block (at most 600 bytes) of dwex.txt on
// standard output and writes the same bytes to a new copy.txt, using
// descriptor calls only.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char input_name[] = "dwex.txt";
constexpr char copy_name[] = "copy.txt";
constexpr std::size_t block_size = 600;
constexpr mode_t copy_mode = 0715;

// Owns a descriptor and closes it when it goes; close() is for the one
// whose close must be checked.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(Descriptor const&) = delete;
    Descriptor& operator=(Descriptor const&) = delete;

    int get() const { return fd_; }
    int close()
    {
        int const fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Reads until the buffer is full or the input ends: a pipe or a slow
// device may hand over a block in several pieces.  Returns the length, or
// -errno on failure.
ssize_t read_block(int fd, char* buf, std::size_t size)
{
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, buf + got, size - got);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -errno;
        }
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// Writes every byte, repeating after short writes.  Returns 0 or an errno.
int write_all(int fd, char const* buf, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, buf, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        buf += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int report(char const* what, int error)
{
    std::fprintf(stderr, "blockcopy: %s: %s\n", what, std::strerror(error));
    return 1;
}

} // namespace

int main()
{
    Descriptor input(::open(input_name, O_RDONLY));
    if (input.get() < 0)
        return report(input_name, errno);
    char block[block_size];
    ssize_t const length = read_block(input.get(), block, sizeof block);
    if (length < 0)
        return report(input_name, static_cast<int>(-length));

    // Creating copy.txt truncates it; if it is dwex.txt under another name,
    // that would destroy the input, so refuse before writing anything.
    struct stat source, target;
    if (::fstat(input.get(), &source) == 0 && ::stat(copy_name, &target) == 0 &&
        source.st_dev == target.st_dev && source.st_ino == target.st_ino) {
        std::fprintf(stderr, "blockcopy: %s and %s are the same file\n", copy_name, input_name);
        return 1;
    }

    auto const size = static_cast<std::size_t>(length);
    int status = 0;
    // The console comes first; its failure does not keep the copy from
    // being made.
    if (int error = write_all(STDOUT_FILENO, block, size))
        status = report("standard output", error);

    Descriptor copy(::creat(copy_name, copy_mode));
    if (copy.get() < 0)
        return report(copy_name, errno);
    if (int error = write_all(copy.get(), block, size))
        return report(copy_name, error);
    if (int error = copy.close())
        return report(copy_name, error);
    return status;
}
