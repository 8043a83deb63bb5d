// The floor that cpusched's speed is measured against: the same input and
// a table of the same size, with times of the same magnitude (each process
// served whole, in the order entered), but nothing ordered or simulated.

#include "bench/table_program.hpp"

#include <algorithm>

void fill_table(ProcessTable& table)
{
    table.FT.resize(table.size());
    table.WT.resize(table.size());
    std::int64_t clock = 0;
    for (std::size_t p = 0; p < table.size(); ++p) {
        clock = std::max<std::int64_t>(clock, table.AT[p]) + table.ET[p];
        table.FT[p] = clock;
        table.WT[p] = clock - table.AT[p] - table.ET[p];
    }
}
