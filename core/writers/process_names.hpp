#pragma once

// How the timeline and the chart name a process.

#include "schedule/trace.hpp"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

// By its position in arrival order, counted from 0 ("3"), or by its line
// in the input, counted from 1 ("P4").
enum class Naming { position, input };

// The names of a run's processes: a naming and, for Naming::input, each
// position's index in the input (a Trace's `entered`, or arrival_order()
// before the run), which must outlive it.  Small: passed by value.
struct ProcessNames {
    Naming naming = Naming::position;
    std::int32_t const* entered = nullptr;

    // The process at `position` as a number: the position, or its input
    // line counted from 1.
    std::uint64_t number(std::uint32_t position) const
    {
        return naming == Naming::input ? static_cast<std::uint64_t>(entered[position]) + 1 : position;
    }
    // Its name, written at `at` (room for 12 bytes); the end is returned.
    // Inline: a timeline writes millions.
    char* write(char* at, std::uint32_t position) const
    {
        if (naming == Naming::input)
            *at++ = 'P';
        return std::to_chars(at, at + 11, number(position)).ptr;
    }
    std::string name(std::uint32_t position) const;
    // The row a chart draws it in: its position, or its index in the input.
    std::uint32_t row(std::uint32_t position) const
    {
        return naming == Naming::input ? static_cast<std::uint32_t>(entered[position]) : position;
    }
};

// The names `naming` gives, with `entered` each position's index in the
// input (unread for Naming::position).
ProcessNames process_names(Naming naming, std::vector<std::int32_t> const& entered);
inline ProcessNames process_names(Naming naming, Trace const& trace) { return process_names(naming, trace.entered); }
