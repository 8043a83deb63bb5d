#pragma once

// How the console programs end: errors on standard error as
// "program: what: why", status 1 for a failure.

#include "io/output.hpp"

#include <string_view>

// Writes "program: message" and a newline on standard error; returns 1.
int fail(std::string_view program, std::string_view message);

// Flushes standard output: 0 once everything is out, or else the failure
// reported as "program: standard output: why" and 1.
int flush_output(std::string_view program, Output& out);

// Writes `line` on standard error and ends the program with status 1, for
// std::set_new_handler.  A console program ends there, wherever memory
// runs out: throwing std::bad_alloc needs memory of its own, which a
// process at its limit may not have, and then the runtime would abort
// without a word.
[[noreturn]] void exit_out_of_memory(std::string_view line);
