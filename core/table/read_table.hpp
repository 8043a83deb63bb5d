#pragma once

#include "io/result.hpp"
#include "table/process_table.hpp"

#include <string>
#include <string_view>

// What each process is in the input after its arrival time: its execution
// time, as cpusched reads it, or, with `bursts`, a burst count B and its
// bursts c1 i1 c2 ... cB (CPU bursts with the I/O bursts between them);
// with `priority`, its priority last (PR).
struct Fields {
    bool priority = false;
    bool bursts = false;
};

// Reads the count and then each process's numbers, in the order entered.
// Numbers are tokens between white space (space, tab, newline, carriage
// return, vertical tab, form feed): an optional sign and decimal digits,
// nothing glued to them.  Every malformed, missing, negative (count,
// execution time, burst) or out-of-range number is refused, as is a burst
// count below 1, or running out of memory.  With bursts, ET holds each
// process's first CPU burst, and `bursts` and BS all of them.
//
// From a descriptor, reading stops at the byte after the last number
// needed, which must be white space or the end of input, so an
// interactive user needs no end-of-input key (the newline that ends the
// line will do) and nothing after it is interpreted.  From a regular file,
// the file's position is then put back to just after the last number read
// (before the byte that ended it), or after the text refused, for whoever
// reads it next; from a pipe, up to one block (64 KiB) past it may have
// been read and is gone; a terminal hands over one line at a time, so the
// rest of the line that holds the last number is taken, and nothing after
// it.
Result<ProcessTable> read_process_table(int fd, Fields fields = {});

// The same from text in memory; what follows the last number needed is
// left unread (`rest`, when asked for, is where it starts).
Result<ProcessTable> read_process_table(std::string_view text, std::size_t* rest = nullptr, Fields fields = {});

// Text from the user, quoted for a message: at most 24 bytes, with "..."
// when there was more; '"' and '\' as \" and \\, and every byte that is not
// printable ASCII as \xHH, so that nothing the text holds reaches a
// terminal raw.
std::string quoted(std::string_view text);
