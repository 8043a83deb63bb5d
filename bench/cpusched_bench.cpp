// Whole-program benchmarks: cpusched on a million processes of several
// shapes, each against a floor program that reads the same input and
// prints a table of as many rows without computing anything; cpusched-trace
// (timeline and CSV) on the same inputs against cpusched, and each of its
// policies on --csv (with and without a switching cost) against its own
// rule on the random shape and on a crowded set, where a million processes
// arrive within 10^5 units and nearly all of them wait at once; the engine
// against the step-by-step rules where those still finish in seconds; and
// peak memory per process.  Every input is generated here, from fixed
// random streams, into a scratch directory.
//
//   build/bench/cpusched_bench            (all figures, then the ratios)
//   build/bench/cpusched_bench --large    (also 10^6 to 10^8 processes of
//                                          the random shape: ten minutes or
//                                          so, about 2 GB of disk and 5 GB
//                                          of memory)

#include "harness/run_program.hpp"
#include "reference/policy_check.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;
using Random = std::mt19937_64;

constexpr std::int32_t most = 2147483647;
constexpr std::size_t million = 1000000;
// The largest count at which the step-by-step rules finish the "wide"
// shape in about ten seconds on the reference machine.
constexpr std::size_t literal_count = 100;
// cpusched-trace's policies as --policy names them, in the table's order
// (its own rule first); one that takes a quantum with 1 and with 1000; and
// each that can switch at a cost, with one.
// Each run of a policy on --csv: its arguments, and its name in the
// tables ("rr:1 --switch 3").
struct PolicyRun {
    Policy policy;
    std::string name;
    std::vector<std::string> args;
};

// The cost of switching the benchmark gives each policy that can take one,
// beside its runs without.
constexpr char switch_cost[] = "3";

// The runs of the policies named, in order: each on its own, with a boost
// of 100 where it boosts, and with a switching cost where it can take one.
std::vector<PolicyRun> runs_of(std::vector<std::string> const& names)
{
    std::vector<PolicyRun> runs;
    for (auto const& name : names) {
        Policy const policy = *parse_policy(name);
        std::vector<std::string> args{"--policy", name, "--csv"};
        if (policy.entry->needs.priority)
            args.insert(args.begin(), "--priorities");
        runs.push_back({policy, name, args});
        if (policy.entry->boosts) {
            auto boosted = args;
            boosted.insert(boosted.end(), {"--boost", "100"});
            runs.push_back({policy, name + " --boost 100", boosted});
        }
        if (policy.entry->switches_at_a_cost) {
            args.insert(args.end(), {"--switch", switch_cost});
            runs.push_back({policy, name + " --switch " + switch_cost, args});
        }
    }
    return runs;
}

// Every policy but the feedback queues, in the table's order (cpusched's
// own rule first), round robin with a quantum of 1 and of 1000; on the
// crowded set, mlfq with allotments of 10, 100 and 1000 after them.
std::vector<PolicyRun> policy_runs(bool crowded = false)
{
    std::vector<std::string> names;
    for (auto const& entry : policy_table())
        if (!entry.parameter)
            names.emplace_back(entry.name);
        else if (entry.name == "rr")
            names.insert(names.end(), {"rr:1", "rr:1000"});
    if (crowded)
        names.emplace_back("mlfq:10,100,1000");
    return runs_of(names);
}

// cpusched's own rule, then the feedback queues, for the set of short
// processes a little apart, whose steps are some ten a process.
std::vector<PolicyRun> feedback_runs() { return runs_of({"cpusched", "mlfq:1,2,4", "feedback:1", "feedback:2^i"}); }

// How many times cpusched's own rule each run should take at most: hrrn,
// whose ratios cross as time passes, more; the policies of the first
// comparison, without a switching cost, their old bound on the random set.
std::string goal(PolicyRun const& run, bool crowded)
{
    if (!run.policy.entry->switches_at_a_cost)
        return "-";  // cpusched's own rule, the measure
    if (run.policy.entry->name == "hrrn")
        return crowded ? "8" : "5";
    // A boost every 100 units over some 5*10^8 units of crowded work gives
    // ten turns or so each time, some 5*10^7 in all: its time follows those
    // turns, which cpusched's rule has no counterpart of.
    if (crowded && run.name.find("--boost") != std::string::npos)
        return "-";
    if (crowded)
        return "4";
    if (run.policy.entry->name == "mlfq" || run.policy.entry->name == "feedback")
        return "3";  // on the set of short processes
    bool const first_ones = run.policy.entry->name == "fcfs" || run.policy.entry->name == "sjf" ||
                            run.policy.entry->name == "srtf" || run.policy.entry->name == "rr";
    return first_ones && run.args.size() == 3 ? "3" : "2.5";
}

std::int32_t uniform(Random& random, std::int64_t low, std::int64_t high)
{
    return static_cast<std::int32_t>(std::uniform_int_distribution<std::int64_t>(low, high)(random));
}

struct Shape {
    char const* name;
    std::function<Pairs(std::size_t, Random&)> make;
};

// Arrivals spread over ten times the count, execution times up to 10^6:
// the shape of the large runs.
Pairs random_shape(std::size_t n, Random& r)
{
    Pairs p(n);
    for (auto& [a, e] : p)
        a = uniform(r, 0, 10 * static_cast<std::int64_t>(n)), e = uniform(r, 0, 1000000);
    return p;
}

// Arrivals from 0 to 20 units apart, executions from 1 to 20: about as
// much work as time, where the feedback queues take some ten steps a
// process.
Pairs short_apart(Random& r)
{
    Pairs p(million);
    std::int64_t arrival = 0;
    for (auto& [a, e] : p) {
        arrival += uniform(r, 0, 20);
        a = static_cast<std::int32_t>(arrival), e = uniform(r, 1, 20);
    }
    return p;
}

// 10^6 arrivals within 10^5 units, executions from 1 to 1000: the work
// outlasts the arrivals some five thousand times, so the ready set grows
// to nearly every process.
Pairs crowded_set(Random& r)
{
    Pairs p(million);
    for (auto& [a, e] : p)
        a = uniform(r, 0, 100000), e = uniform(r, 1, 1000);
    return p;
}

// One priority a process, for the policies that read them.
std::vector<std::int32_t> random_priorities(Random& r)
{
    std::vector<std::int32_t> priorities(million);
    for (auto& priority : priorities)
        priority = uniform(r, -1000, 1000);
    return priorities;
}

// Processes that alternate CPU and I/O bursts: 1 to 5 CPU bursts of 1 to
// 100 units, I/O bursts of 1 to 1000 between them, arrivals over 3*10^8
// units, so that the processor is busy about half the time; as
// cpusched-trace --bursts reads them, with priorities too.  Beside them,
// for cpusched's rule to be measured against, a process for each CPU
// burst, of its length, arriving over the same span.
struct BurstSet {
    std::string text, with_priorities;
    Pairs one_each;
};

BurstSet burst_set(Random& r)
{
    constexpr std::int64_t span = 300000000;
    BurstSet set;
    set.text = set.with_priorities = std::to_string(million) + "\n";
    for (std::size_t i = 0; i < million; ++i) {
        std::string line = std::to_string(uniform(r, 0, span));
        auto const count = uniform(r, 1, 5);
        line += " " + std::to_string(count);
        for (std::int32_t b = 0; b < count; ++b) {
            auto const cpu = uniform(r, 1, 100);
            set.one_each.push_back({uniform(r, 0, span), cpu});
            line += " " + std::to_string(cpu);
            if (b + 1 < count)
                line += " " + std::to_string(uniform(r, 1, 1000));
        }
        set.text += line + "\n";
        set.with_priorities += line + " " + std::to_string(uniform(r, -1000, 1000)) + "\n";
    }
    return set;
}

// Every policy that takes bursts, on the burst set, with the goal each
// has against cpusched's rule on the one-burst set.
std::vector<PolicyRun> burst_runs()
{
    std::vector<PolicyRun> runs;
    for (std::string name : {"fcfs", "sjf", "srtf", "rr:1", "rr:1000", "ljf", "hrrn", "mlfq:1,2,4", "feedback:1",
                             "priority", "preemptive-priority"}) {
        Policy const policy = *parse_policy(name);
        std::vector<std::string> args{"--bursts", "--policy", name, "--csv"};
        if (policy.entry->needs.priority)
            args.insert(args.begin(), "--priorities");
        runs.push_back({policy, name, args});
        if (name == "rr:1") {
            args.insert(args.end(), {"--switch", switch_cost});
            runs.push_back({policy, name + " --switch " + switch_cost, args});
        }
    }
    return runs;
}

std::vector<Shape> const& shapes()
{
    static std::vector<Shape> const all = {
        {"wide",
         [](std::size_t n, Random& r) {
             Pairs p(n);
             for (auto& [a, e] : p)
                 a = uniform(r, 0, 2000000000), e = uniform(r, 0, 1000000);
             return p;
         }},
        {"all_at_zero",
         [](std::size_t n, Random& r) {
             Pairs p(n);
             for (auto& [a, e] : p)
                 a = 0, e = uniform(r, 0, 1000000);
             return p;
         }},
        {"every_unit",
         [](std::size_t n, Random& r) {
             Pairs p(n);
             for (std::size_t i = 0; i < n; ++i)
                 p[i] = {static_cast<std::int32_t>(i), uniform(r, 0, 1000000)};
             std::shuffle(p.begin(), p.end(), r);
             return p;
         }},
        {"long_first_alternating",
         [](std::size_t n, Random& r) {
             // A process that outlasts everything at position 0; each later
             // one arrives alone and shares the processor with it.
             Pairs p(n);
             p[0] = {0, most};
             for (std::size_t i = 1; i < n; ++i)
                 p[i] = {static_cast<std::int32_t>(i * 2000), uniform(r, 2, 1000)};
             return p;
         }},
        {"near_largest_times",
         [](std::size_t n, Random& r) {
             Pairs p(n);
             for (auto& [a, e] : p)
                 a = uniform(r, 0, most), e = uniform(r, most - 1000, most);
             return p;
         }},
        {"equal_among_smaller",
         [](std::size_t n, Random& r) {
             // Every other process arrives at one time; the rest, entered
             // between them, earlier.
             Pairs p(n);
             for (std::size_t i = 0; i < n; ++i)
                 p[i] = {i % 2 ? uniform(r, 0, 999999) : 1000000, uniform(r, 0, 1000000)};
             return p;
         }},
    };
    return all;
}

// The pairs as cpusched reads them or, given priorities, as
// cpusched-trace --priorities reads them.
void write_input(std::string const& path, Pairs const& pairs, std::vector<std::int32_t> const& priorities = {})
{
    std::ofstream file(path, std::ios::binary);
    file << pairs.size() << "\n";
    std::string text;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        auto const [a, e] = pairs[i];
        text += std::to_string(a) + " " + std::to_string(e);
        if (!priorities.empty())
            text += " " + std::to_string(priorities[i]);
        text += "\n";
        if (text.size() > (1 << 20)) {
            file << text;
            text.clear();
        }
    }
    file << text;
}

struct Measured {
    double seconds;
    long peak_kib;
    double cpu_seconds = 0;  // user and system time
};

// Runs `program` with `input` as standard input and its output to
// `output` (discarded by default), as the tests start programs.
Measured run_once(std::string const& program, std::string const& input, std::vector<std::string> const& args = {},
                  std::string const& output = "/dev/null")
{
    auto const run = run_program(program, {.stdin_path = input, .args = args, .stdout_path = output});
    if (run.status != 0) {
        std::fprintf(stderr, "cpusched_bench: %s < %s failed: %s\n", program.c_str(), input.c_str(), run.err.c_str());
        std::exit(1);
    }
    return {run.wall_seconds, run.peak_kib, run.cpu_seconds};
}

void register_run(std::string const& name, std::string const& program, std::string const& input, int iterations,
                  std::vector<std::string> const& args = {})
{
    benchmark::RegisterBenchmark(name.c_str(),
                                 [program, input, args](benchmark::State& state) {
                                     long peak = 0;
                                     for (auto _ : state) {
                                         auto const measured = run_once(program, input, args);
                                         state.SetIterationTime(measured.seconds);
                                         peak = std::max(peak, measured.peak_kib);
                                     }
                                     state.counters["peak_KiB"] = static_cast<double>(peak);
                                 })
        ->UseManualTime()
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond);
}

// Keeps every run's time and peak memory for the ratios at the end.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& runs) override
    {
        for (auto const& run : runs) {
            auto const peak = run.counters.find("peak_KiB");
            results[run.run_name.function_name] = {run.GetAdjustedRealTime() / 1e3,
                                                   peak == run.counters.end() ? 0L
                                                                              : static_cast<long>(peak->second.value)};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Measured> results;
};

// The random shape at 10^6, 10^7 and 10^8 processes: cpusched's CPU time
// (user and system) and wall time against the floor's, how that ratio
// grows with ten times the work (1 where the cost a process is the same
// at every size), cpusched-trace --csv under its own rule beside both, and
// memory per process.  The input is flushed to disk first; the programs
// run in turn, round after round, and each keeps its least time of the
// rounds: on a virtual machine the time the kernel takes to hand out
// fresh memory varies by a third from run to run, and taking turns lets
// neither program have the quiet moments alone.
void run_large(std::filesystem::path const& dir, std::string const& engine, std::string const& floor,
               std::string const& trace, long empty_kib)
{
    std::printf("\n%-10s %9s %9s %7s %7s %7s %9s %9s %7s %9s\n", "processes", "cpusched", "floor", "ratio", "growth",
                "wall", "trace", "trace/", "rounds", "bytes/");
    std::printf("%-10s %9s %9s %7s %7s %7s %9s %9s %7s %9s\n", "", "CPU s", "CPU s", "", "", "ratio", "CPU s",
                "cpusched", "", "process");
    double previous_ratio = 0;
    for (std::size_t n : {std::size_t{1000000}, std::size_t{10000000}, std::size_t{100000000}}) {
        auto const path = (dir / ("random_" + std::to_string(n) + ".txt")).string();
        if (pid_t writer = fork(); writer == 0) {
            Random random(99);
            write_input(path, random_shape(n, random));
            _exit(0);
        } else if (int status = 0; writer < 0 || waitpid(writer, &status, 0) != writer || status != 0) {
            std::fprintf(stderr, "cpusched_bench: could not write %s\n", path.c_str());
            return;
        }
        sync();
        int const rounds = n < 100000000 ? 5 : 3;
        Measured mine{1e300, 0, 1e300}, base{1e300, 0, 1e300}, traced{1e300, 0, 1e300};
        auto const keep_least = [](Measured& least, Measured const& m) {
            least.seconds = std::min(least.seconds, m.seconds);
            least.cpu_seconds = std::min(least.cpu_seconds, m.cpu_seconds);
            least.peak_kib = std::max(least.peak_kib, m.peak_kib);
        };
        for (int round = 0; round < rounds; ++round) {
            keep_least(mine, run_once(engine, path));
            keep_least(base, run_once(floor, path));
            keep_least(traced, run_once(trace, path, {"--csv"}));
        }
        double const ratio = mine.cpu_seconds / base.cpu_seconds;
        std::printf("%-10zu %9.2f %9.2f %7.3f %7s %7.3f %9.2f %9.2f %7d %9.1f\n", n, mine.cpu_seconds, base.cpu_seconds,
                    ratio, previous_ratio > 0 ? std::to_string(ratio / previous_ratio).substr(0, 5).c_str() : "",
                    mine.seconds / base.seconds, traced.cpu_seconds, traced.cpu_seconds / mine.cpu_seconds, rounds,
                    static_cast<double>(mine.peak_kib - empty_kib) * 1024.0 / static_cast<double>(n));
        std::fflush(stdout);
        previous_ratio = ratio;
        std::filesystem::remove(path);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    auto const dir = std::filesystem::temp_directory_path() / ("cpusched_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);

    bool large = false;
    for (int i = 1; i < argc; ++i)
        large = large || std::string(argv[i]) == "--large";
    std::string const engine = CPUSCHED_PATH, floor = FLOOR_PATH, literal = LITERAL_PATH, trace = TRACE_PATH;
    auto const input = [&](std::string const& name) { return (dir / (name + ".txt")).string(); };
    auto const small = "wide_" + std::to_string(literal_count);
    // The inputs are written by a child process: a child's peak memory
    // counts its parent's from before the exec, so the parent stays small.
    if (pid_t writer = fork(); writer == 0) {
        std::uint64_t stream = 1;
        for (auto const& shape : shapes()) {
            Random random(stream++);
            write_input(input(shape.name), shape.make(million, random));
        }
        write_input(input("empty"), {});
        Random random_stream(stream++);
        auto const random_pairs = random_shape(million, random_stream);
        write_input(input("random"), random_pairs);
        write_input(input("random_priorities"), random_pairs, random_priorities(random_stream));
        Random random(stream++);
        write_input(input(small), shapes()[0].make(literal_count, random));
        Random crowded_stream(stream++);
        auto const crowded = crowded_set(crowded_stream);
        write_input(input("crowded"), crowded);
        write_input(input("crowded_priorities"), crowded, random_priorities(crowded_stream));
        Random short_stream(stream++);
        write_input(input("short_apart"), short_apart(short_stream));
        Random burst_stream(stream++);
        auto const bursts = burst_set(burst_stream);
        std::ofstream(input("bursts"), std::ios::binary) << bursts.text;
        std::ofstream(input("bursts_priorities"), std::ios::binary) << bursts.with_priorities;
        write_input(input("one_each"), bursts.one_each);
        _exit(0);
    } else if (int status = 0; writer < 0 || waitpid(writer, &status, 0) != writer || status != 0) {
        std::fprintf(stderr, "cpusched_bench: could not write the inputs\n");
        return 1;
    }
    for (auto const& shape : shapes()) {
        register_run(std::string("floor/") + shape.name, floor, input(shape.name), 5);
        register_run(std::string("cpusched/") + shape.name, engine, input(shape.name), 5);
        register_run(std::string("trace/") + shape.name, trace, input(shape.name), 3);
        register_run(std::string("trace_csv/") + shape.name, trace, input(shape.name), 3, {"--csv"});
    }
    register_run("cpusched/empty", engine, input("empty"), 5);
    // Every policy on one set of processes, under `group`; one that reads
    // priorities is given the same processes with one each.
    auto const register_policies = [&](std::string const& group, std::string const& set,
                                       std::vector<PolicyRun> const& runs) {
        for (auto const& run : runs)
            register_run(group + "/" + run.name, trace,
                         input(run.policy.entry->needs.priority ? set + "_priorities" : set), 3, run.args);
    };
    register_policies("policy_csv", "random", policy_runs());
    register_policies("crowded_csv", "crowded", policy_runs(true));
    register_policies("feedback_csv", "short_apart", feedback_runs());
    register_run("bursts_csv/cpusched one each", trace, input("one_each"), 3, {"--policy", "cpusched", "--csv"});
    register_policies("bursts_csv", "bursts", burst_runs());
    register_run("literal/" + small, literal, input(small), 1);
    register_run("cpusched/" + small, engine, input(small), 5);

    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    // The alternating shape's timeline, whose length the engine's steps keep
    // to a few lines per process.
    std::size_t alternating_lines = 0;
    if (auto const path = (dir / "alternating_timeline.txt").string();
        run_once(trace, input("long_first_alternating"), {}, path).seconds > 0) {
        std::ifstream lines(path);
        for (std::string line; std::getline(lines, line);)
            ++alternating_lines;
        std::filesystem::remove(path);
    }

    auto const& r = collector.results;
    auto const get = [&](std::string const& name) {
        auto const found = r.find(name);
        return found == r.end() ? Measured{0, 0} : found->second;
    };
    std::printf("\n%-24s %12s %12s %8s %6s\n", "shape (10^6 processes)", "cpusched ms", "floor ms", "ratio", "goal");
    for (std::size_t i = 0; i < shapes().size(); ++i) {
        std::string const name = shapes()[i].name;
        auto const mine = get("cpusched/" + name), base = get("floor/" + name);
        if (mine.seconds > 0 && base.seconds > 0)
            std::printf("%-24s %12.1f %12.1f %8.2f %6s\n", name.c_str(), mine.seconds * 1e3, base.seconds * 1e3,
                        mine.seconds / base.seconds, i == 0 ? "2.5" : "4");
    }
    std::printf("\n%-24s %12s %12s %12s %10s %10s\n", "shape (10^6 processes)", "trace ms", "trace_csv ms",
                "cpusched ms", "ratios", "(goal 3)");
    for (std::size_t i = 0; i < shapes().size(); ++i) {
        std::string const name = shapes()[i].name;
        auto const text = get("trace/" + name), csv = get("trace_csv/" + name), mine = get("cpusched/" + name);
        if (text.seconds > 0 && csv.seconds > 0 && mine.seconds > 0)
            std::printf("%-24s %12.1f %12.1f %12.1f %10.2f %10.2f\n", name.c_str(), text.seconds * 1e3,
                        csv.seconds * 1e3, mine.seconds * 1e3, text.seconds / mine.seconds, csv.seconds / mine.seconds);
    }
    auto const lit = get("literal/wide_" + std::to_string(literal_count));
    auto const fast = get("cpusched/wide_" + std::to_string(literal_count));
    if (lit.seconds > 0 && fast.seconds > 0)
        std::printf("\nengine against the step-by-step rules at %zu processes: %.1f s / %.2f ms = %.0f times faster\n",
                    literal_count, lit.seconds, fast.seconds * 1e3, lit.seconds / fast.seconds);
    auto const zero = get("cpusched/empty"), wide = get("cpusched/wide");
    if (zero.peak_kib > 0 && wide.peak_kib > 0)
        std::printf("peak memory at 10^6 processes: %ld KiB, at none: %ld KiB: %.1f bytes per process (goal 64)\n",
                    wide.peak_kib, zero.peak_kib, (wide.peak_kib - zero.peak_kib) * 1024.0 / million);
    for (std::size_t i = 1; i < shapes().size(); ++i) {
        std::string const name = shapes()[i].name;
        auto const m = get("cpusched/" + name);
        if (m.peak_kib > 0)
            std::printf("  %s: %.1f bytes per process\n", name.c_str(),
                        (m.peak_kib - zero.peak_kib) * 1024.0 / million);
    }
    double worst_trace = 0;
    for (auto const& shape : shapes())
        for (char const* kind : {"trace/", "trace_csv/"})
            worst_trace = std::max(worst_trace, static_cast<double>(get(kind + std::string(shape.name)).peak_kib));
    if (worst_trace > 0 && zero.peak_kib > 0)
        std::printf("cpusched-trace, most memory of any shape: %.1f bytes per process (goal 64)\n",
                    (worst_trace - zero.peak_kib) * 1024.0 / million);
    std::printf("cpusched-trace timeline of long_first_alternating: %zu lines for 10^6 processes\n", alternating_lines);
    // Each policy against cpusched's own rule, the first, on the same set.
    auto const policy_ratios = [&](std::string const& group, char const* title, std::vector<PolicyRun> const& runs,
                                   bool crowded) {
        auto const own = get(group + "/" + runs.front().name);
        std::printf("\n%-32s %10s %10s %6s %14s\n", title, "ms", "ratio", "goal", "bytes/process");
        std::printf("%-32s %10s %10s %6s %14s\n", "(10^6 processes)", "", "", "", "(goal 80)");
        for (auto const& run : runs) {
            auto const m = get(group + "/" + run.name);
            if (m.seconds > 0 && own.seconds > 0)
                std::printf("%-32s %10.1f %10.2f %6s %14.1f\n", run.name.c_str(), m.seconds * 1e3,
                            m.seconds / own.seconds, goal(run, crowded).c_str(),
                            (m.peak_kib - zero.peak_kib) * 1024.0 / million);
        }
    };
    policy_ratios("policy_csv", "--policy P --csv, random", policy_runs(), false);
    policy_ratios("crowded_csv", "--policy P --csv, crowded", policy_runs(true), true);
    policy_ratios("feedback_csv", "--policy P --csv, short apart", feedback_runs(), false);
    // With bursts, against cpusched's rule on as many processes as there
    // are CPU bursts; memory by CPU burst.
    auto const own = get("bursts_csv/cpusched one each");
    double cpu_bursts = 0;  // the one-burst set's count
    std::ifstream(input("one_each")) >> cpu_bursts;
    std::printf("\n%-32s %10s %10s %6s %14s\n", "--bursts --policy P --csv", "ms", "ratio", "goal", "bytes/burst");
    std::printf("%-32s %10s %10s %6s %14s\n", "(10^6 processes)", "", "", "", "(goal 64)");
    for (auto const& run : burst_runs()) {
        auto const m = get("bursts_csv/" + run.name);
        if (m.seconds > 0 && own.seconds > 0)
            std::printf("%-32s %10.1f %10.2f %6s %14.1f\n", run.name.c_str(), m.seconds * 1e3, m.seconds / own.seconds,
                        run.policy.entry->name == "hrrn" ? "6" : "3",
                        (m.peak_kib - zero.peak_kib) * 1024.0 / cpu_bursts);
    }
    if (large)
        run_large(dir, engine, floor, trace, zero.peak_kib);
    std::filesystem::remove_all(dir);
    return 0;
}
