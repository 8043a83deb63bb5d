// The floor that cpusched's speed is measured against: reads the same
// input with the same reader and prints a table of the same size, with
// times of the same magnitude (each process served whole, in the order
// entered), but neither orders nor simulates anything.

#include "input.hpp"
#include "output.hpp"
#include "report.hpp"

#include <algorithm>
#include <unistd.h>

int main()
{
    Output out(STDOUT_FILENO);
    out.put("Enter no of process:");
    out.flush();
    auto input = read_process_table(STDIN_FILENO);
    auto* table = std::get_if<ProcessTable>(&input);
    if (!table)
        return 1;
    table->FT.resize(table->size());
    table->WT.resize(table->size());
    std::int64_t clock = 0;
    for (std::size_t p = 0; p < table->size(); ++p) {
        clock = std::max<std::int64_t>(clock, table->AT[p]) + table->ET[p];
        table->FT[p] = clock;
        table->WT[p] = clock - table->AT[p] - table->ET[p];
    }
    write_report(*table, out);
    return out.flush() ? 0 : 1;
}
