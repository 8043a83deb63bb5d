#include "table/read_table.hpp"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Longest piece of offending input quoted back to the user; one byte
// more is kept, to tell whether anything was cut.
constexpr std::size_t quote_limit = 24;

// Reads signed decimal numbers from a descriptor through a block buffer,
// or from text in memory.
// Invariant: data_[pos_, len_) holds bytes read but not yet consumed.
class NumberReader {
public:
    enum class Got { number, end, not_a_number, out_of_range, read_error };

    // `seekable`: the descriptor is a regular file, whose position
    // give_back() can set.
    NumberReader(int fd, bool seekable) : fd_(fd), buf_(1 << 16), data_(buf_.data()), block_start_(seekable ? 0 : -1) {}

    // All the input at once: nothing more to read after it.
    explicit NumberReader(std::string_view text)
        : fd_(-1), data_(text.data()), len_(text.size()), block_start_(-1), eof_(true)
    {
    }

    // Skips white space and reads one number: an optional sign and
    // digits, ended by white space or the end of input.  On not_a_number
    // and out_of_range, text() holds the token that stood there instead.
    Got next(std::int32_t& value)
    {
        int c = skip_space();
        text_.clear();
        if (c < 0)
            return errno_ ? Got::read_error : Got::end;
        bool negative = false;
        if (c == '+' || c == '-') {
            negative = c == '-';
            c = take(c);
        }
        // One more than INT32_MAX is the magnitude of INT32_MIN.
        constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
        std::int64_t magnitude = 0;
        bool const digits = is_digit(c);
        while (is_digit(c)) {
            magnitude = std::min(magnitude * 10 + (c - '0'), limit + 1);
            c = take(c);
        }
        // A number is a whole token: "1e3" is refused whole, not read as 1
        // with "e3" left for the next field.  The byte that ends it is
        // looked at but not consumed, so a file given back resumes at it.
        if (!digits || (c >= 0 && !is_space(c))) {
            while (c >= 0 && !is_space(c) && text_.size() <= quote_limit)
                c = take(c);
            return errno_ ? Got::read_error : Got::not_a_number;
        }
        if (errno_)
            return Got::read_error;
        if (magnitude > (negative ? limit : limit - 1))
            return Got::out_of_range;
        value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
        return Got::number;
    }

    std::string const& text() const { return text_; }
    int read_errno() const { return errno_; }
    std::size_t consumed() const { return pos_; }  // in memory: where the unread text starts

    // Puts a file's position back to just after the last byte consumed,
    // so that whoever reads the file next gets the rest.  Where reading
    // translates text (Windows' text mode turns CR LF into LF), a place in
    // the buffer is no offset in the file, so the consumed part of the last
    // block is read again from the block's start instead of counted back.
    // A pipe or a terminal cannot be given anything back.
    void give_back()
    {
        if (block_start_ < 0 || pos_ == len_)
            return;
        if (::lseek(fd_, block_start_, SEEK_SET) != block_start_)
            return;
        for (std::size_t again = 0; again < pos_;) {
            ssize_t got = ::read(fd_, buf_.data(), pos_ - again);
            if (got > 0)
                again += static_cast<std::size_t>(got);
            else if (got == 0 || errno != EINTR)
                break;
        }
        len_ = pos_;
    }

private:
    // The next unconsumed byte, or -1 at the end of input or on a read error.
    int peek()
    {
        if (pos_ == len_ && !fill())
            return -1;
        return static_cast<unsigned char>(data_[pos_]);
    }

    // Consumes c (the byte peek() returned), keeps it for quoting and
    // returns the byte after it.
    int take(int c)
    {
        if (text_.size() <= quote_limit)
            text_.push_back(static_cast<char>(c));
        ++pos_;
        return peek();
    }

    int skip_space()
    {
        int c = peek();
        while (is_space(c)) {
            ++pos_;
            c = peek();
        }
        return c;
    }

    // One read(2): it returns as soon as some input is there, which is
    // what lets a terminal user see the table without an end-of-input key.
    bool fill()
    {
        if (eof_ || errno_)
            return false;
        if (block_start_ >= 0)
            block_start_ = ::lseek(fd_, 0, SEEK_CUR);
        for (;;) {
            ssize_t got = ::read(fd_, buf_.data(), buf_.size());
            if (got > 0) {
                pos_ = 0;
                len_ = static_cast<std::size_t>(got);
                return true;
            }
            if (got == 0) {
                eof_ = true;
                return false;
            }
            if (errno != EINTR) {
                errno_ = errno;
                return false;
            }
        }
    }

    int fd_;
    std::vector<char> buf_;  // from a descriptor: the block read last
    char const* data_;       // buf_, or the text in memory
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    off_t block_start_;  // where buf_ was read from in the file; -1 if no file
    bool eof_ = false;
    int errno_ = 0;
    std::string text_;
};

}  // namespace

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (unsigned char c : text.substr(0, quote_limit)) {
        if (c == '"' || c == '\\') {
            out += {'\\', static_cast<char>(c)};
        } else if (c >= 0x20 && c < 0x7f) {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    if (text.size() > quote_limit)
        out += "...";
    return out + "\"";
}

namespace {

// The message for a number that could not be read.  `what` names the
// number; `ended` is what to say when the input ended before it.
std::string describe(NumberReader const& in, NumberReader::Got got, std::string const& what, std::string const& ended)
{
    assert(got != NumberReader::Got::number);
    switch (got) {
    case NumberReader::Got::not_a_number:
        return what + ": expected a whole number, got " + quoted(in.text());
    case NumberReader::Got::out_of_range:
        return what + ": " + quoted(in.text()) + " is out of range (-2147483648 to 2147483647)";
    case NumberReader::Got::read_error:
        return std::string("standard input: ") + std::strerror(in.read_errno());
    default:
        return ended;
    }
}

// How many processes to make room for at first, out of `count`, each of
// `numbers` numbers.  Input of a known size (a regular file, text in
// memory) shows at once how many processes it can hold (each number takes
// at least two bytes), so its columns are sized once, never copied as they
// grow, and take at most twice the input's size even if its bytes are not
// processes.  Otherwise memory follows the processes that really arrive.
std::size_t first_room(std::optional<std::size_t> input_size, std::size_t count, std::size_t numbers)
{
    std::size_t const least = 1024;
    if (!input_size)
        return std::min(count, least);
    return std::min(count, std::max(*input_size / (2 * numbers), least));
}

// The processes, each its arrival time, then its execution time or, with
// bursts, its burst count and bursts, then its priority where asked for:
// one loop made for each form, so that reading pairs pays nothing for the
// others.
template <bool with_priority, bool with_bursts>
Result<ProcessTable> read_processes(NumberReader& in, std::optional<std::size_t> input_size)
{
    using Got = NumberReader::Got;
    std::int32_t n = 0;
    if (auto got = in.next(n); got != Got::number)
        return Error{describe(in, got, "process count", "input ended before the process count")};
    if (n < 0)
        return Error{"process count: must not be negative, got " + std::to_string(n)};

    // Memory follows the processes that can really arrive, never the count
    // alone, and ends at exactly the count.
    ProcessTable table;
    auto const count = static_cast<std::size_t>(n);
    std::size_t const first_size = first_room(input_size, count, with_priority ? 3 : 2);
    // A number of process p (counted from 0), as messages name it; made
    // only for a message, never for every process read.
    auto const field = [](std::size_t p, std::string const& what) {
        return "process " + std::to_string(p + 1) + ": " + what;
    };
    auto const burst = [](std::int64_t k) { return "burst " + std::to_string(k + 1); };
    // Input cut short with priorities or bursts is most often a set in
    // another form: the reminder of what each process holds says where the
    // numbers went.
    auto const unread = [&](std::size_t p, Got got, std::string const& what) {
        char const* const each = with_bursts && with_priority
                                     ? ", each an arrival time, a burst count, its bursts and a priority"
                                 : with_bursts   ? ", each an arrival time, a burst count and its bursts"
                                 : with_priority ? ", each an arrival time, an execution time and a priority"
                                                 : "";
        return Error{describe(in, got, field(p, what),
                              "input ended after " + std::to_string(p) + " of " + std::to_string(n) +
                                  (n == 1 ? " process" : " processes") + each)};
    };
    if constexpr (with_bursts)
        table.BS.push_back(0);
    for (std::size_t p = 0; p < count; ++p) {
        std::int32_t arrival = 0, execution = 0;
        if (auto got = in.next(arrival); got != Got::number)
            return unread(p, got, "arrival time");
        if constexpr (with_bursts) {
            std::int32_t bursts = 0;
            if (auto got = in.next(bursts); got != Got::number)
                return unread(p, got, "burst count");
            if (bursts < 1)
                return Error{field(p, "burst count") + ": must be at least 1, got " + std::to_string(bursts)};
            for (std::int64_t k = 0; k < 2 * std::int64_t{bursts} - 1; ++k) {
                std::int32_t length = 0;
                if (auto got = in.next(length); got != Got::number)
                    return unread(p, got, burst(k));
                if (length < 0)
                    return Error{field(p, burst(k)) + ": must not be negative, got " + std::to_string(length)};
                table.bursts.push_back(length);
            }
            execution = table.bursts[static_cast<std::size_t>(table.BS.back())];
            table.BS.push_back(static_cast<std::int64_t>(table.bursts.size()));
        } else {
            if (auto got = in.next(execution); got != Got::number)
                return unread(p, got, "execution time");
            if (execution < 0)
                return Error{field(p, "execution time") + ": must not be negative, got " + std::to_string(execution)};
        }
        std::int32_t priority = 0;
        if constexpr (with_priority)
            if (auto got = in.next(priority); got != Got::number)
                return unread(p, got, "priority");
        if (table.AT.size() == table.AT.capacity()) {
            auto const grown = std::min(count, std::max(first_size, 2 * table.AT.capacity()));
            table.AT.reserve(grown);
            table.ET.reserve(grown);
            if constexpr (with_priority)
                table.PR.reserve(grown);
            if constexpr (with_bursts)
                table.BS.reserve(grown + 1);
            // The room beyond the rows read is not touched yet.
            for (auto const* column : {&table.AT, &table.ET, &table.PR})
                advise_huge_pages(column->data() + column->size(),
                                  (column->capacity() - column->size()) * sizeof(std::int32_t));
        }
        table.AT.push_back(arrival);
        table.ET.push_back(execution);
        if constexpr (with_priority)
            table.PR.push_back(priority);
    }
    return table;
}

Result<ProcessTable> read_processes(NumberReader& in, std::optional<std::size_t> input_size, Fields fields)
{
    if (fields.bursts)
        return fields.priority ? read_processes<true, true>(in, input_size)
                               : read_processes<false, true>(in, input_size);
    return fields.priority ? read_processes<true, false>(in, input_size) : read_processes<false, false>(in, input_size);
}

}  // namespace

Result<ProcessTable> read_process_table(int fd, Fields fields)
{
    struct stat st {};
    bool const regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    try {
        NumberReader in(fd, regular);
        auto result =
            read_processes(in, regular ? std::optional{static_cast<std::size_t>(st.st_size)} : std::nullopt, fields);
        in.give_back();
        return result;
    } catch (std::bad_alloc const&) {
        return out_of_memory();
    }
}

Result<ProcessTable> read_process_table(std::string_view text, std::size_t* rest, Fields fields)
{
    try {
        NumberReader in(text);
        auto result = read_processes(in, text.size(), fields);
        if (rest)
            *rest = in.consumed();
        return result;
    } catch (std::bad_alloc const&) {
        return out_of_memory();
    }
}
