#pragma once

#include <string>
#include <variant>

// Why a run cannot go on, phrased for the user, without the program's
// name: "input ended after 1 of 3 processes", "out of memory".  The core
// never ends the process itself.  The entry points a front end calls with
// what it was given (read_process_table, simulate, compare_policies) hand
// every failure back as an Error; the stages and writers below them let
// std::bad_alloc through to their caller.
struct Error {
    std::string message;
};

template <class T>
using Result = std::variant<T, Error>;

// Short enough to be made without allocating: it is made when nothing more
// can be allocated.
inline Error out_of_memory() { return Error{"out of memory"}; }
