// cpusched with the step-by-step ordering and dispatch rules in place of
// the engine, to measure what the engine gains.

#include "bench/table_program.hpp"
#include "reference/literal_rules.hpp"

void fill_table(ProcessTable& table)
{
    literal_order_by_arrival(table);
    literal_dispatch(table);
}
