#pragma once

// The programs that cpusched's speed is compared with share their main
// (table_program.cpp): it reads the input with cpusched's reader and prints
// the table with its report, filled in between by the program's own
// fill_table().

#include "table/process_table.hpp"

// Fills WT and FT (and may reorder the rows).
void fill_table(ProcessTable& table);
