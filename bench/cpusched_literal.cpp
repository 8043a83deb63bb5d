// cpusched with the step-by-step ordering and dispatch rules in place of
// the engine, to measure what the engine gains.

#include "literal_rules.hpp"
#include "table_program.hpp"

void fill_table(ProcessTable& table)
{
    literal_order_by_arrival(table);
    literal_dispatch(table);
}
