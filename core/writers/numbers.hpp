#pragma once

// Integers and exact fractions as text.

#include "io/output.hpp"

#include <cstdint>
#include <string_view>

__extension__ typedef __int128 Wide;  // sums of up to 2^31 64-bit values

void put_number(Output& out, std::int64_t value);

// numerator / denominator (both at least 0, denominator above 0) times
// `scale`, rounded to two decimals, half up: correctly rounded.
void put_fraction(Output& out, Wide numerator, Wide denominator, Wide scale = 1);

// The same followed by `unit`, or "-" for a figure that would divide by
// nothing (no process, or no time).
void put_ratio(Output& out, Wide numerator, Wide denominator, Wide scale = 1, std::string_view unit = "");
