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
// end-of-input key and nothing after that number is interpreted.  From a
// regular file, the file's position is then put back to just after the
// last number read (or the text refused), for whoever reads it next; from
// a pipe, up to one block (64 KiB) past it may have been read and is gone;
// a terminal hands over one line at a time, so the rest of the line that
// holds the last number is taken, and nothing after it.
std::variant<ProcessTable, InputError> read_process_table(int fd);
