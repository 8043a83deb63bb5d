// The rules of processes that alternate CPU and I/O bursts, followed unit
// by unit (reference/literal_policies.hpp), on worked examples whose
// schedules were found by hand; and the policies that take bursts against
// those rules on generated sets.

#include "generate/random_set.hpp"
#include "policies/simulate.hpp"
#include "reference/literal_policies.hpp"
#include "reference/policy_check.hpp"
#include "reference/whole_timeline.hpp"
#include "table/read_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Where `policy` and its rules part on the set `text` (bursts, with
// priorities), or "" where they agree.
std::string burst_disagreement(std::string const& text, Policy const& policy)
{
    auto read = read_process_table(text, nullptr, Fields{.priority = true, .bursts = true});
    if (!std::holds_alternative<ProcessTable>(read))
        return "unread: " + std::get<Error>(read).message;
    return burst_disagreement(std::get<ProcessTable>(read), policy);
}

// The set's text without process `leave` (from 0).
std::string without(std::string const& text, std::size_t leave)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    std::string shorter = std::to_string(lines.size() - 2) + "\n";
    for (std::size_t l = 1; l < lines.size(); ++l)
        if (l - 1 != leave)
            shorter += lines[l] + "\n";
    return shorter;
}

struct Entered {
    std::int32_t arrival;
    std::vector<std::int32_t> bursts;  // c1 i1 c2 ... cB
    std::int32_t priority = 0;
};

// The runs, as "0-2 P1, 2-4 P2", a switch as "s", idle stretches as "-";
// and the finishes, as "finishes 18 4 17", as the rules give them.  The
// table is the set as entered: the rules need no order.  Where the
// program's policy takes bursts, it must agree.
std::string schedule(std::vector<Entered> const& set, std::string_view policy_text, std::int32_t switch_cost = 0,
                     std::optional<std::int64_t> boost = std::nullopt)
{
    ProcessTable table;
    Bursts bursts;
    std::vector<std::int32_t> entered;
    for (auto const& process : set) {
        table.AT.push_back(process.arrival);
        table.ET.push_back(process.bursts.front());
        table.PR.push_back(process.priority);
        bursts.push_back(process.bursts);
        entered.push_back(static_cast<std::int32_t>(entered.size()));
    }
    auto policy = parse_policy(policy_text);
    EXPECT_TRUE(policy);
    if (!policy)
        return "";
    if (switch_cost > 0)
        policy->switch_cost = switch_cost;
    policy->boost = boost;
    auto const done = literal_policy(table, entered, *policy, false, &bursts);
    EXPECT_TRUE(done);
    if (!done)
        return "";
    if (policy->entry->takes_bursts) {
        std::ostringstream text;
        text << set.size() << "\n";
        for (auto const& process : set) {
            text << process.arrival << " " << process.bursts.size() / 2 + 1;
            for (auto const burst : process.bursts)
                text << " " << burst;
            text << " " << process.priority << "\n";
        }
        EXPECT_EQ(burst_disagreement(text.str(), *policy), "") << text.str();
    }
    std::ostringstream text;
    auto const name = [](std::int64_t unit) {
        return unit == switch_unit ? std::string("s") : unit < 0 ? std::string("-") : 'P' + std::to_string(unit + 1);
    };
    for (std::size_t u = 0; u < done->units.size();) {
        std::size_t end = u + 1;
        while (end < done->units.size() && name(done->units[end]) == name(done->units[u]))
            ++end;
        text << u << "-" << end << " " << name(done->units[u]) << ", ";
        u = end;
    }
    text << "finishes";
    for (auto const finish : done->FT)
        text << " " << finish;
    return text.str();
}

// P1: CPU 5, I/O 2, CPU 3; P2: CPU 2; P3: CPU 8.
std::vector<Entered> const three{{0, {5, 2, 3}}, {1, {2}}, {2, {8}}};

TEST(BurstsModel, FollowsTheWorkedExamples)
{
    // P1's I/O ends at 13 as P3's quantum does: P1 goes first.
    EXPECT_EQ(schedule(three, "rr:2"),
              "0-2 P1, 2-4 P2, 4-6 P3, 6-8 P1, 8-10 P3, 10-11 P1, 11-13 P3, 13-15 P1, 15-17 P3, 17-18 P1, "
              "finishes 18 4 17");
    EXPECT_EQ(schedule(three, "srtf"), "0-1 P1, 1-3 P2, 3-7 P1, 7-9 P3, 9-12 P1, 12-18 P3, finishes 12 3 18");
    EXPECT_EQ(schedule(three, "mlfq:1,2,4").substr(schedule(three, "mlfq:1,2,4").find("finishes")), "finishes 18 6 17");

    // An interactive process beside a CPU-bound one: mlfq finishes it at
    // 13, fcfs at 22.
    std::vector<Entered> const interactive{{0, {1, 3, 1, 3, 1, 3, 1}}, {0, {12}}};
    EXPECT_EQ(schedule(interactive, "fcfs"), "0-1 P1, 1-13 P2, 13-14 P1, 14-17 -, 17-18 P1, 18-21 -, 21-22 P1, "
                                             "finishes 22 13");
    EXPECT_EQ(schedule(interactive, "mlfq:2,4,8"), "0-1 P1, 1-4 P2, 4-5 P1, 5-8 P2, 8-9 P1, 9-12 P2, 12-13 P1, "
                                                   "13-16 P2, finishes 13 16");
}

TEST(BurstsModel, JoinsAndBurstsOfNothing)
{
    // A return from an I/O burst of 0 to the processor it left: its stretch
    // goes on, with no switch; with others ready, it joins behind them.
    EXPECT_EQ(schedule({{0, {2, 0, 3}}, {5, {1}}}, "fcfs", 2), "0-5 P1, 5-7 s, 7-8 P2, finishes 5 8");
    EXPECT_EQ(schedule({{0, {2, 0, 3}}, {0, {1}}}, "fcfs", 2), "0-2 P1, 2-4 s, 4-5 P2, 5-7 s, 7-10 P1, finishes 10 5");
    // Under round robin it joins behind those that joined before it.
    EXPECT_EQ(schedule({{0, {2, 0, 3}}, {1, {2}}}, "rr:4"), "0-2 P1, 2-4 P2, 4-7 P1, finishes 7 4");
    // A CPU burst of 0 ends when picked, and its I/O starts then.
    EXPECT_EQ(schedule({{0, {0, 2, 1}}, {0, {1}}}, "fcfs"), "0-1 P2, 1-2 -, 2-3 P1, finishes 3 1");
    // Idle while every process is away; a process that comes back to the
    // processor it used last pays no switch.
    EXPECT_EQ(schedule({{0, {1, 3, 1}}}, "fcfs", 5), "0-1 P1, 1-4 -, 4-5 P1, finishes 5");
    // Ties go to the earlier join, then the earlier line: P3's arrival at 0
    // before P2's return at 1; P2's return at 1 before P1's arrival at 2.
    EXPECT_EQ(schedule({{2, {3}}, {0, {1, 0, 3}}, {0, {1}}}, "sjf"), "0-1 P2, 1-2 P3, 2-5 P2, 5-8 P1, finishes 8 5 2");
    // Arrivals before 0 are admitted at 0 by arrival time.
    EXPECT_EQ(schedule({{-3, {2}}, {-5, {2}}, {0, {1}}}, "rr:1"),
              "0-1 P2, 1-2 P1, 2-3 P3, 3-4 P2, 4-5 P1, finishes 5 4 3");
    // A burst that ends with its quantum is no quantum's end: back from an
    // I/O burst of 0, P1 is a join, and goes before P2 by its line.
    EXPECT_EQ(schedule({{0, {2, 0, 2}}, {2, {3}}}, "rr:2"), "0-4 P1, 4-7 P2, finishes 4 7");
}

TEST(BurstsModel, FeedbackQueuesKeepTheLevelALeaverLeft)
{
    // mlfq: P1 drops to level 2 with the unit that ends its first burst,
    // and comes back there, behind P2 at level 1.
    std::vector<Entered> const dropping{{0, {2, 1, 2}}, {3, {1}}};
    EXPECT_EQ(schedule(dropping, "mlfq:2,8"), "0-2 P1, 2-3 -, 3-4 P2, 4-6 P1, finishes 6 4");
    // A boost reaches a process away for I/O, while another runs or while
    // the processor is idle: it comes back to level 1.
    std::vector<Entered> const away{{0, {2, 3, 2}}, {3, {1}}, {5, {1}}};
    EXPECT_EQ(schedule(away, "mlfq:2,8"), "0-2 P1, 2-3 -, 3-4 P2, 4-5 -, 5-6 P3, 6-8 P1, finishes 8 4 6");
    EXPECT_EQ(schedule(away, "mlfq:2,8", 0, 4), "0-2 P1, 2-3 -, 3-4 P2, 4-5 -, 5-7 P1, 7-8 P3, finishes 7 4 8");
    std::vector<Entered> const idle{{0, {2, 3, 2}}, {5, {1}}};
    EXPECT_EQ(schedule(idle, "mlfq:2,8"), "0-2 P1, 2-5 -, 5-6 P2, 6-8 P1, finishes 8 6");
    EXPECT_EQ(schedule(idle, "mlfq:2,8", 0, 4), "0-2 P1, 2-5 -, 5-7 P1, 7-8 P2, finishes 7 8");
    // mlfq keeps what a process used of its allotment through its I/O: P1
    // comes back with 1 of 2 used, and drops after one more unit.
    EXPECT_EQ(schedule({{0, {1, 1, 2}}, {0, {6}}}, "mlfq:2,8"), "0-1 P1, 1-3 P2, 3-4 P1, 4-8 P2, 8-9 P1, finishes 9 8");
    // A boost during a switch reaches the process away for I/O.
    EXPECT_EQ(schedule({{1, {4, 3, 2}}, {0, {3, 0, 4}}}, "mlfq:1,8", 1, 4),
              "0-1 P2, 1-2 s, 2-3 P1, 3-4 s, 4-5 P2, 5-6 s, 6-7 P1, 7-8 s, 8-9 P2, 9-10 s, 10-11 P1, 11-12 s, "
              "12-13 P2, 13-14 s, 14-15 P1, 15-16 s, 16-18 P2, 18-19 s, 19-20 P1, 20-21 s, 21-22 P2, 22-23 s, "
              "23-24 P1, finishes 24 22");
    // feedback: a burst that ends with its quantum leaves at its level,
    // with others ready.
    EXPECT_EQ(schedule({{0, {1, 0, 1}}, {0, {2}}}, "feedback:1"), "0-1 P1, 1-2 P2, 2-3 P1, 3-4 P2, finishes 3 4");
    // feedback: a CPU burst of 0 picked after a turn that dropped across
    // levels drops nowhere.
    EXPECT_EQ(schedule({{0, {3}}, {0, {0, 1, 2, 0, 0, 0, 2}}}, "feedback:1"),
              "0-2 P1, 2-5 P2, 5-6 P1, 6-7 P2, finishes 6 7");
    // feedback: a return comes back to its level with a fresh quantum.
    EXPECT_EQ(schedule({{0, {1, 1, 3}}, {0, {4}}}, "feedback:2"),
              "0-1 P1, 1-3 P2, 3-5 P1, 5-7 P2, 7-8 P1, finishes 8 7");
}

// One CPU burst each is the plain input: the same steps and figures, in
// both ways the policies follow the processes (with bursts, ties among the
// ready go by when each joined, kept apart from arrival order).
TEST(BurstsModel, OneBurstEachIsThePlainInput)
{
    for (char const* name : {"fcfs", "sjf", "ljf", "priority", "srtf", "preemptive-priority", "hrrn", "rr:1", "rr:3",
                             "mlfq:1,2,4", "feedback:1", "feedback:2^i"})
        for (std::int32_t cost : {0, 2}) {
            auto policy = parse_policy(name);
            ASSERT_TRUE(policy);
            if (cost > 0)
                policy->switch_cost = cost;
            SCOPED_TRACE(std::string(name) + " --switch " + std::to_string(cost));
            for (std::uint64_t key = 0; key < 150; ++key) {
                RandomSetRequest const request{.count = static_cast<std::uint32_t>(key % 9),
                                               .arrival_low = key % 4 == 0 ? -3 : 0,
                                               .arrival_high = static_cast<std::int32_t>(key % 15),
                                               .execution_low = 0,
                                               .execution_high = key % 2 ? 3 : 8,
                                               .priority = std::pair{-2, 2},
                                               .key = key};
                std::istringstream plain_text(std::get<std::string>(random_set_text(request)));
                std::ostringstream burst_text;
                std::size_t n = 0;
                plain_text >> n;
                burst_text << n << "\n";
                for (std::size_t p = 0; p < n; ++p) {
                    std::int64_t at = 0, et = 0, pr = 0;
                    plain_text >> at >> et >> pr;
                    burst_text << at << " 1 " << et << " " << pr << "\n";
                }
                auto const run = [&](std::string const& text, bool bursts, std::vector<Step>& steps) {
                    auto read = read_process_table(text, nullptr, Fields{.priority = true, .bursts = bursts});
                    return std::get<Trace>(simulate(std::get<ProcessTable>(read), *policy, [&](Step const& step) {
                        steps.push_back(step);
                        return true;
                    }));
                };
                std::vector<Step> plain_steps, burst_steps;
                auto const plain = run(plain_text.str(), false, plain_steps);
                auto const burst = run(burst_text.str(), true, burst_steps);
                auto const& a = plain.table;
                auto const& b = burst.table;
                bool const same = a.FT == b.FT && a.WT == b.WT && plain.first_run == burst.first_run &&
                                  plain.runs == burst.runs && plain.dispatches == burst.dispatches &&
                                  plain.idle == burst.idle && plain.switching == burst.switching &&
                                  std::equal(a.ET.begin(), a.ET.end(), burst.cpu.begin(), burst.cpu.end()) &&
                                  burst.io == std::vector<std::int64_t>(n, 0) &&
                                  expand(plain_steps) == expand(burst_steps) &&
                                  plain_steps.size() == burst_steps.size();
                ASSERT_TRUE(same) << "on\n" << burst_text.str();
            }
        }
}

TEST(BurstsModel, PoliciesThatTakeBurstsFollowTheRules)
{
    std::vector<std::pair<char const*, std::optional<std::int32_t>>> const policies{
        {"fcfs", {}},       {"sjf", {}},        {"ljf", {}},
        {"priority", {}},   {"srtf", {}},       {"preemptive-priority", {}},
        {"mlfq:1,2,4", {}}, {"mlfq:3,1,2", {}}, {"mlfq:1,2,4", 5},
        {"mlfq:2,3", 2},    {"mlfq:1,1", 1},    {"mlfq:2", {}},
        {"feedback:1", {}}, {"feedback:2", {}}, {"feedback:2^i", {}},
        {"rr:1", {}},       {"rr:2", {}},       {"rr:3", {}},
        {"hrrn", {}}};
    for (auto const& [name, boost] : policies) {
        for (std::int32_t cost : {0, 1, 3}) {
            auto policy = parse_policy(name);
            ASSERT_TRUE(policy);
            if (cost > 0)
                policy->switch_cost = cost;
            policy->boost = boost;
            SCOPED_TRACE(std::string(name) + (boost ? " --boost " + std::to_string(*boost) : "") + " --switch " +
                         std::to_string(cost));
            for (std::uint64_t key = 0; key < 400; ++key) {
                RandomSetRequest const request{
                    .count = static_cast<std::uint32_t>(1 + key % 7),
                    .arrival_low = key % 5 == 0 ? -3 : 0,
                    .arrival_high = static_cast<std::int32_t>(key % 12),
                    .execution_low = 0,
                    .execution_high = key % 3 == 0 ? 2 : 6,
                    .priority = std::pair{-2, 2},
                    .key = key,
                    .bursts = BurstRanges{.count_low = 1, .count_high = 4, .io_low = 0, .io_high = key % 2 ? 3 : 9}};
                auto text = std::get<std::string>(random_set_text(request));
                auto problem = burst_disagreement(text, *policy);
                if (problem.empty())
                    continue;
                // The fewest processes that still part, for the message.
                for (std::size_t p = 0; p + 1 < std::stoul(text);)
                    if (auto const shorter = without(text, p); !burst_disagreement(shorter, *policy).empty())
                        text = shorter;
                    else
                        ++p;
                ADD_FAILURE() << burst_disagreement(text, *policy) << " on\n" << text;
                break;
            }
        }
    }
}

}  // namespace
