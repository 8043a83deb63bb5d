// cpusched: simulates one processor sharing its time among processes in
// slices of one unit, and prints each process's arrival, execution,
// waiting, finish and turnaround times.

#include "dispatch.hpp"
#include "input.hpp"
#include "order.hpp"
#include "output.hpp"
#include "report.hpp"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>

namespace {

int fail(std::string const& message)
{
    std::fprintf(stderr, "cpusched: %s\n", message.c_str());
    return 1;
}

int run()
{
    Output out(STDOUT_FILENO);
    out.put("Enter no of process:");
    if (!out.flush())
        return fail(std::string("standard output: ") + std::strerror(out.error()));

    auto input = read_process_table(STDIN_FILENO);
    if (auto const* error = std::get_if<InputError>(&input))
        return fail(error->message);
    auto& table = std::get<ProcessTable>(input);

    order_by_arrival(table);
    dispatch(table);
    write_report(table, out);

    if (!out.flush())
        return fail(std::string("standard output: ") + std::strerror(out.error()));
    return 0;
}

} // namespace

int main()
{
    // No table has been printed when memory can run out: the report
    // allocates nothing.
    std::set_new_handler([] { exit_out_of_memory("cpusched: out of memory\n"); });
    return run();
}
