// cpusched with the step-by-step ordering and dispatch rules in place of
// the engine, to measure what the engine gains.

#include "input.hpp"
#include "literal_rules.hpp"
#include "output.hpp"
#include "report.hpp"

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
    literal_order_by_arrival(*table);
    literal_dispatch(*table);
    write_report(*table, out);
    return out.flush() ? 0 : 1;
}
