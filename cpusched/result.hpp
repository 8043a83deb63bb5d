#pragma once

#include <string>
#include <variant>

// Why a run cannot go on, phrased for the user, without the program's
// name: "input ended after 1 of 3 processes", "out of memory".  The core
// hands it back to its caller and never ends the process itself.
struct Error {
    std::string message;
};

template <class T>
using Result = std::variant<T, Error>;

// Short enough to be made without allocating: it is made when nothing more
// can be allocated.
inline Error out_of_memory() { return Error{"out of memory"}; }
