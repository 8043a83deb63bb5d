// The program's ordering and dispatcher against the step-by-step rules on
// many generated tables.  Every case set draws from its own fixed random
// stream, so a failure reproduces; a failing table is shrunk to a minimal
// one and shown as the input that makes cpusched go wrong.

#include "cpusched/dispatch.hpp"
#include "reference/literal_rules.hpp"
#include "table/order.hpp"
#include "tests/generated_tables.hpp"
#include "tests/pairs.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Where engine and rules part on this input, or "" where they agree.
std::string disagreement(Pairs const& entered)
{
    auto engine = table_of(entered);
    auto rules = table_of(entered);
    order_by_arrival(engine);
    literal_order_by_arrival(rules);
    if (engine.AT != rules.AT || engine.ET != rules.ET)
        return "ordering";
    dispatch(engine);
    literal_dispatch(rules);
    for (std::size_t p = 0; p < rules.size(); ++p) {
        if (engine.WT[p] != rules.WT[p] || engine.FT[p] != rules.FT[p])
            return "dispatch at position " + std::to_string(p) + ": WT " + std::to_string(engine.WT[p]) + " FT " +
                   std::to_string(engine.FT[p]) + ", the rules give WT " + std::to_string(rules.WT[p]) + " FT " +
                   std::to_string(rules.FT[p]);
    }
    return "";
}

TEST(EngineModel, AgreesWithTheRulesOnGeneratedTables) { expect_no_problem_on_generated_tables(disagreement); }

}  // namespace
