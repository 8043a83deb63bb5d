/*
 * Turns a RandomSetRequest into process-set text. random_set_refusal() checks ranges and limits
 * first; write_random_set() draws every number from one splitmix64 state in the defined order and
 * formats it straight into Output's buffer through room() and commit(); random_set_text() reserves
 * the longest text the ranges allow before writing.
 */
#include "generate/random_set.hpp"

#include <algorithm>
#include <charconv>
#include <new>

namespace {

std::string range_refusal(char const* what, std::int32_t low, std::int32_t high)
{
    return std::string(what) + ": " + std::to_string(low) + " to " + std::to_string(high) + " is an empty range";
}

// A value in [low, high] from the next draw.
std::int32_t draw_in(std::uint64_t& state, std::int32_t low, std::int32_t high)
{
    // Taken in 64 bits because low = INT32_MIN, high = INT32_MAX gives 2^32. For low 2, high 5 the
    // span is 4, and a draw of 10 gives 2 + 10 % 4 = 4.
    auto const span = static_cast<std::uint64_t>(std::int64_t{high} - low) + 1;
    return static_cast<std::int32_t>(low + static_cast<std::int64_t>(splitmix64(state) % span));
}

// The most characters a number in [low, high] takes.
std::size_t widest(std::int32_t low, std::int32_t high)
{
    // to_string counts the minus sign, so [-100, 5] gives 4; no value between the ends is wider
    // than both.
    return std::max(std::to_string(low).size(), std::to_string(high).size());
}

// The most characters the set's text takes: room made once, since
// growing a string of millions of lines costs more than writing them.
std::size_t longest_text(RandomSetRequest const& r)
{
    std::size_t const execution = widest(r.execution_low, r.execution_high) + 1;
    std::size_t line = widest(r.arrival_low, r.arrival_high) + 1 + execution;
    if (auto const& b = r.bursts) {
        auto const most = static_cast<std::size_t>(b->count_high);
        // The count field, then for each CPU burst after the first one execution and one I/O field
        // with separators; the first is already in `execution`.
        line += widest(b->count_low, b->count_high) + 1 + (most - 1) * (execution + widest(b->io_low, b->io_high) + 1);
    }
    if (r.priority)
        line += 1 + widest(r.priority->first, r.priority->second);
    // 11 leaves room for the first line: a count of at most 8 digits and its newline.
    return 11 + std::size_t{r.count} * line;
}

}  // namespace

std::optional<Error> random_set_refusal(RandomSetRequest const& r)
{
    if (r.count > random_set_limit)
        return Error{"process count: " + std::to_string(r.count) + " is more than " + std::to_string(random_set_limit)};
    if (r.arrival_low > r.arrival_high)
        return Error{range_refusal("arrival times", r.arrival_low, r.arrival_high)};
    char const* const execution = r.bursts ? "CPU bursts" : "execution times";
    if (r.execution_low < 0)
        return Error{std::string(execution) + ": must not be negative, got " + std::to_string(r.execution_low)};
    if (r.execution_low > r.execution_high)
        return Error{range_refusal(execution, r.execution_low, r.execution_high)};
    if (auto const& b = r.bursts) {
        if (b->count_low < 1)
            return Error{"burst counts: must be at least 1, got " + std::to_string(b->count_low)};
        if (b->count_low > b->count_high)
            return Error{range_refusal("burst counts", b->count_low, b->count_high)};
        if (b->io_low < 0)
            return Error{"I/O bursts: must not be negative, got " + std::to_string(b->io_low)};
        if (b->io_low > b->io_high)
            return Error{range_refusal("I/O bursts", b->io_low, b->io_high)};
        // In 64 bits, so the product cannot wrap before the comparison.
        auto const most = std::uint64_t{r.count} * static_cast<std::uint64_t>(b->count_high);
        if (most > random_burst_limit)
            return Error{"bursts: " + std::to_string(r.count) + (r.count == 1 ? " process" : " processes") +
                         " of up to " + std::to_string(b->count_high) + " CPU bursts each may be more than " +
                         std::to_string(random_burst_limit) + " in all"};
    }
    if (r.priority && r.priority->first > r.priority->second)
        return Error{range_refusal("priorities", r.priority->first, r.priority->second)};
    return std::nullopt;
}

std::optional<Error> write_random_set(RandomSetRequest const& r, Output& out)
{
    if (auto refusal = random_set_refusal(r))
        return refusal;
    // Formatted in place, as the timeline is: a set can have millions of
    // lines.
    auto const number = [](char* at, std::int64_t value) { return std::to_chars(at, at + 20, value).ptr; };
    // Each room() fits what is written before the next commit: an int32 takes at most 11
    // characters, so a line or burst pair stays under 40.
    char* at = out.room(16);
    at = number(at, r.count);
    *at++ = '\n';
    out.commit(at);
    std::uint64_t state = r.key;
    // good() stops drawing once a write has failed, since nothing more would reach the sink.
    for (std::uint32_t i = 0; i < r.count && out.good(); ++i) {
        at = out.room(40);
        at = number(at, draw_in(state, r.arrival_low, r.arrival_high));
        *at++ = ' ';
        if (auto const& b = r.bursts) {
            std::int32_t const bursts = draw_in(state, b->count_low, b->count_high);
            at = number(at, bursts);
            // Committing before each burst lets the next room() flush what is already written;
            // after the first burst, each I/O time is drawn before its CPU time.
            for (std::int32_t k = 0; k < bursts; ++k) {
                out.commit(at);
                at = out.room(40);
                if (k > 0) {
                    *at++ = ' ';
                    at = number(at, draw_in(state, b->io_low, b->io_high));
                }
                *at++ = ' ';
                at = number(at, draw_in(state, r.execution_low, r.execution_high));
            }
        } else {
            at = number(at, draw_in(state, r.execution_low, r.execution_high));
        }
        if (r.priority) {
            *at++ = ' ';
            at = number(at, draw_in(state, r.priority->first, r.priority->second));
        }
        *at++ = '\n';
        out.commit(at);
    }
    return std::nullopt;
}

Result<std::string> random_set_text(RandomSetRequest const& r)
{
    try {
        std::string text;
        // Reserved only for a valid request: longest_text() computes count_high - 1, which would
        // wrap for a count_high below 1.
        if (!random_set_refusal(r))
            text.reserve(longest_text(r));
        {
            Output out(text);
            if (auto refusal = write_random_set(r, out))
                return *refusal;
            // Moves the last partial block into `text`; without it the tail is lost.
            if (!out.flush())
                return out_of_memory();  // the only way writing to memory fails
        }
        return text;
    } catch (std::bad_alloc const&) {
        return out_of_memory();
    }
}
