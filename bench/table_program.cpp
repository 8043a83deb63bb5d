/*
 * Shared main of the floor and step-by-step programs: prints the prompt, reads a process table
 * from standard input, lets each program's fill_table compute times, then writes the report.
 */
#include "bench/table_program.hpp"

#include "cpusched/report.hpp"
#include "io/output.hpp"
#include "table/read_table.hpp"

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
    fill_table(*table);
    write_report(*table, out);
    // A failed final flush exits with status 1, which the benchmark harness treats as a failed
    // run.
    return out.flush() ? 0 : 1;
}
