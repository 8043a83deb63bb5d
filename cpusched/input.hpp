#pragma once

#include "process_table.hpp"

#include <string>
#include <variant>

// Why the process set could not be read, phrased for the user
// (for example "input ended after 1 of 3 processes").
struct InputError {
    std::string message;
};

// Reads the count and then one (arrival, execution) pair per process from
// the descriptor, in the order entered.  Numbers are read the way scanf's
// "%d" reads them, but every malformed, missing, negative (count or
// execution time) or out-of-range number is refused.  Reading stops right
// after the last number needed, so an interactive user needs no
// end-of-input key and nothing after that number is looked at.
std::variant<ProcessTable, InputError> read_process_table(int fd);
