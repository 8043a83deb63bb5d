// blockcopy: shows the first block (at most 600 bytes) of dwex.txt on
// standard output and writes the same bytes to a new copy.txt, using
// descriptor calls only.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace {

constexpr char input_name[] = "dwex.txt";
constexpr char copy_name[] = "copy.txt";
constexpr std::size_t block_size = 600;
constexpr int copy_mode = 0715;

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
    // 0, or an errno.
    int close()
    {
        int const fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

bool is_regular(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Empties a regular file; a device has nothing to empty.  Returns 0 or an
// errno.  (mingw's ftruncate is msvcrt's _chsize.)
int empty(int fd) { return is_regular(fd) && ::ftruncate(fd, 0) != 0 ? errno : 0; }

// Reads the first `size` bytes of the file as stored, or all of it if it is
// shorter; a pipe or slow device may hand them over in pieces.  Where
// reading translates text (Windows' text mode: CR LF becomes LF, Ctrl-Z
// ends the text), a read delivers fewer bytes than it takes from the file,
// so in a regular file the count taken comes from the file's position; a
// CR LF cut in two by the block's end is left out whole.  Sets `length`
// to the bytes delivered; returns 0 or an errno.
int read_block(int fd, char* buf, std::size_t size, std::size_t& length)
{
    off_t const start = is_regular(fd) ? ::lseek(fd, 0, SEEK_CUR) : -1;
    std::size_t got = 0;    // bytes delivered, never more than taken
    std::size_t taken = 0;  // bytes of the file read
    while (taken < size) {
        ssize_t n = ::read(fd, buf + got, size - taken);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        got += static_cast<std::size_t>(n);
        off_t const at = start >= 0 ? ::lseek(fd, 0, SEEK_CUR) : -1;
        taken = at >= start && start >= 0 ? static_cast<std::size_t>(at - start) : got;
    }
    if (taken > size)
        --got;  // the last LF stood for a CR LF whose LF lies past the block
    length = got;
    return 0;
}

// Writes every byte, repeating after short writes.  A write that writes
// nothing is taken as an error.  Returns 0 or an errno.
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

// Which file a descriptor or a name stands for, whatever it is called:
// device and inode number, or on Windows, volume serial number and file
// index (its runtime has no inode numbers).
struct FileId {
    unsigned long long volume, index;
    bool operator==(FileId const&) const = default;
};

std::optional<FileId> identity(int fd)
{
#ifdef _WIN32
    BY_HANDLE_FILE_INFORMATION info;
    auto const handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    return FileId{info.dwVolumeSerialNumber, (0ull + info.nFileIndexHigh) << 32 | info.nFileIndexLow};
#else
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
#endif
}

std::optional<FileId> identity(char const* name)
{
#ifdef _WIN32
    Descriptor file(::open(name, O_RDONLY));
    return file.get() < 0 ? std::nullopt : identity(file.get());
#else
    struct stat st {};  // by name: opening a FIFO would wait for a writer
    if (::stat(name, &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
#endif
}

// Reports a failure on standard error, with the reason an errno gives
// (warn) or with none (warnx), and returns the exit status for it.  What
// follows is the caller's: a fatal failure returns it, others keep it.
int warn(char const* what, int error)
{
    std::fprintf(stderr, "blockcopy: %s: %s\n", what, std::strerror(error));
    return 1;
}

int warnx(char const* message)
{
    std::fprintf(stderr, "blockcopy: %s\n", message);
    return 1;
}

constexpr char same_file[] = "copy.txt and dwex.txt are the same file";

}  // namespace

int main()
{
    // A console whose reader has gone, or a limit on file sizes, must not
    // end the program unseen before the copy is made: the write fails
    // instead (EPIPE, EFBIG) and is reported like any other failure.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif

    Descriptor input(::open(input_name, O_RDONLY));
    if (input.get() < 0)
        return warn(input_name, errno);
    char block[block_size];
    std::size_t size = 0;
    if (int error = read_block(input.get(), block, sizeof block, size))
        return warn(input_name, error);

    // Emptying copy.txt when it is dwex.txt under another name would
    // destroy the input, so that is refused before anything is written.
    auto const source = identity(input.get());
    if (source && source == identity(copy_name))
        return warnx(same_file);

    int status = 0;
    // The console comes first; its failure does not keep the copy from
    // being made.
    if (int error = write_all(STDOUT_FILENO, block, size))
        status = warn("standard output", error);

    // Opened without emptying it, and compared again: the name may have
    // been pointed at dwex.txt since the check above.  Only then is it
    // emptied, as creat() would have done (a device is not).
    Descriptor copy(::open(copy_name, O_WRONLY | O_CREAT, copy_mode));
    if (copy.get() < 0)
        return warn(copy_name, errno);
    if (source && source == identity(copy.get()))
        return warnx(same_file);
    if (int error = empty(copy.get()))
        return warn(copy_name, error);
    // A write that fails part-way (a file-size limit, a full disk) would
    // leave the start of the block behind, which is no copy: the file is
    // emptied again.  Shrinking never passes a file-size limit, so this
    // cannot raise SIGXFSZ or fail with EFBIG itself.
    if (int error = write_all(copy.get(), block, size)) {
        int const left = empty(copy.get());
        warn(copy_name, error);
        return left ? warn(copy_name, left) : 1;
    }
    if (int error = copy.close())
        return warn(copy_name, error);
    return status;
}
