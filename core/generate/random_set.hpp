#pragma once

// A random process set, as cpusched reads it, made from a key by integer
// arithmetic defined here, so that a key gives the same text on every
// platform, natively and in the page.
//
// The definition.  A 64-bit state starts at the key; each draw is
// splitmix64 on it, in unsigned 64-bit arithmetic that wraps:
//
//     state += 0x9E3779B97F4A7C15
//     z = state
//     z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9
//     z = (z ^ (z >> 27)) * 0x94D049BB133111EB
//     draw = z ^ (z >> 31)
//
// A value in [low, high] is low + (draw mod (high - low + 1)), the span
// taken in 64 bits (at most 2^32).  For each process in turn, its arrival
// time is drawn, then its execution time, then its priority when one is
// asked for.  With bursts, its execution time is replaced by its count of
// CPU bursts B, then its bursts in order, c1 i1 c2 ... cB, each CPU burst
// drawn in the execution range and each I/O burst in its own.  The text is
// the count on its first line, then a line a process, "AT ET" or "AT ET
// PR", or "AT B c1 i1 ... cB" with its priority last where asked for, the
// numbers in decimal ("-" before a negative one) separated by single
// spaces, every line ending in "\n".

#include "io/output.hpp"
#include "io/result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// The most processes a set is made of, and the most CPU bursts its
// processes may have in all (count times the most each may have).
inline constexpr std::uint32_t random_set_limit = 10'000'000;
inline constexpr std::uint64_t random_burst_limit = 10'000'000;

// A set's bursts: each process's count of CPU bursts in [count_low,
// count_high] (at least 1), its I/O bursts in [io_low, io_high] (never
// negative).
struct BurstRanges {
    std::int32_t count_low = 1, count_high = 1;
    std::int32_t io_low = 0, io_high = 0;
};

// What to make: `count` processes, each with an arrival time in
// [arrival_low, arrival_high], an execution time in [execution_low,
// execution_high] (never negative, as cpusched reads them; with `bursts`,
// each CPU burst in that range) and, when `priority` holds a range (low,
// high), a priority in it.
struct RandomSetRequest {
    std::uint32_t count = 0;
    std::int32_t arrival_low = 0, arrival_high = 0;
    std::int32_t execution_low = 0, execution_high = 0;
    std::optional<std::pair<std::int32_t, std::int32_t>> priority = std::nullopt;
    std::uint64_t key = 0;
    std::optional<BurstRanges> bursts = std::nullopt;
};

// The next draw of the definition above, from `state`, which it advances.
constexpr std::uint64_t splitmix64(std::uint64_t& state)
{
    state += 0x9E3779B97F4A7C15u;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

// Why no set can be made for `request`, or nothing when one can: a range
// whose low end is above its high end, an execution time or burst below 0,
// a burst count below 1, a count above random_set_limit, or more CPU bursts
// than random_burst_limit.
std::optional<Error> random_set_refusal(RandomSetRequest const& request);

// Writes the set's text to `out` (a failure to write is out's own, see
// Output::error()), or says why it cannot be made; nothing is written
// then.  Formatted in place: a million processes take a few tens of
// milliseconds.
std::optional<Error> write_random_set(RandomSetRequest const& request, Output& out);

// The set's text, or why it cannot be made (running out of memory too).
// Its room is made once, for the longest text the ranges allow.
Result<std::string> random_set_text(RandomSetRequest const& request);
