// The simulator's stages on hand-checked cases: the ordering's ties, the
// dispatcher's quirks, and the exact shape of a table row.  The ordering
// and the dispatcher are checked both in the program's engine and in the
// step-by-step rules the engine is compared against elsewhere.

#include "cpusched/dispatch.hpp"
#include "cpusched/report.hpp"
#include "io/output.hpp"
#include "reference/literal_rules.hpp"
#include "structures/position_set.hpp"
#include "table/order.hpp"
#include "tests/pairs.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

struct OrderCase {
    char const* name;
    Pairs entered;
    Pairs ordered;
};

TEST(Order, LeavesTheExchangeArrangement)
{
    // The expected tables are not a plain stable sort: two equal arrivals keep their order when
    // nothing follows them, but swap when a later, larger arrival comes after, as in
    // {0,10},{0,20},{1,30} becoming {0,20},{0,10},{1,30}.
    OrderCase const cases[] = {
        {"empty", {}, {}},
        {"ascending stays", {{0, 5}, {1, 3}, {2, 1}}, {{0, 5}, {1, 3}, {2, 1}}},
        {"descending reverses", {{5, 1}, {3, 2}, {0, 3}}, {{0, 3}, {3, 2}, {5, 1}}},
        {"two equal keep their order", {{4, 1}, {4, 2}}, {{4, 1}, {4, 2}}},
        {"equal arrivals below a later one swap", {{0, 10}, {0, 20}, {1, 30}}, {{0, 20}, {0, 10}, {1, 30}}},
        {"negative arrivals", {{0, 1}, {-2, 2}, {-2147483647 - 1, 3}}, {{-2147483647 - 1, 3}, {-2, 2}, {0, 1}}},
    };
    // Both the engine's ordering and the literal rules must give exactly these tables.
    for (auto order : {order_by_arrival, literal_order_by_arrival}) {
        for (auto const& c : cases) {
            SCOPED_TRACE(c.name);
            // A fresh table for each case, since the ordering rearranges it in place.
            auto table = table_of(c.entered);
            order(table);
            EXPECT_EQ(pairs_of(table), c.ordered);
        }
    }
}

// The ordering counts, for the members of each group of equal arrivals,
// the smaller arrivals before them in a set kept in blocks of positions:
// tables that span several blocks, with groups that straddle their edges.
TEST(Order, AgreesWithTheExchangeOrderingAcrossBlocks)
{
    // The fixed seed makes every generated table the same on each run, so a failure reproduces.
    std::mt19937 random(31);
    // One size is a single position past a block and the other reaches into a fourth block, so
    // groups of equal arrivals can straddle block edges.
    for (std::size_t const n : {PositionSet::block_bits + 1, 3 * PositionSet::block_bits + 5}) {
        // A highest arrival of 3 gives many equal arrivals, while one of n gives mostly distinct
        // ones.
        for (std::int32_t const highest : {3, 60, static_cast<std::int32_t>(n)}) {
            SCOPED_TRACE(std::to_string(n) + " processes arriving from 0 to " + std::to_string(highest));
            Pairs entered(n);
            for (auto& [arrival, execution] : entered)
                arrival = std::uniform_int_distribution<std::int32_t>(0, highest)(random),
                execution = std::uniform_int_distribution<std::int32_t>(0, 1000)(random);
            // Each ordering works in place, so each gets its own copy of the same entered table.
            auto engine = table_of(entered);
            auto rules = table_of(entered);
            order_by_arrival(engine);
            literal_order_by_arrival(rules);
            EXPECT_EQ(pairs_of(engine), pairs_of(rules));
        }
    }
}

// The entered rows are taken as already ordered; WT and FT are the expected waiting and finish
// times by position.
struct DispatchCase {
    char const* name;
    Pairs ordered;
    Times WT, FT;
};

TEST(Dispatch, FollowsTheSliceRules)
{
    // In every case WT equals FT minus arrival minus execution; for example, in "typical run" the
    // first process finishes at 9 with WT 9 − 0 − 5 = 4, and the process arriving at −5 finishes
    // at 2, so it waits 2 + 5 − 2 = 5.
    DispatchCase const cases[] = {
        {"empty table", {}, {}, {}},
        {"typical run", {{0, 5}, {1, 3}, {2, 1}}, {4, 2, 0}, {9, 6, 3}},
        {"late single process", {{3, 2}}, {0}, {5}},
        {"nothing to run", {{5, 0}}, {0}, {5}},
        {"arrival before the clock starts", {{-5, 2}}, {5}, {2}},
        {"idle gap is recorded nowhere", {{0, 2}, {10, 1}}, {0, 0}, {2, 11}},
        {"clock jumps past a waiting process", {{0, 3}, {1, 1}, {10, 1}}, {10, 0, 0}, {13, 2, 11}},
        {"scan takes the last qualifying position", {{0, 5}, {0, 2}, {0, 3}}, {5, 5, 1}, {10, 7, 4}},
        {"no choice once position 0 finished", {{0, 1}, {1, 5}, {2, 3}}, {0, 0, 4}, {1, 6, 9}},
        {"back to position 0 before an arrival", {{0, 6}, {1, 2}, {8, 1}}, {7, 1, 0}, {13, 4, 9}},
        {"zero execution times", {{0, 3}, {0, 0}, {4, 0}}, {0, 3, 0}, {3, 3, 4}},
    };
    // The unary plus turns the captureless lambda into a plain function pointer, so it can sit in
    // one list with dispatch.
    auto const rules = [](ProcessTable& table) { literal_dispatch(table); };
    for (void (*run)(ProcessTable&) : {dispatch, +rules}) {
        for (auto const& c : cases) {
            SCOPED_TRACE(c.name);
            auto table = table_of(c.ordered);
            run(table);
            EXPECT_EQ(table.WT, c.WT);
            EXPECT_EQ(table.FT, c.FT);
        }
    }
}

// Output writes through the temporary file's descriptor; after the flush, the file's position
// gives the report's length before it is rewound and read back whole.
std::string report_of(ProcessTable const& table)
{
    std::FILE* file = std::tmpfile();
    Output out(fileno(file), 128);
    write_report(table, out);
    EXPECT_TRUE(out.flush());
    std::string text(static_cast<std::size_t>(ftell(file)), '\0');
    std::rewind(file);
    EXPECT_EQ(std::fread(text.data(), 1, text.size(), file), text.size());
    std::fclose(file);
    return text;
}

// A rule of 75 dashes frames the header, and another rule closes the rows.
std::string const rule(75, '-');

TEST(Report, EmptyTableIsTheFrameAlone)
{
    // With no rows, the closing rule follows the header's rule directly.
    EXPECT_EQ(report_of({}), rule + "\n|\tAT\t|\tET\t|\tWT\t|\tFT\t|\tTT\t\n" + rule + "\n" + rule + "\n");
}

TEST(Report, RowsCarryTurnaroundAsWaitingPlusExecution)
{
    // TT is WT plus ET, not FT minus AT: in the second row, 4294967294 + 2147483647 = 6442450941,
    // while FT − AT would give 4294967294. The values also overflow 32 bits, so the sums must be
    // 64-bit.
    ProcessTable table = table_of({{-3, 2}, {2147483647, 2147483647}});
    table.WT = {5, 4294967294};
    table.FT = {4, 6442450941};
    // Many rows through a small block, so rows cross block boundaries.
    for (int i = 0; i < 50; ++i) {
        table.AT.push_back(i);
        table.ET.push_back(0);
        table.WT.push_back(0);
        table.FT.push_back(i);
    }
    std::string expected = rule + "\n|\tAT\t|\tET\t|\tWT\t|\tFT\t|\tTT\t\n" + rule + "\n";
    expected += "|\t-3\t|\t2\t|\t5\t|\t4\t|\t7\t\n";
    expected += "|\t2147483647\t|\t2147483647\t|\t4294967294\t|\t6442450941\t|\t6442450941\t\n";
    // Each added row has TT 0 from WT 0 plus ET 0, even though its FT is i.
    for (int i = 0; i < 50; ++i)
        expected += "|\t" + std::to_string(i) + "\t|\t0\t|\t0\t|\t" + std::to_string(i) + "\t|\t0\t\n";
    expected += rule + "\n";
    EXPECT_EQ(report_of(table), expected);
}

}  // namespace
