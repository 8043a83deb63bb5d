// cpusched: simulates one processor sharing its time among processes in
// slices of one unit, and prints each process's arrival, execution,
// waiting, finish and turnaround times.

#include "console/console.hpp"
#include "cpusched/dispatch.hpp"
#include "cpusched/report.hpp"
#include "io/output.hpp"
#include "table/order.hpp"
#include "table/read_table.hpp"

#include <new>
#include <unistd.h>

int main()
{
    // No table has been printed when memory can run out: the report
    // allocates nothing.
    std::set_new_handler([] { exit_out_of_memory("cpusched: out of memory\n"); });

    Output out(STDOUT_FILENO);
    out.put("Enter no of process:");
    if (int const status = flush_output("cpusched", out))
        return status;

    auto input = read_process_table(STDIN_FILENO);
    if (auto const* error = std::get_if<Error>(&input))
        return fail("cpusched", error->message);
    auto& table = std::get<ProcessTable>(input);

    order_by_arrival(table);
    dispatch(table);
    write_report(table, out);
    return flush_output("cpusched", out);
}
