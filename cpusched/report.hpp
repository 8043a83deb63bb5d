#pragma once

#include "io/output.hpp"
#include "table/process_table.hpp"

// Writes the result table: a rule line, the header, a rule line, one row
// per process in table order with its turnaround time (waiting plus
// execution time), and a closing rule line.
void write_report(ProcessTable const& table, Output& out);
