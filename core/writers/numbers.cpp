/*
 * Writes integers, and fractions with exactly two decimals, into an output, computing the
 * fractions in integer arithmetic.
 */
#include "writers/numbers.hpp"

#include <cassert>
#include <charconv>

void put_number(Output& out, std::int64_t value)
{
    char buf[24];
    out.put({buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, value).ptr - buf)});
}

void put_fraction(Output& out, Wide numerator, Wide denominator, Wide scale)
{
    assert(numerator >= 0 && denominator > 0);
    // Hundredths, rounded half up: floor(100 x + 1/2) = floor((200 n + d) / 2d).
    Wide const hundredths = (200 * scale * numerator + denominator) / (2 * denominator);
    put_number(out, static_cast<std::int64_t>(hundredths / 100));
    auto const rest = static_cast<int>(hundredths % 100);
    char const digits[] = {'.', static_cast<char>('0' + rest / 10), static_cast<char>('0' + rest % 10)};
    out.put({digits, 3});
}

void put_ratio(Output& out, Wide numerator, Wide denominator, Wide scale, std::string_view unit)
{
    if (denominator == 0) {
        // No unit follows the dash.
        out.put("-");
        return;
    }
    put_fraction(out, numerator, denominator, scale);
    out.put(unit);
}
