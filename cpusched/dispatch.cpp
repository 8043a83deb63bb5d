#include "cpusched/dispatch.hpp"
#include "policies/cpusched_engine.hpp"

void dispatch(ProcessTable& table)
{
    NoSteps none;  // cpusched itself listens to no step
    dispatch_with_steps(table, none);
}
