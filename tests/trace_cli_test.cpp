// cpusched-trace as a user runs it: the timeline and summary, the CSV
// table and the chart, byte for byte on hand-worked cases; its options and
// errors; and the chart checked by real XML and SVG tools.

#include "harness/run_program.hpp"
#include "policies/policy.hpp"
#include "writers/numbers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
// g++ 12 at -O2 takes a std::function inside libstdc++'s own <regex> for
// one that may be used uninitialized: a false positive of the compiler,
// in the library's code, not this file's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <sstream>

namespace {

// The path of the program under test, from built_program given the TRACE_PATH macro. Every test
// below runs it through run_program and judges it only by its standard output, standard error and
// exit status.
std::string const program = built_program(TRACE_PATH);
std::string const source_dir = SOURCE_DIR;

// One hand-worked input with three outputs checked whole: the timeline rows after their header,
// the summary after the blank line, and the CSV rows after their header. The name labels a failure
// through SCOPED_TRACE.
struct Case {
    char const* name;
    std::string input, timeline, summary, csv;
};

// Builds the expected CSV from text written with LF alone: each LF becomes CR LF, so a comparison
// checks the line ends as well as the fields. An empty string stays empty, as it must for the case
// with no processes.
std::string csv_text(std::string const& lines)
{
#ifdef _WIN32
    return console_text(lines);  // text mode makes CR LF of each LF
#else
    // Every LF is replaced by CR LF, so the given text must not hold a CR already, or that line
    // would end CR CR LF.
    return std::regex_replace(lines, std::regex("\n"), "\r\n");
#endif
}

// Each case runs twice: once for the default output and once with --csv. Take the first case, 0 5
// / 1 3 / 2 1. Process 0 runs 0-1, 3-4 and 6-9, so it finishes at 9 with turnaround 9 - 0 = 9,
// waiting 9 - 5 = 4 and 3 runs. Process 2 runs 2-3 alone and never waits. Mean waiting is (4 + 2 +
// 0) / 3 = 2.00, utilisation is 9 busy of 9 = 100.00%, throughput is 3 / 9 = 0.33, and the six
// timeline steps give 6 dispatches.
TEST(Trace, ShowsTheTimelineSummaryAndTable)
{
    // Input is read as whitespace-separated numbers, so one line or many give the same processes.
    // In the second case the processor idles from 2 to 10 while process 0 is ready ("1 waiting"),
    // so idle time is 8 of a makespan of 13 and utilisation is 5 / 13 = 38.46%. In the third case
    // the entered column shows that position need not follow input order. A process of no time
    // finishes with runs 0 and adds no dispatch. With no processes every mean and ratio prints as
    // "-" and the CSV is the header alone.
    Case const cases[] = {
        {"the three-process example", "3\n0 5\n1 3\n2 1\n",
         "0\t1\trun 0\n1\t2\trun 1\n2\t3\trun 2\n3\t4\trun 0\n4\t6\trun 1\n6\t9\trun 0\n",
         "processes: 3\nmakespan: 9\nbusy time: 9\nidle time: 0\nutilisation: 100.00%\n"
         "throughput: 0.33 per unit\nmean waiting: 2.00\nlargest waiting: 4\nmean turnaround: 5.00\n"
         "largest turnaround: 9\nmean response: 0.00\nlargest response: 0\ndispatches: 6\n",
         "0,0,0,5,4,9,9,0,0,3\n1,1,1,3,2,6,5,1,0,2\n2,2,2,1,0,3,1,2,0,1\n"},
        {"the clock jumps past a waiting process", "3 0 3 1 1 10 1",
         "0\t1\trun 0\n1\t2\trun 1\n2\t10\tidle (1 waiting)\n10\t11\trun 2\n11\t13\trun 0\n",
         "processes: 3\nmakespan: 13\nbusy time: 5\nidle time: 8\nutilisation: 38.46%\n"
         "throughput: 0.23 per unit\nmean waiting: 3.33\nlargest waiting: 10\nmean turnaround: 5.00\n"
         "largest turnaround: 13\nmean response: 0.00\nlargest response: 0\ndispatches: 4\n",
         "0,0,0,3,10,13,13,0,0,2\n1,1,1,1,0,2,1,1,0,1\n2,2,10,1,0,11,1,10,0,1\n"},
        {"execution times of 0, reordered", "3 0 0 0 3 4 0", "0\t3\trun 0\n3\t4\tidle (0 waiting)\n",
         "processes: 3\nmakespan: 4\nbusy time: 3\nidle time: 1\nutilisation: 75.00%\n"
         "throughput: 0.75 per unit\nmean waiting: 1.00\nlargest waiting: 3\nmean turnaround: 2.00\n"
         "largest turnaround: 3\nmean response: 1.00\nlargest response: 3\ndispatches: 1\n",
         "0,1,0,3,0,3,3,0,0,1\n1,0,0,0,3,3,3,3,3,0\n2,2,4,0,0,4,0,4,0,0\n"},
        {"position 0 and the last arrived in turn, from its first unit", "3 0 100 5 20 2000 3",
         "0\t5\trun 0\n5\t44\talternate 1 0\n44\t2000\tidle (1 waiting)\n"
         "2000\t2003\trun 2\n2003\t2079\trun 0\n",
         "processes: 3\nmakespan: 2079\nbusy time: 123\nidle time: 1956\nutilisation: 5.92%\n"
         "throughput: 0.00 per unit\nmean waiting: 666.00\nlargest waiting: 1979\nmean turnaround: 707.00\n"
         "largest turnaround: 2079\nmean response: 0.00\nlargest response: 0\ndispatches: 42\n",
         "0,0,0,100,1979,2079,2079,0,0,21\n1,1,5,20,19,44,39,5,0,20\n2,2,2000,3,0,2003,3,2000,0,1\n"},
        {"turns from the start to an odd end", "3 0 3 1 2 5 1",
         "0\t4\talternate 0 1\n4\t5\tidle (1 waiting)\n5\t6\trun 2\n6\t7\trun 0\n",
         "processes: 3\nmakespan: 7\nbusy time: 6\nidle time: 1\nutilisation: 85.71%\n"
         "throughput: 0.43 per unit\nmean waiting: 1.67\nlargest waiting: 4\nmean turnaround: 3.67\n"
         "largest turnaround: 7\nmean response: 0.00\nlargest response: 0\ndispatches: 6\n",
         "0,0,0,3,4,7,7,0,0,3\n1,1,1,2,1,4,3,1,0,2\n2,2,5,1,0,6,1,5,0,1\n"},
        {"no processes", "0", "",
         "processes: 0\nmakespan: 0\nbusy time: 0\nidle time: 0\nutilisation: -\nthroughput: -\n"
         "mean waiting: -\nlargest waiting: -\nmean turnaround: -\nlargest turnaround: -\nmean response: -\n"
         "largest response: -\ndispatches: 0\n",
         ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The default output: a header, the timeline, one blank line, then the summary, passed
        // through console_text for the platform's line ends.
        auto text = run_program(program, {.input = c.input});
        EXPECT_EQ(text.out, console_text("start\tend\twhat\n" + c.timeline + "\n" + c.summary));
        EXPECT_EQ(text.err, "");
        EXPECT_EQ(text.status, 0);
        // The same input with --csv. Only its standard output and status are checked here, not its
        // standard error.
        auto csv = run_program(program, {.input = c.input, .args = {"--csv"}});
        EXPECT_EQ(csv.out, csv_text("position,entered,arrival,execution,waiting,finish,turnaround,first_run,"
                                    "response,runs\n" +
                                    c.csv));
        EXPECT_EQ(csv.status, 0);
    }
}

// A policy's case: its timeline (up to the blank line) and its CSV rows.
struct PolicyCase {
    // Labels the case in SCOPED_TRACE.
    char const* name;
    // Options given before the --csv that expect_timeline_and_csv appends. If "--priorities" is
    // one of them, the CSV gains a priority column.
    std::vector<std::string> args;
    // The timeline omits the header and the trailing blank line; csv holds the data rows only,
    // already ending in LF.
    std::string input, timeline, csv;
};

// Checks one policy case in two runs. The first compares only the leading timeline, so the summary
// after it is left to other tests. The second appends --csv to a copy of the case's arguments. The
// CSV header gains ",priority" exactly when some argument equals "--priorities" in full; a
// "--priorities=..." form would not count.
void expect_timeline_and_csv(PolicyCase const& c)
{
    SCOPED_TRACE(c.name);
    auto text = run_program(program, {.input = c.input, .args = c.args});
    // The expected prefix ends with the blank line's LF. A timeline that goes on past the given
    // rows therefore differs at that LF instead of matching a shorter prefix.
    auto const timeline = console_text("start\tend\twhat\n" + c.timeline + "\n");  // up to the blank line
    // substr keeps whatever there is when the output is shorter than the prefix, and the
    // comparison then fails rather than throwing.
    EXPECT_EQ(text.out.substr(0, timeline.size()), timeline);
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(text.status, 0);
    auto args = c.args;
    args.push_back("--csv");
    // Looks for "--priorities" in args, which by now also holds the appended --csv; that does not
    // change the result.
    bool const priorities = std::find(args.begin(), args.end(), "--priorities") != args.end();
    auto csv = run_program(program, {.input = c.input, .args = args});
    EXPECT_EQ(csv.out, csv_text(std::string("position,entered,arrival,execution,waiting,finish,turnaround,"
                                            "first_run,response,runs") +
                                (priorities ? ",priority" : "") + "\n" + c.csv));
    EXPECT_EQ(csv.status, 0);
}

// Cases checked by hand: under fcfs the timeline still starts at 0, so the process that arrives at
// -1 runs 0-1, waits 1 and has turnaround 2. Under hrrn at time 10, process 1 has waited 9 for 4
// units, a ratio of (9 + 4) / 4 = 3.25, which beats process 2's (2 + 1) / 1 = 3. A process of no
// time finishes on arrival under srtf (finish 1), but only at the quantum's end under rr:2 (finish
// 2, waiting 1).
TEST(Trace, PoliciesBreakTiesAndCountStretchesAsStated)
{
    // In the "too close" hrrn case, write a = 2^31. At time 0 position 0 has ratio (2a - 1) / (a -
    // 1) and position 1 has ratio (2a - 3) / (a - 2). Cross-multiplied, these are 2a² - 5a + 2
    // against 2a² - 5a + 3, a gap of about one part in 2^63. Position 1 runs first because it is
    // the larger.
    PolicyCase const cases[] = {
        {"fcfs: a negative arrival first",
         {"--policy", "fcfs"},
         "2 0 1 -1 1",
         "0\t1\trun 0\n1\t2\trun 1\n",
         "0,1,-1,1,1,1,2,0,1,1\n1,0,0,1,1,2,2,1,1,1\n"},
        {"sjf: equal lengths by input order",
         {"--policy=sjf"},
         "3 0 2 1 1 1 1",
         "0\t2\trun 0\n2\t3\trun 1\n3\t4\trun 2\n",
         "0,0,0,2,0,2,2,0,0,1\n1,1,1,1,1,3,2,2,1,1\n2,2,1,1,2,4,3,3,2,1\n"},
        {"srtf: a process of no time does not cut a run",
         {"--policy", "srtf"},
         "2 0 4 1 0",
         "0\t4\trun 0\n",
         "0,0,0,4,0,4,4,0,0,1\n1,1,1,0,0,1,0,1,0,0\n"},
        {"rr:2: a quantum ending with nobody else waiting",
         {"--policy", "rr:2"},
         "2 0 4 1 0",
         "0\t4\trun 0\n",
         "0,0,0,4,0,4,4,0,0,1\n1,1,1,0,1,2,1,2,1,0\n"},
        {"rr:1: arrivals join before the process whose quantum ends",
         {"--policy", "rr:1"},
         "3 0 5 1 3 2 1",
         "0\t3\talternate 0 1\n3\t4\trun 2\n4\t7\talternate 1 0\n7\t9\trun 0\n",
         "0,0,0,5,4,9,9,0,0,4\n1,1,1,3,3,7,6,1,0,3\n2,2,2,1,1,4,2,3,1,1\n"},
        {"hrrn: a long wait outweighs a shorter job",
         {"--policy", "hrrn"},
         "3 0 10 1 4 8 1",
         "0\t10\trun 0\n10\t14\trun 1\n14\t15\trun 2\n",
         "0,0,0,10,0,10,10,0,0,1\n1,1,1,4,9,14,13,10,9,1\n2,2,8,1,6,15,7,14,6,1\n"},
        {"hrrn: one of no time first; equal ratios by arrival, then input order",
         {"--policy", "hrrn"},
         "5 0 4 2 4 1 6 3 0 2 4",
         "0\t4\trun 0\n4\t10\trun 1\n10\t14\trun 2\n14\t18\trun 3\n",
         "0,0,0,4,0,4,4,0,0,1\n1,2,1,6,3,10,9,4,3,1\n2,1,2,4,8,14,12,10,8,1\n3,4,2,4,12,18,16,14,12,1\n"
         "4,3,3,0,1,4,1,4,1,0\n"},
        {"hrrn: ratios of 1 at a common arrival tie, by input order whatever the rows' order",
         {"--policy", "hrrn"},
         "4 0 2 0 1 0 3 1 1",
         "0\t2\trun 2\n2\t3\trun 0\n3\t4\trun 3\n4\t7\trun 1\n",
         "0,1,0,1,2,3,3,2,2,1\n1,2,0,3,4,7,7,4,4,1\n2,0,0,2,0,2,2,0,0,1\n3,3,1,1,2,4,3,3,2,1\n"},
        {"hrrn: ratios too close for floating point, compared exactly",
         {"--policy", "hrrn"},
         "2\n-2147483648 2147483647\n-2147483647 2147483646\n",
         "0\t2147483646\trun 1\n2147483646\t4294967293\trun 0\n",
         "0,0,-2147483648,2147483647,4294967294,4294967293,6442450941,2147483646,4294967294,1\n"
         "1,1,-2147483647,2147483646,2147483647,2147483646,4294967293,0,2147483647,1\n"},
        {"rr:1 after an idle stretch",
         {"--policy", "rr:1"},
         "2 5 2 6 1",
         "0\t5\tidle (0 waiting)\n5\t8\talternate 0 1\n",
         "0,0,5,2,1,8,3,5,0,2\n1,1,6,1,0,7,1,6,0,1\n"},
    };
    // Each case is checked independently, and a failure names its case through SCOPED_TRACE.
    for (auto const& c : cases)
        expect_timeline_and_csv(c);
}

// The switch cases by hand: with rr:2 and cost 1 on 0 3 / 0 2, process 0 runs 0-2, a switch takes
// 2-3, process 1 runs 3-5, and a switch takes 5-6 before process 0 finishes 6-7. A switch falls
// only between different processes, so rr:1 at cost 0 still shows one alternation. A process of no
// time costs no switch.
TEST(Trace, SwitchingCostsTimeBetweenProcesses)
{
    PolicyCase const cases[] = {
        {"rr:2, a switch before each change of process",
         {"--policy", "rr:2", "--switch", "1"},
         "2 0 3 0 2",
         "0\t2\trun 0\n2\t3\tswitch\n3\t5\trun 1\n5\t6\tswitch\n6\t7\trun 0\n",
         "0,0,0,3,4,7,7,0,0,2\n1,1,0,2,3,5,5,3,3,1\n"},
        {"rr:2, an arrival as a quantum ends goes before its process",
         {"--policy", "rr:2", "--switch", "1"},
         "3 0 3 0 2 2 1",
         "0\t2\trun 1\n2\t3\tswitch\n3\t5\trun 0\n5\t6\tswitch\n6\t7\trun 2\n7\t8\tswitch\n8\t9\trun 1\n",
         "0,1,0,2,3,5,5,3,3,1\n1,0,0,3,6,9,9,0,0,2\n2,2,2,1,4,7,5,6,4,1\n"},
        {"rr:2, an arrival during the switch after it goes behind",
         {"--policy", "rr:2", "--switch", "1"},
         "3 0 3 0 2 3 1",
         "0\t2\trun 1\n2\t3\tswitch\n3\t5\trun 0\n5\t6\tswitch\n6\t7\trun 1\n7\t8\tswitch\n8\t9\trun 2\n",
         "0,1,0,2,3,5,5,3,3,1\n1,0,0,3,4,7,7,0,0,2\n2,2,3,1,5,9,6,8,5,1\n"},
        {"srtf: the pick made before a switch runs a unit after it",
         {"--policy", "srtf", "--switch", "2"},
         "3 0 1 0 5 2 1",
         "0\t1\trun 1\n1\t3\tswitch\n3\t4\trun 0\n4\t6\tswitch\n6\t7\trun 2\n7\t9\tswitch\n9\t13\trun 0\n",
         "0,1,0,5,8,13,13,3,3,2\n1,0,0,1,0,1,1,0,0,1\n2,2,2,1,4,7,5,6,4,1\n"},
        {"fcfs: a switch after idle time too",
         {"--policy", "fcfs", "--switch", "3"},
         "2 0 1 5 1",
         "0\t1\trun 0\n1\t5\tidle (0 waiting)\n5\t8\tswitch\n8\t9\trun 1\n",
         "0,0,0,1,0,1,1,0,0,1\n1,1,5,1,3,9,4,8,3,1\n"},
        {"sjf: a process of no time takes no switch",
         {"--policy", "sjf", "--switch", "1"},
         "3 0 2 0 0 1 1",
         "0\t2\trun 1\n2\t3\tswitch\n3\t4\trun 2\n",
         "0,1,0,0,0,0,0,0,0,0\n1,0,0,2,0,2,2,0,0,1\n2,2,1,1,2,4,3,3,2,1\n"},
        {"rr:1 at no cost still alternates",
         {"--policy", "rr:1", "--switch", "0"},
         "2 0 3 0 2",
         "0\t5\talternate 0 1\n",
         "0,0,0,3,2,5,5,0,0,3\n1,1,0,2,2,4,4,1,1,2\n"},
    };
    // All cases run before the summary, comparison and chart checks below.
    for (auto const& c : cases)
        expect_timeline_and_csv(c);

    // The summary counts switching apart from idle time, right after it.
    auto summary = run_program(program, {.input = "2 0 1 5 1", .args = {"--summary", "--policy=fcfs", "--switch=3"}});
    // By hand for "2 0 1 5 1" under fcfs with cost 3: run 0-1, idle 1-5, switch 5-8, run 8-9. That
    // gives busy 2, idle 4, switching 3 and makespan 9, so utilisation is 2 / 9 = 22.22% and
    // throughput is 2 / 9 = 0.22.
    EXPECT_EQ(summary.out, console_text("processes: 2\nmakespan: 9\nbusy time: 2\nidle time: 4\nswitching time: 3\n"
                                        "utilisation: 22.22%\nthroughput: 0.22 per unit\nmean waiting: 1.50\n"
                                        "largest waiting: 3\nmean turnaround: 2.50\nlargest turnaround: 4\n"
                                        "mean response: 1.50\nlargest response: 3\ndispatches: 2\n"));
    EXPECT_EQ(summary.status, 0);

    // Compared under a switching cost: the policies that pay one, with
    // their switching time after their idle time.
    auto compared = run_program(
        program, {.input = "3 0 5 1 3 2 1", .args = {"--compare", "--csv", "--quantum", "2", "--switch", "2"}});
    // With a switching cost the comparison has no cpusched row, matching the refusal of --switch
    // for cpusched. --quantum 2 names rr:2 and feedback:2. mlfq's name is quoted because it
    // contains commas.
    EXPECT_EQ(compared.out, csv_text("policy,mean_waiting,largest_waiting,mean_turnaround,largest_turnaround,"
                                     "mean_response,largest_response,makespan,idle,switching,dispatches\n"
                                     "fcfs,5.33,10,8.33,11,5.33,10,13,0,4,3\n"
                                     "sjf,4.67,9,7.67,12,4.67,9,13,0,4,3\n"
                                     "srtf,7.67,12,10.67,17,2.00,4,17,0,8,5\n"
                                     "rr:2,10.67,14,13.67,19,3.00,6,19,0,10,6\n"
                                     "ljf,5.33,10,8.33,11,5.33,10,13,0,4,3\n"
                                     "hrrn,4.67,9,7.67,12,4.67,9,13,0,4,3\n"
                                     "\"mlfq:1,2,4\",9.67,14,12.67,19,2.00,4,19,0,10,6\n"
                                     "feedback:2,10.67,14,13.67,19,3.00,6,19,0,10,6\n"));
    EXPECT_EQ(compared.status, 0);
    // The chart names the cost, and draws each switch in the row of the
    // process it passes to.
    auto chart = run_program(program, {.input = "2 0 3 0 2", .args = {"--svg", "--policy", "rr:2", "--switch", "1"}});
    // Makespan 7 with busy 5 gives utilisation 5 / 7 = 71.43%. Waiting is 4 for process 0 and 3
    // for process 1, a mean of 3.50.
    EXPECT_NE(chart.out.find("2 processes under rr:2 switching at a cost of 1, makespan 7, utilisation 71.43%, mean "
                             "waiting 3.50, idle 0, switching 2, dispatches 3</text>"),
              std::string::npos);
    // Captures, from each switch bar, its y, its start, its end and the process it passes to. The
    // pattern needs the attributes in this order, so a change of attribute order in the chart
    // fails here.
    std::regex const switch_bar(R"re(<rect class="switch" x="[0-9.]+" y="([0-9]+)"[^>]* data-start="([0-9]+)" )re"
                                R"re(data-end="([0-9]+)"><title>switch to ([0-9]+), )re");
    std::vector<std::string> switches;
    for (std::sregex_iterator m(chart.out.begin(), chart.out.end(), switch_bar), end; m != end; ++m)
        switches.push_back((*m)[1].str() + " " + (*m)[2].str() + "-" + (*m)[3].str() + " to " + (*m)[4].str());
    // The switch to 1 at 2-3 sits at y 94, inside process 1's row (86 to 108 in the 22-pixel rows
    // below the 64 of title and axis). The switch to 0 at 5-6 sits at y 72, inside row 0.
    EXPECT_EQ(switches, (std::vector<std::string>{"94 2-3 to 1", "72 5-6 to 0"}));
    auto aligned = run_program(program, {.input = "2 0 3 0 2", .args = {"--compare", "--switch", "0"}});
    // Only the first line is compared. It shows that a cost of 0 still adds the switching column
    // and keeps the header's column widths.
    EXPECT_EQ(
        aligned.out.substr(0, aligned.out.find('\n') + 1),
        console_text("policy      mean waiting  largest waiting  mean turnaround  largest turnaround  mean response  "
                     "largest response  makespan  idle  switching  dispatches\n"));
}

// The three processes: 0 arrives at 0 needing 5, 1 at 1 needing 2, and 2 at 2 needing 8. Each case
// below runs them under a different queue setting.
TEST(Trace, FeedbackQueuesFollowTheirRules)
{
    // The worked examples of the manual: a long process, a short one and a
    // longer one, arriving a unit apart.
    std::string const three = "3\n0 5\n1 2\n2 8\n";
    // In the first case process 0 uses its 1-unit allotment at level 0 (0-1), then 2 units at
    // level 1 (3-5), then level 2's quantum of 4 from 8, finishing at 10. A boost at 6 returns
    // every process to level 0 with a fresh allotment, adding a run each to processes 0 and 2.
    PolicyCase const cases[] = {
        {"mlfq: each drops a level as its allotment is used, and the last level keeps it",
         {"--policy", "mlfq:1,2,4"},
         three,
         "0\t1\trun 0\n1\t2\trun 1\n2\t3\trun 2\n3\t5\trun 0\n5\t6\trun 1\n6\t8\trun 2\n8\t10\trun 0\n10\t15\trun 2\n",
         "0,0,0,5,5,10,10,0,0,3\n1,1,1,2,3,6,5,1,0,2\n2,2,2,8,5,15,13,2,0,3\n"},
        {"mlfq with a boost at 6: the levels joined in order, each with a fresh allotment",
         {"--policy", "mlfq:1,2,4", "--boost", "6"},
         three,
         "0\t1\trun 0\n1\t2\trun 1\n2\t3\trun 2\n3\t5\trun 0\n5\t6\trun 1\n6\t7\trun 2\n7\t8\trun 0\n8\t10\trun "
         "2\n10\t11\trun 0\n11\t15\trun 2\n",
         "0,0,0,5,6,11,11,0,0,4\n1,1,1,2,3,6,5,1,0,2\n2,2,2,8,5,15,13,2,0,4\n"},
        {"feedback:1: a drop at every quantum while another is ready",
         {"--policy", "feedback:1"},
         three,
         "0\t1\trun 0\n1\t2\trun 1\n2\t3\trun 2\n3\t4\trun 0\n4\t5\trun 1\n5\t11\talternate 2 0\n11\t15\trun 2\n",
         "0,0,0,5,6,11,11,0,0,5\n1,1,1,2,2,5,4,1,0,2\n2,2,2,8,5,15,13,2,0,5\n"},
        {"feedback:2^i: quanta that double with each level",
         {"--policy", "feedback:2^i"},
         three,
         "0\t1\trun 0\n1\t2\trun 1\n2\t3\trun 2\n3\t5\trun 0\n5\t6\trun 1\n6\t8\trun 2\n8\t10\trun 0\n10\t15\trun 2\n",
         "0,0,0,5,5,10,10,0,0,3\n1,1,1,2,3,6,5,1,0,2\n2,2,2,8,5,15,13,2,0,3\n"},
        {"feedback alone keeps its level, with no new dispatch",
         {"--policy", "feedback:1", "--switch", "2"},
         "2 0 3 10 1",
         "0\t3\trun 0\n3\t10\tidle (0 waiting)\n10\t12\tswitch\n12\t13\trun 1\n",
         "0,0,0,3,0,3,3,0,0,1\n1,1,10,1,2,13,3,12,2,1\n"},
        {"mlfq with one level is round robin",
         {"--policy", "mlfq:2", "--switch", "1"},
         three,
         "0\t2\trun 0\n2\t3\tswitch\n3\t5\trun 1\n5\t6\tswitch\n6\t8\trun 2\n8\t9\tswitch\n9\t11\trun "
         "0\n11\t12\tswitch\n"
         "12\t14\trun 2\n14\t15\tswitch\n15\t16\trun 0\n16\t17\tswitch\n17\t21\trun 2\n",
         "0,0,0,5,11,16,16,0,0,3\n1,1,1,2,2,5,4,3,2,1\n2,2,2,8,11,21,19,6,4,3\n"},
    };
    for (auto const& c : cases)
        expect_timeline_and_csv(c);
    // --compare's settings by the parameter's name: a form that one policy
    // takes and another does not leaves the other its own.
    auto compared =
        run_program(program, {.input = three,
                              .args = {"--compare", "--csv", "--quantum", "2^i", "--quanta", "2,3", "--boost", "4"}});
    EXPECT_NE(compared.out.find("\nrr:1,"), std::string::npos);
    // The mlfq name is quoted in CSV because of its comma.
    EXPECT_NE(compared.out.find("\n\"mlfq:2,3\","), std::string::npos);
    EXPECT_NE(compared.out.find("\nfeedback:2^i,"), std::string::npos);
    EXPECT_EQ(compared.status, 0);
    // A comparison does not take turns by the billion: a row that could
    // take more than 2^24 says so in place of its figures.
    auto const many =
        run_program(program, {.input = "3 0 2147483647 0 2147483647 0 2147483647", .args = {"--compare"}});
    std::string const turns = " could take more than 2^24 turns one at a time; --policy takes them";
    EXPECT_NE(many.out.find(console_text("\nmlfq:1,2,4 " + turns + "\n")), std::string::npos);
    EXPECT_NE(many.out.find(console_text("\nfeedback:1 " + turns + "\n")), std::string::npos);
    // rr:1 meets the same input with figures; it is counted without stepping through its turns.
    EXPECT_NE(many.out.find("\nrr:1  "), std::string::npos);  // counted without its turns
    EXPECT_EQ(many.err,
              console_text("cpusched-trace: mlfq:1,2,4" + turns + "\ncpusched-trace: feedback:1" + turns + "\n"));
    EXPECT_EQ(many.status, 0);
    // One level and one burst each: round robin's figures exactly.
    for (auto const& [mlfq, rr] : {std::pair{"mlfq:2", "rr:2"}, {"mlfq:1", "rr:1"}}) {
        for (std::string const cost : {"0", "3"}) {
            auto const a =
                run_program(program, {.input = three, .args = {"--policy", mlfq, "--switch", cost, "--csv"}});
            auto const b = run_program(program, {.input = three, .args = {"--policy", rr, "--switch", cost, "--csv"}});
            EXPECT_EQ(a.out, b.out) << mlfq << " --switch " << cost;
        }
    }
}

TEST(Trace, PriorityAndLongestFirstPoliciesFollowTheirRules)
{
    // Entered out of order, so that each priority must go with its row.
    std::string const reordered = "4\n2 2 -5\n0 3 2\n2 1 1\n1 5 1\n";
    // By hand under priority, where a lower number is more urgent: position 0 runs 0-3. At 3,
    // position 3 (priority -5) wins, running 3-5. Positions 1 and 2 are tied at priority 1, so the
    // earlier arrival, position 1, runs 5-10 and position 2 runs 10-11. Preemptive-priority
    // instead lets position 3's arrival at 2 take the processor from position 1. An equally urgent
    // arrival waits, even at both ends of the 32-bit range.
    PolicyCase const cases[] = {
        {"ljf: the longest, equal ones by input order, one of no time last",
         {"--policy", "ljf"},
         "4 0 2 1 3 1 0 1 3",
         "0\t2\trun 0\n2\t5\trun 1\n5\t8\trun 3\n",
         "0,0,0,2,0,2,2,0,0,1\n1,1,1,3,1,5,4,2,1,1\n2,2,1,0,7,8,7,8,7,0\n3,3,1,3,4,8,7,5,4,1\n"},
        {"ljf reads priorities and ignores them",
         {"--priorities", "--policy", "ljf"},
         "2 0 1 9 0 2 -9",
         "0\t2\trun 1\n2\t3\trun 0\n",
         "0,0,0,1,2,3,3,2,2,1,9\n1,1,0,2,0,2,2,0,0,1,-9\n"},
        {"priority: the most urgent at each free moment, a more urgent arrival waits",
         {"--policy", "priority", "--priorities"},
         reordered,
         "0\t3\trun 0\n3\t5\trun 3\n5\t10\trun 1\n10\t11\trun 2\n",
         "0,1,0,3,0,3,3,0,0,1,2\n1,3,1,5,4,10,9,5,4,1,1\n2,2,2,1,8,11,9,10,8,1,1\n3,0,2,2,1,5,3,3,1,1,-5\n"},
        {"preemptive-priority: a more urgent arrival takes the processor at once",
         {"--priorities", "--policy=preemptive-priority"},
         reordered,
         "0\t1\trun 0\n1\t2\trun 1\n2\t4\trun 3\n4\t8\trun 1\n8\t9\trun 2\n9\t11\trun 0\n",
         "0,1,0,3,8,11,11,0,0,2,2\n1,3,1,5,2,8,7,1,0,2,1\n2,2,2,1,6,9,7,8,6,1,1\n3,0,2,2,0,4,2,2,0,1,-5\n"},
        {"preemptive-priority: an equally urgent arrival waits; the ends of the range",
         {"--priorities", "--policy", "preemptive-priority"},
         "3\n0 3 2147483647\n1 2 2147483647\n2 1 -2147483648\n",
         "0\t2\trun 0\n2\t3\trun 2\n3\t4\trun 0\n4\t6\trun 1\n",
         "0,0,0,3,1,4,4,0,0,2,2147483647\n1,1,1,2,3,6,5,4,3,1,2147483647\n2,2,2,1,0,3,1,2,0,1,-2147483648\n"},
        {"priority: equal ones by arrival, then input order; the most urgent of no time takes no time",
         {"--priorities", "--policy", "priority"},
         "4 1 1 0 0 2 0 0 1 0 3 0 -1",
         "0\t2\trun 0\n2\t3\trun 1\n3\t4\trun 2\n",
         "0,1,0,2,0,2,2,0,0,1,0\n1,2,0,1,2,3,3,2,2,1,0\n2,0,1,1,2,4,3,3,2,1,0\n3,3,3,0,0,3,0,3,0,0,-1\n"},
    };
    // As above, each case gets its own trace.
    for (auto const& c : cases)
        expect_timeline_and_csv(c);
}

// Input with --bursts: each process gives an arrival, a count of CPU bursts, then CPU and I/O
// lengths alternating, ending with a CPU burst.
TEST(Trace, FollowsProcessesThroughTheirBursts)
{
    // P1: CPU 5, I/O 2, CPU 3; P2: CPU 2; P3: CPU 8.
    std::string const input = "3\n0 2 5 2 3\n1 1 2\n2 1 8\n";
    // Under rr:2 nothing idles, since process 0's I/O from 10 to 12 overlaps process 2's run. So
    // busy time equals the makespan of 18, and I/O time is 2. Per-burst response averages the four
    // CPU bursts' own waits before their first run.
    auto rr = run_program(program, {.input = input, .args = {"--bursts", "--policy", "rr:2"}});
    EXPECT_EQ(rr.out, console_text("start\tend\twhat\n0\t2\trun 0\n2\t4\trun 1\n4\t6\trun 2\n6\t8\trun 0\n"
                                   "8\t10\trun 2\n10\t11\trun 0\n11\t13\trun 2\n13\t15\trun 0\n15\t17\trun 2\n"
                                   "17\t18\trun 0\n\n"
                                   "processes: 3\nmakespan: 18\nbusy time: 18\nI/O time: 2\nidle time: 0\n"
                                   "utilisation: 100.00%\nthroughput: 0.17 per unit\nmean waiting: 5.33\n"
                                   "largest waiting: 8\nmean turnaround: 12.00\nlargest turnaround: 18\n"
                                   "mean response: 1.00\nlargest response: 2\nmean response per burst: 0.75\n"
                                   "largest response per burst: 2\ndispatches: 10\n"));
    EXPECT_EQ(rr.status, 0);
    // srtf: 0-1 P1, 1-3 P2, 3-7 P1 (I/O until 9), 7-9 P3, 9-12 P1, 12-18 P3.
    auto srtf = run_program(program, {.input = input, .args = {"--bursts", "--policy", "srtf", "--csv"}});
    EXPECT_EQ(srtf.out, csv_text("position,entered,arrival,execution,waiting,finish,turnaround,first_run,response,"
                                 "runs,io,bursts\n0,0,0,8,2,12,12,0,0,3,2,2\n1,1,1,2,0,3,2,1,0,1,0,1\n"
                                 "2,2,2,8,8,18,16,7,5,2,0,1\n"));
    // One row per CPU burst, by input line and burst index. Position 0's second burst is ready at
    // 9, when its I/O from 7 ends, and it runs at once to 12, so it waits 0. The first burst waits
    // 7 - 0 - 5 = 2.
    auto bursts = run_program(program, {.input = input, .args = {"--bursts", "--csv-bursts", "--policy=srtf"}});
    EXPECT_EQ(bursts.out, csv_text("entered,burst,ready,first_run,end,waiting\n0,0,0,0,7,2\n0,1,9,9,12,0\n"
                                   "1,0,1,1,3,0\n2,0,2,7,18,8\n"));
    auto mlfq = run_program(program, {.input = input, .args = {"--bursts", "--policy", "mlfq:1,2,4", "--csv"}});
    EXPECT_EQ(mlfq.out, csv_text("position,entered,arrival,execution,waiting,finish,turnaround,first_run,response,"
                                 "runs,io,bursts\n0,0,0,8,8,18,18,0,0,5,2,2\n1,1,1,2,3,6,5,1,0,2,0,1\n"
                                 "2,2,2,8,7,17,15,2,0,4,0,1\n"));
    // With priorities last; cpusched's rule has no row in a comparison.
    auto compared = run_program(
        program, {.input = "2\n0 2 1 5 1 7\n0 1 1 3\n", .args = {"--compare", "--csv", "--bursts", "--priorities"}});
    EXPECT_EQ(compared.out, csv_text("policy,mean_waiting,largest_waiting,mean_turnaround,largest_turnaround,"
                                     "mean_response,largest_response,makespan,idle,dispatches\n"
                                     "fcfs,0.50,1,4.50,7,0.50,1,7,4,3\nsjf,0.50,1,4.50,7,0.50,1,7,4,3\n"
                                     "srtf,0.50,1,4.50,7,0.50,1,7,4,3\nrr:1,0.50,1,4.50,7,0.50,1,7,4,3\n"
                                     "ljf,0.50,1,4.50,7,0.50,1,7,4,3\nhrrn,0.50,1,4.50,7,0.50,1,7,4,3\n"
                                     "\"mlfq:1,2,4\",0.50,1,4.50,7,0.50,1,7,4,3\n"
                                     "feedback:1,0.50,1,4.50,7,0.50,1,7,4,3\n"
                                     "priority,0.50,1,4.50,8,0.50,1,8,5,2\n"
                                     "preemptive-priority,0.50,1,4.50,8,0.50,1,8,5,2\n"));
    EXPECT_EQ(compared.status, 0);
    // Two processes alternating over three bursts of 2^31 - 1 each: runs
    // and dispatches past 2^32, counted (--csv) as listed (the timeline's
    // summary); switching is a unit before every dispatch but the first.
    std::string const longest = "2\n0 3 2147483647 0 2147483647 0 2147483647\n"
                                "0 3 2147483647 0 2147483647 0 2147483647\n";
    auto counted = run_program(program, {.input = longest, .args = {"--bursts", "--policy", "rr:1", "--csv"}});
    EXPECT_EQ(counted.out, csv_text("position,entered,arrival,execution,waiting,finish,turnaround,first_run,response,"
                                    "runs,io,bursts\n0,0,0,6442450941,6442450940,12884901881,12884901881,0,0,"
                                    "6442450941,0,3\n1,1,0,6442450941,6442450941,12884901882,12884901882,1,1,"
                                    "6442450941,0,3\n"));
    // The same dispatch count must come from the summary alone and from the summary after the full
    // timeline.
    for (std::vector<std::string> args : {std::vector<std::string>{"--summary"}, {}}) {  // counted, listed
        args.insert(args.end(), {"--bursts", "--policy", "rr:1"});
        auto summary = run_program(program, {.input = longest, .args = args});
        EXPECT_NE(summary.out.find(console_text("dispatches: 12884901882\n")), std::string::npos) << summary.out;
    }
    auto costly = run_program(
        program, {.input = longest, .args = {"--bursts", "--policy", "rr:1", "--switch", "1", "--summary"}});
    EXPECT_NE(costly.out.find(console_text("switching time: 12884901881\n")), std::string::npos) << costly.out;
    // One CPU burst each compares as the plain input does, round robin's
    // counted row included; none at all still has the burst columns.
    auto one = run_program(program, {.input = "1\n0 1 20000000\n", .args = {"--bursts", "--compare", "--csv"}});
    auto plain = run_program(program, {.input = "1\n0 20000000\n", .args = {"--compare", "--csv"}});
    // With one CPU burst each, --bursts drops only the cpusched row, which the regex removes from
    // the plain output. Every other row, and standard error, must match.
    EXPECT_EQ(one.out, std::regex_replace(plain.out, std::regex("cpusched,[^\n]*\n"), ""));
    EXPECT_EQ(one.err, plain.err);
    // No processes still gives the io and bursts columns in the header.
    auto none = run_program(program, {.input = "0", .args = {"--bursts", "--policy", "fcfs", "--csv"}});
    EXPECT_EQ(none.out, csv_text("position,entered,arrival,execution,waiting,finish,turnaround,first_run,response,"
                                 "runs,io,bursts\n"));
    // The processor idles while P1 is in I/O, and pays a switch back to it.
    auto idle = run_program(
        program, {.input = "2\n0 2 1 5 1\n0 1 1\n", .args = {"--bursts", "--policy", "fcfs", "--switch", "1"}});
    // Only the timeline, up to the blank line; find returns the position of its first LF.
    EXPECT_EQ(idle.out.substr(0, idle.out.find(console_text("\n\n"))),
              console_text("start\tend\twhat\n0\t1\trun 0\n1\t2\tswitch\n2\t3\trun 1\n"
                           "3\t6\tidle (0 waiting, 1 in I/O)\n6\t7\tswitch\n7\t8\trun 0"));
}

TEST(Trace, PrioritiesChangeNoOtherPolicysFigures)
{
    // The same processes with and without a priority each: every other
    // policy's figures and timeline are the same.
    std::string const pairs = "5 0 3000 5 20 2000 3 2500 0 2600 1";
    std::string const triples = "5 0 3000 4 5 20 -1 2000 3 0 2500 0 7 2600 1 -2";
    for (char const* policy : {"cpusched", "fcfs", "sjf", "srtf", "rr:3", "ljf", "hrrn"}) {
        SCOPED_TRACE(policy);
        // Default, chart and summary output, each run once on pairs and once on triples with
        // --priorities added.
        for (std::vector<std::string> args : {std::vector<std::string>{}, {"--svg"}, {"--summary"}}) {
            args.insert(args.end(), {"--policy", policy});
            auto plain = run_program(program, {.input = pairs, .args = args});
            args.push_back("--priorities");
            auto read = run_program(program, {.input = triples, .args = args});
            EXPECT_EQ(read.out, plain.out);
            EXPECT_EQ(read.status, 0);
        }
    }
}

TEST(Trace, ComparesThePriorityPoliciesOnlyWithPriorities)
{
    // The comparison's CSV header when no switching cost is given: no switching column.
    std::string const header = "policy,mean_waiting,largest_waiting,mean_turnaround,largest_turnaround,"
                               "mean_response,largest_response,makespan,idle,dispatches\n";
    std::string const others = "cpusched,2.25,5,5.00,10,1.50,5,11,0,5\n"
                               "fcfs,4.00,8,6.75,9,4.00,8,11,0,4\n"
                               "sjf,2.00,5,4.75,10,2.00,5,11,0,4\n"
                               "srtf,2.00,5,4.75,10,2.00,5,11,0,4\n"
                               "rr:2,4.00,5,6.75,10,1.75,4,11,0,6\n"
                               "ljf,4.00,8,6.75,9,4.00,8,11,0,4\n"
                               "hrrn,2.00,5,4.75,10,2.00,5,11,0,4\n"
                               "\"mlfq:1,2,4\",3.50,5,6.25,10,0.25,1,11,0,8\n"
                               "feedback:2,4.00,5,6.75,10,1.75,4,11,0,6\n";
    // With --priorities the two priority policies close the comparison, after the nine rows that
    // do not read priorities.
    auto read = run_program(program, {.input = "4\n2 2 -5\n0 3 2\n2 1 1\n1 5 1\n",
                                      .args = {"--compare", "--csv", "--priorities", "--quantum", "2"}});
    EXPECT_EQ(read.out, csv_text(header + others +
                                 "priority,3.25,8,6.00,9,3.25,8,11,0,4\n"
                                 "preemptive-priority,4.00,8,6.75,11,1.50,6,11,0,6\n"));
    EXPECT_EQ(read.status, 0);
    // The same processes as pairs: the other rows must not change by a byte, and the priority rows
    // are absent.
    auto unread =
        run_program(program, {.input = "4\n2 2\n0 3\n2 1\n1 5\n", .args = {"--compare", "--csv", "--quantum=2"}});
    EXPECT_EQ(unread.out, csv_text(header + others));
    EXPECT_EQ(unread.status, 0);
    // Read but none to read: every policy, with nothing to show.
    auto none = run_program(program, {.input = "0", .args = {"--compare", "--priorities", "--csv"}});
    EXPECT_EQ(none.out,
              csv_text(header +
                       "cpusched,-,-,-,-,-,-,0,0,0\nfcfs,-,-,-,-,-,-,0,0,0\nsjf,-,-,-,-,-,-,0,0,0\n"
                       "srtf,-,-,-,-,-,-,0,0,0\nrr:1,-,-,-,-,-,-,0,0,0\nljf,-,-,-,-,-,-,0,0,0\n"
                       "hrrn,-,-,-,-,-,-,0,0,0\n\"mlfq:1,2,4\",-,-,-,-,-,-,0,0,0\nfeedback:1,-,-,-,-,-,-,0,0,0\n"
                       "priority,-,-,-,-,-,-,0,0,0\npreemptive-priority,-,-,-,-,-,-,0,0,0\n"));
}

TEST(Trace, CpuschedsOwnPolicyChangesNothing)
{
    // cpusched is the policy when none is named, so naming it must change no output.
    std::string const input = "5 0 3000 5 20 2000 3 2500 0 2600 1";
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"--csv"}, {"--svg"}}) {
        auto plain = run_program(program, {.input = input, .args = args});
        // The policy goes in front of the options already chosen for this loop's output.
        args.insert(args.begin(), {"--policy", "cpusched"});
        auto named = run_program(program, {.input = input, .args = args});
        EXPECT_EQ(named.out, plain.out);
        EXPECT_EQ(named.status, 0);
    }
}

// Without --quantum, rr and feedback take a quantum of 1 and mlfq keeps 1,2,4. Text columns are
// right-aligned to their header's width, with the policy names padded on the left side.
TEST(Trace, ComparesEveryPolicy)
{
    auto run = run_program(program, {.stdin_path = source_dir + "/examples/three.txt", .args = {"--compare"}});
    EXPECT_EQ(
        run.out,
        console_text(
            "policy      mean waiting  largest waiting  mean turnaround  largest turnaround  mean response  largest "
            "response  makespan  idle  dispatches\n"
            "cpusched            2.00                4             5.00                   9           0.00           "
            "      0         9     0           6\n"
            "fcfs                3.33                6             6.33                   7           3.33           "
            "      6         9     0           3\n"
            "sjf                 2.67                5             5.67                   8           2.67           "
            "      5         9     0           3\n"
            "srtf                1.67                4             4.67                   9           0.00           "
            "      0         9     0           5\n"
            "rr:1                2.67                4             5.67                   9           0.33           "
            "      1         9     0           8\n"
            "ljf                 3.33                6             6.33                   7           3.33           "
            "      6         9     0           3\n"
            "hrrn                2.67                5             5.67                   8           2.67           "
            "      5         9     0           3\n"
            "mlfq:1,2,4          2.33                4             5.33                   9           0.00           "
            "      0         9     0           6\n"
            "feedback:1          2.33                4             5.33                   9           0.00           "
            "      0         9     0           8\n"));
    EXPECT_EQ(run.status, 0);
    // --quantum 2 renames rr:2 and feedback:2. The cpusched row matches the first test's worked
    // figures for the same input: mean waiting 2.00, 6 dispatches.
    auto csv = run_program(program, {.input = "3 0 5 1 3 2 1", .args = {"--csv", "--compare", "--quantum", "2"}});
    EXPECT_EQ(csv.out, csv_text("policy,mean_waiting,largest_waiting,mean_turnaround,largest_turnaround,mean_response,"
                                "largest_response,makespan,idle,dispatches\n"
                                "cpusched,2.00,4,5.00,9,0.00,0,9,0,6\n"
                                "fcfs,3.33,6,6.33,7,3.33,6,9,0,3\n"
                                "sjf,2.67,5,5.67,8,2.67,5,9,0,3\n"
                                "srtf,1.67,4,4.67,9,0.00,0,9,0,5\n"
                                "rr:2,3.33,4,6.33,9,1.00,2,9,0,6\n"
                                "ljf,3.33,6,6.33,7,3.33,6,9,0,3\n"
                                "hrrn,2.67,5,5.67,8,2.67,5,9,0,3\n"
                                "\"mlfq:1,2,4\",2.33,4,5.33,9,0.00,0,9,0,6\n"
                                "feedback:2,3.33,4,6.33,9,1.00,2,9,0,6\n"));
    auto none = run_program(program, {.input = "0", .args = {"--compare", "--csv"}});
    EXPECT_EQ(none.out, csv_text("policy,mean_waiting,largest_waiting,mean_turnaround,largest_turnaround,"
                                 "mean_response,largest_response,makespan,idle,dispatches\n"
                                 "cpusched,-,-,-,-,-,-,0,0,0\nfcfs,-,-,-,-,-,-,0,0,0\nsjf,-,-,-,-,-,-,0,0,0\n"
                                 "srtf,-,-,-,-,-,-,0,0,0\nrr:1,-,-,-,-,-,-,0,0,0\nljf,-,-,-,-,-,-,0,0,0\n"
                                 "hrrn,-,-,-,-,-,-,0,0,0\n\"mlfq:1,2,4\",-,-,-,-,-,-,0,0,0\n"
                                 "feedback:1,-,-,-,-,-,-,0,0,0\n"));
}

// Fill-in for the figures: mean waiting is (0 + 2M + 4M) / 3 = 2M = 4294967294, and largest
// waiting is 4M. Mean turnaround is (M + 3M + 5M) / 3 = 3M, makespan is 5M = 10737418235, and
// switching is 2M over 3 dispatches. srtf, sjf, ljf and hrrn give the same figures, since every
// process is the same length.
TEST(Trace, ComparesEveryPolicyThatCanBeComputedAndSaysWhyNotTheOthers)
{
    // rr:1, mlfq and feedback:1 could run past 2^63 - 1: their rows say so
    // in place of their figures, and the others are exact.  Under fcfs, P0
    // runs [0, M), a switch [M, 2M), P1 [2M, 3M), a switch, P2 [4M, 5M),
    // M = 2^31 - 1.
    std::string const input = "3\n0 2147483647\n0 2147483647\n0 2147483647\n";
    std::string const why = " with a switching cost of 2147483647 could run past time 2^63 - 1";
    auto text = run_program(program, {.input = input, .args = {"--compare", "--switch", "2147483647"}});
    // In text form the columns widen to fit these ten- and eleven-digit figures, so the header
    // shifts too.
    std::string const figures = "4294967294.00       8589934588    6442450941.00         10737418235  "
                                "4294967294.00        8589934588  10737418235     0  4294967294           3\n";
    EXPECT_EQ(text.out, console_text("policy       mean waiting  largest waiting  mean turnaround  largest turnaround  "
                                     "mean response  largest response     makespan  idle   switching  dispatches\n"
                                     "fcfs        " +
                                     figures + "sjf         " + figures + "srtf        " + figures + "rr:1       " +
                                     why + "\nljf         " + figures + "hrrn        " + figures + "mlfq:1,2,4 " + why +
                                     "\nfeedback:1 " + why + "\n"));
    std::string const named = console_text("cpusched-trace: rr:1" + why + "\ncpusched-trace: mlfq:1,2,4" + why +
                                           "\ncpusched-trace: feedback:1" + why + "\n");
    EXPECT_EQ(text.err, named);
    EXPECT_EQ(text.status, 0);
    auto csv = run_program(program, {.input = input, .args = {"--compare", "--switch", "2147483647", "--csv"}});
    // In CSV a refused row keeps its policy name and leaves all ten fields empty. A reader
    // therefore sees the row's place with no figures.
    std::string const row = "4294967294.00,8589934588,6442450941.00,10737418235,4294967294.00,8589934588,10737418235,0,"
                            "4294967294,3\n";
    EXPECT_EQ(csv.out, csv_text("policy,mean_waiting,largest_waiting,mean_turnaround,largest_turnaround,"
                                "mean_response,largest_response,makespan,idle,switching,dispatches\n"
                                "fcfs," +
                                row + "sjf," + row + "srtf," + row + "rr:1,,,,,,,,,,\nljf," + row + "hrrn," + row +
                                "\"mlfq:1,2,4\",,,,,,,,,,\nfeedback:1,,,,,,,,,,\n"));
    EXPECT_EQ(csv.err, named);
    EXPECT_EQ(csv.status, 0);
    // A larger quantum takes fewer switches: rr and feedback are computed.
    auto wider =
        run_program(program, {.input = input, .args = {"--compare", "--switch", "2147483647", "--quantum", "1000000"}});
    EXPECT_EQ(wider.err, console_text("cpusched-trace: mlfq:1,2,4" + why + "\n"));
    EXPECT_NE(wider.out.find("\nrr:1000000  "), std::string::npos);
    EXPECT_NE(wider.out.find("\nfeedback:1000000  "), std::string::npos);
    EXPECT_EQ(wider.status, 0);
}

// Calls put_fraction directly, writing through an Output on a temporary file that is read back.
// Each case shows its numerator times scale over denominator rounded to two decimals: 1 / 8 =
// 0.125 rounds half up to 0.13, 1 / 200 = 0.005 to 0.01, and 1 / 201 falls below half to 0.00.
TEST(Trace, FractionsAreCorrectlyRounded)
{
    struct Fraction {
        Wide numerator, denominator, scale;
        char const* shown;
    };
    // 2^62. The last case's numerator is 2^62 × 2×10^9 + 1, about 9.2 × 10^27, beyond 64 bits. The
    // +1 must not push the quotient past 2^62 or round it up.
    Wide const big = Wide{1} << 62;
    Fraction const cases[] = {
        {2, 3, 1, "0.67"},
        {1, 3, 1, "0.33"},
        {1, 8, 1, "0.13"},  // half up
        {1, 200, 1, "0.01"},
        {1, 201, 1, "0.00"},
        {5, 13, 100, "38.46"},
        {0, 7, 1, "0.00"},
        {3 * big, 3, 1, "4611686018427387904.00"},
        {big * 2000000000 + 1, 2000000000, 1, "4611686018427387904.00"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.shown);
        // The Output writes to the file's descriptor, so it must be flushed before the file is
        // rewound and read back.
        std::FILE* file = std::tmpfile();
        Output out(fileno(file));
        put_fraction(out, c.numerator, c.denominator, c.scale);
        ASSERT_TRUE(out.flush());
        // 64 bytes is room for the longest shown value. The string is cut back to the bytes
        // actually read.
        std::string text(64, '\0');
        std::rewind(file);
        text.resize(std::fread(text.data(), 1, text.size(), file));
        std::fclose(file);
        EXPECT_EQ(text, c.shown);
    }
}

TEST(Trace, TakesItsArgumentsInOrderAndRefusesWhatItCannotDo)
{
    // The expected usage text, which follows each argument error below and begins --help's output.
    std::string const usage = "usage: cpusched-trace [--priorities] [--policy NAME [--switch C] [--boost S]]\n"
                              "           [--csv | --svg | --summary] [--names input|position] < processes\n"
                              "       cpusched-trace --bursts --policy NAME [--priorities] [--switch C]\n"
                              "           [--boost S] [--csv | --csv-bursts | --svg | --summary]\n"
                              "           [--names input|position] < processes\n"
                              "       cpusched-trace --compare [--priorities] [--bursts] [--quantum Q]\n"
                              "           [--quanta Q1,...] [--boost S] [--switch C] [--csv]\n"
                              "           [--names input|position] < processes\n";
    std::string const version = "cpusched-trace " CPUSCHED_VERSION "\n";
    // The first of --help, --version or an error decides.
    struct Answer {
        std::vector<std::string> args;
        bool help;
    };
    // Whichever of --help, --version or an unknown argument comes first decides the run. So "-h
    // --bogus" prints help with status 0, and "--version --help" prints the version. --help may
    // still follow a policy that lacks its --priorities.
    Answer const answers[] = {
        {{"--help"}, true},
        {{"-h", "--bogus"}, true},
        {{"--csv", "--help", "--svg"}, true},
        {{"--version"}, false},
        {{"--version", "--help"}, false},
        {{"--help", "--", "x"}, true},
        {{"--policy", "priority", "--help"}, true},
    };
    for (auto const& c : answers) {
        SCOPED_TRACE(c.args.front() + " first");
        auto run = run_program(program, {.args = c.args});
        if (c.help)
            EXPECT_EQ(run.out.rfind(console_text(usage), 0), 0u);
        else
            EXPECT_EQ(run.out, console_text(version));
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }

    // The help fits a terminal of 80 columns.
    auto const help = run_program(program, {.args = {"--help"}});
    std::istringstream help_lines(help.out);
    for (std::string line; std::getline(help_lines, line);)
        EXPECT_LE(line.size(), line.ends_with('\r') ? 81u : 80u) << line;

    // "--" ends the options, alone or after some: nothing else changes.
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"--csv"}, {"--compare", "--quantum", "2"}}) {
        auto plain = run_program(program, {.input = "3 0 5 1 3 2 1", .args = args});
        args.push_back("--");
        SCOPED_TRACE(args.front());
        auto ended = run_program(program, {.input = "3 0 5 1 3 2 1", .args = args});
        EXPECT_EQ(ended.out, plain.out);
        EXPECT_EQ(ended.err, "");
        EXPECT_EQ(ended.status, 0);
    }

    // 501 processes, one over the chart's limit of 500, for the --svg refusal below.
    std::string many = "501\n";
    for (int i = 0; i < 501; ++i)
        many += "0 1\n";
    // The refusal text for a bad policy name, which lists every accepted form and range.
    auto const policy_refused = [](std::string const& name) {
        return "cpusched-trace: --policy: \"" + name +
               "\" is no policy (cpusched, fcfs, sjf, srtf, rr:Q, ljf, hrrn, mlfq:Q1,...,Qk, feedback:Q|2^i, priority "
               "or "
               "preemptive-priority; Q from 1 to 2147483647; 1 to 16 quanta Q1,...,Qk, each from 1 to 2147483647)\n";
    };
    struct Refusal {
        std::vector<std::string> args;
        std::string input, err;
        int status;
    };
    // Argument errors exit with status 2 and the usage appended. Input errors (unreadable numbers,
    // a short input, a chart too large, a cost that could overflow) exit with status 1 and no
    // usage. In every case standard output stays empty. A control character in an argument is
    // shown escaped in the message rather than written raw.
    Refusal const cases[] = {
        {{"--bogus", "--help"}, "0", "cpusched-trace: unknown argument: \"--bogus\"\n" + usage, 2},
        // After "--" every argument is an operand, and it takes none.
        {{"--", "x"}, "0", "cpusched-trace: unexpected argument: \"x\"\n" + usage, 2},
        {{"--csv", "--", "--help"}, "0", "cpusched-trace: unexpected argument: \"--help\"\n" + usage, 2},
        {{"--", "--"}, "0", "cpusched-trace: unexpected argument: \"--\"\n" + usage, 2},
        {{"--csv", "\x1b[2J"}, "0", "cpusched-trace: unknown argument: \"\\x1b[2J\"\n" + usage, 2},
        {{"--csv", "--svg", "--help"}, "0", "cpusched-trace: --csv and --svg exclude each other\n" + usage, 2},
        {{"--summary", "--csv"}, "0", "cpusched-trace: --summary and --csv exclude each other\n" + usage, 2},
        {{"--compare", "--policy", "fcfs"},
         "0",
         "cpusched-trace: --compare and --policy exclude each other\n" + usage,
         2},
        {{"--svg", "--compare"}, "0", "cpusched-trace: --compare and --svg exclude each other\n" + usage, 2},
        {{"--compare", "--summary"}, "0", "cpusched-trace: --compare and --summary exclude each other\n" + usage, 2},
        {{"--quantum", "3"}, "0", "cpusched-trace: --quantum goes with --compare\n" + usage, 2},
        {{"--compare", "--quantum=0"},
         "0",
         "cpusched-trace: --quantum: \"0\" is not a whole number from 1 to 2147483647\n" + usage,
         2},
        {{"--policy"}, "0", "cpusched-trace: --policy needs a value\n" + usage, 2},
        {{"--names"}, "0", "cpusched-trace: --names needs a value\n" + usage, 2},
        {{"--names", "Input"}, "0", "cpusched-trace: --names: \"Input\" is not input or position\n" + usage, 2},
        {{"--csv", "--names="}, "0", "cpusched-trace: --names: \"\" is not input or position\n" + usage, 2},
        {{"--compare", "--names", "P1"}, "0", "cpusched-trace: --names: \"P1\" is not input or position\n" + usage, 2},
        {{"--policy", "rr"}, "0", policy_refused("rr") + usage, 2},
        {{"--policy", "rr:0"}, "0", policy_refused("rr:0") + usage, 2},
        {{"--policy", "rr:+5"}, "0", policy_refused("rr:+5") + usage, 2},
        {{"--policy", "rr:1x"}, "0", policy_refused("rr:1x") + usage, 2},
        {{"--policy", "rr:2147483648"}, "0", policy_refused("rr:2147483648") + usage, 2},
        {{"--policy", "SJF"}, "0", policy_refused("SJF") + usage, 2},
        {{"--policy", "mlfq:1,2,"}, "0", policy_refused("mlfq:1,2,") + usage, 2},
        {{"--policy", "feedback:2^j"}, "0", policy_refused("feedback:2^j") + usage, 2},
        // A boost for the feedback queues that boost, and settings for
        // --compare's rows only, each checked against every policy it sets.
        {{"--policy", "rr:1", "--boost", "3"},
         "0",
         "cpusched-trace: --boost: rr:1 has no boost; mlfq has one\n" + usage,
         2},
        {{"--boost=0", "--policy", "mlfq:1"},
         "0",
         "cpusched-trace: --boost: \"0\" is not a whole number from 1 to 2147483647\n" + usage,
         2},
        {{"--quanta", "1,2"}, "0", "cpusched-trace: --quanta goes with --compare\n" + usage, 2},
        {{"--compare", "--quanta=1,0"},
         "0",
         "cpusched-trace: --quanta: \"1,0\" is not 1 to 16 quanta Q1,...,Qk, each from 1 to 2147483647\n" + usage,
         2},
        {{"--compare", "--quantum", "2^j"},
         "0",
         "cpusched-trace: --quantum: \"2^j\" is not a whole number from 1 to 2147483647\n" + usage,
         2},
        // A policy that reads priorities needs them in the input, wherever
        // --priorities would stand.
        {{"--policy", "priority"}, "0", "cpusched-trace: --policy: priority needs --priorities\n" + usage, 2},
        {{"--csv", "--policy=preemptive-priority"},
         "1 0 1 0",
         "cpusched-trace: --policy: preemptive-priority needs --priorities\n" + usage,
         2},
        {{"--priorities", "--policy", "priority", "--bogus"},
         "0",
         "cpusched-trace: unknown argument: \"--bogus\"\n" + usage,
         2},
        {{"--priorities"},
         "2 0 1 2 1 1 x",
         "cpusched-trace: process 2: priority: expected a whole number, got \"x\"\n",
         1},
        {{"--priorities", "--policy", "priority"},
         "2 0 1 2147483648 1 1 0",
         "cpusched-trace: process 1: priority: \"2147483648\" is out of range (-2147483648 to 2147483647)\n",
         1},
        {{"--priorities", "--compare"},
         "1 0 1 -2147483649",
         "cpusched-trace: process 1: priority: \"-2147483649\" is out of range (-2147483648 to 2147483647)\n",
         1},
        {{"--priorities", "--csv"},
         "2 0 1 1 1",
         "cpusched-trace: input ended after 1 of 2 processes, each an arrival time, an execution time and a "
         "priority\n",
         1},
        // Bursts go with the policies that follow I/O; cpusched's rule has
        // none, and a process's fields are named where they fail.
        {{"--bursts"},
         "1 0 1 5",
         "cpusched-trace: --bursts: cpusched has no rule for I/O; choose a --policy\n" + usage,
         2},
        {{"--policy", "cpusched", "--bursts", "--csv"},
         "1 0 1 5",
         "cpusched-trace: --bursts: cpusched has no rule for I/O\n" + usage,
         2},
        {{"--csv-bursts", "--policy", "fcfs"}, "1 0 1", "cpusched-trace: --csv-bursts goes with --bursts\n" + usage, 2},
        {{"--compare", "--bursts", "--csv-bursts"},
         "1 0 1 5",
         "cpusched-trace: --compare and --csv-bursts exclude each other\n" + usage,
         2},
        {{"--bursts", "--policy", "rr:2"},
         "2\n0 2 5 2 3\n1 3 1 1 x 1 1\n",
         "cpusched-trace: process 2: burst 3: expected a whole number, got \"x\"\n",
         1},
        {{"--bursts", "--priorities", "--policy", "priority"},
         "2\n0 2 5 2 3 1\n1 1 2\n",
         "cpusched-trace: input ended after 1 of 2 processes, each an arrival time, a burst count, its bursts and a "
         "priority\n",
         1},
        {{"--bursts", "--policy", "fcfs", "--summary"},
         "1 0 0",
         "cpusched-trace: process 1: burst count: must be at least 1, got 0\n",
         1},
        // Pairs given where triples are read: the numbers run out.
        {{"--priorities", "--policy", "priority"},
         "2\n0 3\n1\n",
         "cpusched-trace: input ended after 1 of 2 processes, each an arrival time, an execution time and a "
         "priority\n",
         1},
        // Switching has a cost under the textbook policies only, 0 included.
        {{"--switch", "1"},
         "0",
         "cpusched-trace: --switch: cpusched has no switching cost; choose a --policy\n" + usage,
         2},
        {{"--policy=cpusched", "--switch=0"},
         "0",
         "cpusched-trace: --switch: cpusched has no switching cost\n" + usage,
         2},
        {{"--policy", "fcfs", "--switch"}, "0", "cpusched-trace: --switch needs a value\n" + usage, 2},
        {{"--switch", "-1", "--policy", "fcfs"},
         "0",
         "cpusched-trace: --switch: \"-1\" is not a whole number from 0 to 2147483647\n" + usage,
         2},
        {{"--compare", "--switch=2147483648"},
         "0",
         "cpusched-trace: --switch: \"2147483648\" is not a whole number from 0 to 2147483647\n" + usage,
         2},
        // A cost that could carry the times past 2^63 - 1: refused before
        // a line is written.
        {{"--policy", "rr:1", "--switch", "2147483647"},
         "3 0 2147483647 0 2147483647 -5 2147483647",
         "cpusched-trace: rr:1 with a switching cost of 2147483647 could run past time 2^63 - 1\n",
         1},
        {{"--priorities"},
         "1 x 1 1",
         "cpusched-trace: process 1: arrival time: expected a whole number, got \"x\"\n",
         1},
        {{"--priorities"}, "1 0 -1 1", "cpusched-trace: process 1: execution time: must not be negative, got -1\n", 1},
        {{"--svg", "--policy", "rr:1"},
         "3 0 10000 0 10000 0 10000",
         "cpusched-trace: the schedule has more than 10000 steps, more than a chart shows legibly; --csv gives every "
         "figure\n",
         1},
        {{}, "1 x", "cpusched-trace: process 1: arrival time: expected a whole number, got \"x\"\n", 1},
        {{"--csv"}, "2 0 1", "cpusched-trace: input ended after 1 of 2 processes\n", 1},
        {{"--svg"},
         many,
         "cpusched-trace: 501 processes are more than a chart shows legibly (at most 500); --csv gives every "
         "figure\n",
         1},
    };
    // Every refusal also needs empty standard output, checked on the next lines, so nothing is
    // printed before the error is found.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.err);
        auto run = run_program(program, {.input = c.input, .args = c.args});
        EXPECT_EQ(run.out, "");  // no prompt, and nothing half done
        EXPECT_EQ(run.err, console_text(c.err));
        EXPECT_EQ(run.status, c.status);
    }

    // A number glued to other text is refused whole, under the field it
    // stands in, with more input after it and as the last number.
    struct Glued {
        std::string token, quoted;
    };
    // Each token sits in the priority field of process 1. It is a whole number glued to other
    // text, or a sign alone. The NUL byte in the last token is shown as a hex escape, and the
    // bytes after it are still part of the refused token.
    Glued const glued[] = {
        {"1e3", "\"1e3\""},
        {"1.5", "\"1.5\""},
        {"3x", "\"3x\""},
        {"-", "\"-\""},
        {"+", "\"+\""},
        {"--3", "\"--3\""},
        {std::string{'1', '\0', '3'}, "\"1\\x003\""},
    };
    for (auto const& g : glued) {
        // Each token is tried with a second process after it and as the input's last number, so
        // the refusal cannot depend on what follows.
        for (std::string const& input : {"2\n0 3 " + g.token + "\n1 2 0\n", "1\n0 3 " + g.token}) {
            SCOPED_TRACE(input);
            auto run =
                run_program(program, {.input = input, .args = {"--priorities", "--policy", "priority", "--csv"}});
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, console_text("cpusched-trace: process 1: priority: expected a whole number, got " +
                                            g.quoted + "\n"));
            EXPECT_EQ(run.status, 1);
        }
    }
}

TEST(Trace, ReportsAnOutputThatCannotBeWritten)
{
#ifdef _WIN32
    // /dev/full and a closed or abandoned standard output are needed, and the harness gives them
    // only off Windows.
    GTEST_SKIP() << "needs /dev/full";
#else
    // The first failed write ends the run: a round-robin timeline of six
    // billion quanta among three processes too, instead of going on
    // through them unwritten (the test's time limit catches that).
    std::string const billions = "3\n0 2000000000\n0 2000000000\n0 1999999999\n";
    struct Case {
        char const* name;
        std::vector<std::string> args;
        std::string input;
    };
    Case const cases[] = {
        {"the timeline", {}, "1 0 1"},
        {"--help", {"--help"}, ""},
        {"--version", {"--version"}, ""},
        {"round robin's quanta", {"--policy", "rr:1"}, billions},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing to /dev/full fails with ENOSPC, reported under "standard output" with the
        // system's message and status 1.
        auto full = run_program(program, {.input = c.input, .args = c.args, .stdout_path = "/dev/full"});
        EXPECT_EQ(full.err, "cpusched-trace: standard output: No space left on device\n");
        EXPECT_EQ(full.status, 1);
        // A closed standard output fails with EBADF, also status 1.
        auto closed = run_program(program, {.input = c.input, .args = c.args, .stdout_closed = true});
        EXPECT_EQ(closed.err, "cpusched-trace: standard output: Bad file descriptor\n");
        EXPECT_EQ(closed.status, 1);
    }
    // A reader that has gone ends it by SIGPIPE, as it ends any filter.
    auto gone = run_program(program, {.input = billions, .args = {"--policy", "rr:1"}, .stdout_reader_gone = true});
    EXPECT_EQ(gone.err, "");
    // 128 plus signal 13, SIGPIPE on Linux, with nothing on standard error: the program does not
    // catch the signal.
    EXPECT_EQ(gone.status, 128 + 13);
#endif
}

// The csv fields are left empty because only the timeline is checked. With --names input, a
// process is named P and its input line counted from 1, in place of its position.
TEST(Trace, NamesProcessesByInputLine)
{
    // Inputs whose arrival order is not their input order, ties among them.
    PolicyCase const cases[] = {
        {"cpusched: equal arrivals swapped by the ordering",
         {"--names", "input"},
         "4\n3 2\n0 3\n3 1\n1 2\n",
         "0\t3\talternate P2 P4\n3\t4\trun P3\n4\t6\trun P1\n6\t7\trun P2\n7\t8\trun P4\n",
         ""},
        {"fcfs: a negative arrival first, then ties by input line",
         {"--policy", "fcfs", "--names=input"},
         "3\n2 1\n-1 2\n2 3\n",
         "0\t2\trun P2\n2\t3\trun P1\n3\t6\trun P3\n",
         ""},
        {"rr:1: the two that arrive first alternate",
         {"--names", "input", "--policy", "rr:1"},
         "3\n5 1\n0 3\n0 2\n",
         "0\t5\talternate P2 P3\n5\t6\trun P1\n",
         ""},
        {"preemptive-priority: switch lines unchanged",
         {"--priorities", "--policy", "preemptive-priority", "--switch", "1", "--names", "input"},
         "3\n2 2 0\n0 3 2\n1 1 1\n",
         "0\t1\trun P2\n1\t2\tswitch\n2\t3\trun P3\n3\t4\tswitch\n4\t6\trun P1\n6\t7\tswitch\n7\t9\trun P2\n",
         ""},
        {"cpusched: idle lines unchanged",
         {"--names", "input"},
         "3\n10 1\n0 1\n1 1\n",
         "0\t1\trun P2\n1\t2\trun P3\n2\t10\tidle (0 waiting)\n10\t11\trun P1\n",
         ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = run_program(program, {.input = c.input, .args = c.args});
        auto const timeline = console_text("start\tend\twhat\n" + c.timeline + "\n");
        EXPECT_EQ(text.out.substr(0, timeline.size()), timeline);
        EXPECT_EQ(text.err, "");
        EXPECT_EQ(text.status, 0);
        // The summary after the timeline is the one without names.
        auto args = c.args;
        // Drops "--names", its value "input" and the "--names=input" form, leaving the same run by
        // positions. Any other argument equal to "input" would also go.
        std::erase_if(args, [](std::string const& a) { return a.starts_with("--names") || a == "input"; });
        auto plain = run_program(program, {.input = c.input, .args = args});
        auto const gap = console_text("\n\n");  // the blank line before the summary
        // From the blank line on, the named output must equal the plain one, so names reach no
        // summary figure.
        EXPECT_EQ(text.out.substr(timeline.size()), plain.out.substr(plain.out.find(gap) + gap.size()));
    }
}

TEST(Trace, NamesChangeOnlyTheTimelineAndTheChart)
{
    // The fifth process has no time and arrives with the second at 0, so the tie and the
    // zero-length case both appear in every output.
    std::string const input = "5\n3 2 1\n0 3 0\n3 1 -4\n1 2 2\n0 0 0\n";
    std::vector<std::string> const outputs[] = {
        {"--priorities"},
        {"--priorities", "--svg", "--policy", "srtf"},
        {"--priorities", "--csv"},
        {"--priorities", "--csv", "--policy", "rr:2", "--switch", "1"},
        {"--priorities", "--summary", "--policy", "preemptive-priority"},
        {"--priorities", "--compare"},
        {"--compare", "--csv", "--quantum", "2", "--switch", "3"},
    };
    for (auto const& args : outputs) {
        SCOPED_TRACE(args.back());
        auto const plain = run_program(program, {.input = input, .args = args});
        // Every later comparison is against this run, so a failed plain run stops the iteration.
        ASSERT_EQ(plain.status, 0);
        // By position, the default, changes no byte of any output.
        auto by_position = args;
        by_position.insert(by_position.begin(), {"--names", "position"});
        EXPECT_EQ(run_program(program, {.input = input, .args = by_position}).out, plain.out);
        auto by_input = args;
        by_input.push_back("--names=input");
        auto const named = run_program(program, {.input = input, .args = by_input});
        EXPECT_EQ(named.status, 0);
        // Names show only in the default timeline (a lone "--priorities") and in the chart (--svg
        // second). Every CSV, summary and comparison run must be unchanged.
        bool const named_output = args.size() < 2 || args[1] == "--svg";
        if (named_output)
            EXPECT_NE(named.out, plain.out);
        else
            EXPECT_EQ(named.out, plain.out);
    }
}

// Each position's line in the input, counted from 0, put in order as the
// exchange ordering does it: for every position p and every position l,
// the two are exchanged when the arrival at p is below the one at l.
std::vector<int> input_lines_in_order(std::vector<std::int32_t> arrival)
{
    // Starts as the identity: position i holds line i.
    std::vector<int> line(arrival.size());
    for (std::size_t i = 0; i < line.size(); ++i)
        line[i] = static_cast<int>(i);
    for (std::size_t p = 0; p < arrival.size(); ++p)
        for (std::size_t l = 0; l < arrival.size(); ++l)
            if (arrival[p] < arrival[l]) {
                // The arrivals are swapped with the lines, so later comparisons see the moved
                // values. This is why the parameter is taken by value.
                std::swap(arrival[p], arrival[l]);
                std::swap(line[p], line[l]);
            }
    return line;
}

TEST(Trace, InputNamesAreThePositionsRenamedUnderEveryPolicy)
{
    // Every policy from policy_table, with ":2" given to those that take a parameter, so each
    // accepted form is run.
    std::vector<std::string> policies;
    for (auto const& entry : policy_table())
        policies.push_back(std::string(entry.name) + (entry.parameter ? ":2" : ""));
    // A fixed seed, so every run draws the same twelve inputs and a failure can be repeated.
    std::mt19937 random(2024);
    // Captures a step's kind and one or two process positions, as written in the plain timeline.
    std::regex const process(R"((run|alternate) (\d+)(?: (\d+))?)");
    // Captures each row label's text in the chart.
    std::regex const label(R"re(<text class="label" x="8" y="\d+">([^<]*)</text>)re");
    for (int set = 0; set < 12; ++set) {
        int const count = std::uniform_int_distribution<int>(1, 9)(random);
        std::vector<std::int32_t> arrival, execution;
        std::string input = std::to_string(count) + "\n";
        for (int i = 0; i < count; ++i) {
            // Arrivals from -2 to 5 over up to nine processes force ties and negative times.
            // Execution from 0 to 4 includes processes of no time. A priority from -2 to 2 is
            // written for the priority policies.
            arrival.push_back(std::uniform_int_distribution<std::int32_t>(-2, 5)(random));
            execution.push_back(std::uniform_int_distribution<std::int32_t>(0, 4)(random));
            input += std::to_string(arrival.back()) + " " + std::to_string(execution.back()) + " " +
                     std::to_string(std::uniform_int_distribution<int>(-2, 2)(random)) + "\n";
        }
        // The mapping from position to input line that --names input is expected to use, built by
        // the same exchanges.
        auto const line = input_lines_in_order(arrival);
        for (auto const& policy : policies) {
            SCOPED_TRACE(policy + " on\n" + input);
            std::vector<std::string> args = {"--priorities", "--policy", policy};
            auto const plain = run_program(program, {.input = input, .args = args});
            args.insert(args.end(), {"--names", "input"});
            auto const named = run_program(program, {.input = input, .args = args});
            ASSERT_EQ(plain.status, 0);
            std::string renamed;
            // Rebuilds the plain output with each position replaced by P and its input line plus
            // one, copying the text between matches unchanged.
            auto at = plain.out.cbegin();
            for (std::sregex_iterator m(plain.out.begin(), plain.out.end(), process), end; m != end; ++m) {
                renamed.append(at, (*m)[0].first);
                renamed += (*m)[1].str() + " P" + std::to_string(line[std::stoul((*m)[2])] + 1);
                if ((*m)[3].matched)
                    renamed += " P" + std::to_string(line[std::stoul((*m)[3])] + 1);
                at = (*m)[0].second;
            }
            renamed.append(at, plain.out.cend());
            EXPECT_EQ(named.out, renamed);

            // The chart's rows: P1 to Pn, in input order.
            args.push_back("--svg");
            auto const chart = run_program(program, {.input = input, .args = args});
            ASSERT_EQ(chart.status, 0);
            std::vector<std::string> labels;
            for (std::sregex_iterator m(chart.out.begin(), chart.out.end(), label), end; m != end; ++m)
                labels.push_back((*m)[1]);
            // One label per process.
            ASSERT_EQ(labels.size(), static_cast<std::size_t>(count));
            // Rows are labelled in input order, each with its own arrival and execution, not in
            // position order.
            for (std::size_t k = 0; k < labels.size(); ++k)
                EXPECT_EQ(labels[k], std::string("P") + std::to_string(k + 1) + ": arrival " +
                                         std::to_string(arrival[k]) + ", execution " + std::to_string(execution[k]));
        }
    }
}

TEST(Trace, ExampleChartIsUpToDate)
{
    // The chart for the example input must equal the checked-in examples/three.svg byte for byte.
    // A missing file compares against "(missing)" and fails with the command that regenerates it.
    auto run = run_program(program, {.stdin_path = source_dir + "/examples/three.txt", .args = {"--svg"}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, console_text(read_file(source_dir + "/examples/three.svg").value_or("(missing)")))
        << "examples/three.svg is out of date: build/bin/cpusched-trace --svg < examples/three.txt > "
           "examples/three.svg";
}

TEST(Trace, ChartDrawsEachStepWhereItFalls)
{
    // Turns of 0 and 1 from 0 to 4, an idle unit, 2 from 5 to 6 and 0 from
    // 6 to 7: on a scale of 960 pixels for the 7 units, after 260 pixels of
    // labels, each process in its row of 22 pixels below the 64 of the
    // title and axis; an idle stretch shaded across all three rows.
    auto run = run_program(program, {.input = "3 0 3 1 2 5 1", .args = {"--svg"}});
    ASSERT_EQ(run.status, 0);
    // Captures kind, x, y, width, height, start and end. ".*" lets other attributes sit between
    // height and data-start.
    std::regex const bar(R"re(<rect class="([a-z-]+)" x="([0-9.]+)" y="([0-9]+)" width="([0-9.]+)" )re"
                         R"re(height="([0-9]+)".*data-start="([0-9]+)" data-end="([0-9]+)")re");
    struct Bar {
        std::string kind;
        // An idle stretch is drawn once across all rows.
        int row;  // -1: across every row
        int start, end;
    };
    // Expected in the order the chart writes them: the idle bar first, then each alternating
    // process as a bar and a stripe overlay, then the single runs. For run 0 at 6-7: x = 260 + 960
    // × 6 / 7 ≈ 1082.86, y = 64 + 0 + 3 = 67, width 960 / 7 ≈ 137.14 and height 22 - 6 = 16.
    Bar const expected[] = {
        {"idle", -1, 4, 5},     {"alternate", 0, 0, 4},         {"alternate-stripes", 0, 0, 4},
        {"alternate", 1, 0, 4}, {"alternate-stripes", 1, 0, 4}, {"run", 2, 5, 6},
        {"run", 0, 6, 7},
    };
    std::vector<std::smatch> found;
    for (std::sregex_iterator m(run.out.begin(), run.out.end(), bar), end; m != end; ++m)
        found.push_back(*m);
    ASSERT_EQ(found.size(), std::size(expected));
    for (std::size_t i = 0; i < found.size(); ++i) {
        auto const& m = found[i];
        auto const& e = expected[i];
        SCOPED_TRACE("bar " + std::to_string(i) + ": " + e.kind);
        EXPECT_EQ(m[1], e.kind);
        EXPECT_NEAR(std::stod(m[2]), 260 + 960.0 * e.start / 7, 0.01);
        EXPECT_EQ(std::stoi(m[3]), e.row < 0 ? 64 : 64 + 22 * e.row + 3);
        // The width tolerance is twice the x tolerance, allowing for rounding at both of a bar's
        // ends.
        EXPECT_NEAR(std::stod(m[4]), 960.0 * (e.end - e.start) / 7, 0.02);
        // An idle bar covers the three rows in full, 66 pixels. A process bar leaves 3 pixels
        // above and below within its 22.
        EXPECT_EQ(std::stoi(m[5]), e.row < 0 ? 3 * 22 : 22 - 2 * 3);
        EXPECT_EQ(std::stoi(m[6]), e.start);
        EXPECT_EQ(std::stoi(m[7]), e.end);
    }
}

TEST(Trace, ChartDotsEachStretchOfIO)
{
    // P0 runs 0-1, is in I/O 1-6 and runs 6-7; P1 runs 1-2; the processor
    // idles 2-6 with P0 away.  The I/O is dotted in the lower half of P0's
    // row, under the runs.
    auto run = run_program(program, {.input = "2\n0 2 1 5 1\n0 1 1\n", .args = {"--bursts", "--policy=fcfs", "--svg"}});
    ASSERT_EQ(run.status, 0);
    // Also captures fill and the title's text. It needs attributes in exactly this order with no
    // other attribute between them.
    std::regex const bar(
        R"re(<rect class="([a-z-]+)" x="[0-9.]+" y="([0-9]+)" width="[0-9.]+" )re"
        R"re(height="([0-9]+)" fill="([^"]+)" data-start="([0-9]+)" data-end="([0-9]+)"><title>([^<]*))re");
    std::string found;
    for (std::sregex_iterator m(run.out.begin(), run.out.end(), bar), end; m != end; ++m)
        found += (*m)[1].str() + " " + (*m)[2].str() + " " + (*m)[3].str() + " " + (*m)[4].str() + " " + (*m)[5].str() +
                 "-" + (*m)[6].str() + " " + (*m)[7].str() + "\n";
    // The I/O bar is at y 75, height 8: the lower half of process 0's 16-pixel bar starting at 67.
    // The idle bar is 44 high because there are two rows. Each process keeps one fill for all its
    // runs.
    EXPECT_EQ(found, "idle 64 44 #e4e4e4 2-6 idle 2 to 6 (0 waiting, 1 in I/O)\n"
                     "io 75 8 url(#io) 1-6 0 in I/O 1 to 6\n"
                     "run 67 16 #4e79a7 0-1 0 runs 0 to 1\n"
                     "run 89 16 #f28e2b 1-2 1 runs 1 to 2\n"
                     "run 67 16 #4e79a7 6-7 0 runs 6 to 7\n");
    EXPECT_NE(run.out.find(">0: arrival 0, CPU 2, I/O 5</text>"), std::string::npos);
    // I/O stretches count toward the chart's limit with the steps: P1's CPU
    // bursts of nothing between I/O of 1 make no step, and P2's run and the
    // idle time after it are two; 9998 stretches and two steps are drawn,
    // 9999 and two are one too many.
    auto const of_nothing = [](int stretches) {
        std::string text = "2\n0 " + std::to_string(stretches + 1) + " 0";
        for (int b = 0; b < stretches; ++b)
            text += " 1 0";
        return text + "\n0 1 5\n";
    };
    auto drawn = run_program(program, {.input = of_nothing(9998), .args = {"--bursts", "--policy", "fcfs", "--svg"}});
    EXPECT_EQ(drawn.status, 0);
    EXPECT_EQ(drawn.err, "");
    auto over = run_program(program, {.input = of_nothing(9999), .args = {"--bursts", "--policy", "fcfs", "--svg"}});
    EXPECT_EQ(over.out, "");
    EXPECT_EQ(over.err, console_text("cpusched-trace: the schedule has more than 10000 steps, more than a chart "
                                     "shows legibly; --csv gives every figure\n"));
    EXPECT_EQ(over.status, 1);
    // I/O stretches count toward the chart's limit, before any run.
    std::string many = "2\n0 5002 ";
    for (int b = 0; b < 5001; ++b)
        many += "1 1 ";
    many += "1\n0 5002 ";
    for (int b = 0; b < 5001; ++b)
        many += "1 1 ";
    many += "1\n";
    auto refused = run_program(program, {.input = many, .args = {"--bursts", "--policy", "fcfs", "--svg"}});
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, console_text("cpusched-trace: the schedule has more than 10000 steps, more than a chart "
                                        "shows legibly; --csv gives every figure\n"));
    EXPECT_EQ(refused.status, 1);
}

TEST(Trace, ChartIsWellFormedAndRenders)
{
#ifdef _WIN32
    // Needs xmllint and rsvg-convert at their /usr/bin paths.
    GTEST_SKIP() << "xmllint and rsvg-convert are Linux tools";
#else
    // A chart with idle time, an alternation, a process of no time and a
    // bar narrower than a pixel.
    auto chart = run_program(program, {.input = "5 0 3000 5 20 2000 3 2500 0 2600 1", .args = {"--svg"}});
    ASSERT_EQ(chart.status, 0);
    EXPECT_NE(chart.out.find("class=\"idle\""), std::string::npos);
    EXPECT_NE(chart.out.find("class=\"alternate\""), std::string::npos);
    ScratchDir dir;
    write_file(dir.file("chart.svg"), chart.out);
    // xmllint --noout prints nothing and exits 0 for well-formed XML. Empty standard error is
    // required as well.
    auto lint = run_program("/usr/bin/xmllint", {.args = {"--noout", dir.file("chart.svg")}});
    EXPECT_EQ(lint.err, "");
    EXPECT_EQ(lint.status, 0);
    // With its I/O pattern and stretches.
    auto io = run_program(program, {.input = read_file(source_dir + "/examples/bursts.txt").value_or(""),
                                    .args = {"--bursts", "--policy", "mlfq:2,4,8", "--svg"}});
    ASSERT_NE(io.out.find("class=\"io\""), std::string::npos);
    write_file(dir.file("io.svg"), io.out);
    auto io_lint = run_program("/usr/bin/xmllint", {.args = {"--noout", dir.file("io.svg")}});
    EXPECT_EQ(io_lint.err, "");
    EXPECT_EQ(io_lint.status, 0);
    // Only rendering is optional: a machine without rsvg-convert skips after the XML checks have
    // run.
    if (!std::filesystem::exists("/usr/bin/rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    auto render = run_program("/usr/bin/rsvg-convert", {.args = {"-o", dir.file("chart.png"), dir.file("chart.svg")}});
    EXPECT_EQ(render.err, "");
    EXPECT_EQ(render.status, 0);
    // The rendered file must start with the PNG signature, so rendering did write an image.
    EXPECT_EQ(read_file(dir.file("chart.png")).value_or("").substr(0, 8), "\x89PNG\r\n\x1a\n");
#endif
}

}  // namespace
