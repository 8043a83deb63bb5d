// cpusched's own rule among the policies: its engine, which breaks ties by
// table order and fills WT as well as FT.

#include "policies/cpusched_engine.hpp"
#include "policies/runs.hpp"

void run_cpusched(ProcessTable& table, std::vector<std::int32_t> const&, Policy const&, RecordedSteps& steps)
{
    dispatch_with_steps(table, steps);
}
