// cpusched-trace: shows how cpusched's processor was shared, or how it
// would be under a textbook policy: a timeline of what ran when, the
// figures that follow from it, a CSV table or a Gantt chart of the same,
// or the figures of every policy side by side.

#include "compare.hpp"
#include "console.hpp"
#include "csv.hpp"
#include "input.hpp"
#include "output.hpp"
#include "policy.hpp"
#include "summary.hpp"
#include "svg.hpp"
#include "timeline.hpp"
#include "trace.hpp"

#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

#ifndef CPUSCHED_VERSION
#define CPUSCHED_VERSION "unknown"
#endif

namespace {

constexpr std::string_view program = "cpusched-trace";
constexpr char usage[] = "usage: cpusched-trace [--policy NAME] [--csv | --svg | --summary] < processes\n"
                         "       cpusched-trace --compare [--quantum Q] [--csv] < processes\n";

enum class Format { timeline, csv, svg, summary };

// What the command line asks for.  Arguments are taken in order, as GNU
// tools take them: the first of --help, --version or an error decides.
struct Request {
    enum class Action { run, help, version, refuse } action = Action::run;
    Format format = Format::timeline;
    std::string_view format_option;  // the option that chose the format
    Policy policy;
    bool policy_given = false;
    bool compare = false;
    std::optional<std::int32_t> quantum;
    std::string error;  // why, when refused
};

class Parser {
public:
    Parser(int argc, char** argv) : argc_(argc), argv_(argv) {}

    Request parse()
    {
        for (i_ = 1; i_ < argc_ && request_.action == Request::Action::run; ++i_)
            take(argv_[i_]);
        if (request_.action == Request::Action::run && request_.quantum && !request_.compare)
            refuse("--quantum goes with --compare");
        return request_;
    }

private:
    void take(std::string_view arg)
    {
        if (arg == "--help" || arg == "-h") {
            request_.action = Request::Action::help;
        } else if (arg == "--version") {
            request_.action = Request::Action::version;
        } else if (arg == "--csv" || arg == "--svg" || arg == "--summary") {
            choose_format(arg);
        } else if (arg == "--compare") {
            request_.compare = true;
            if (request_.policy_given)
                exclusive("--compare", "--policy");
            else if (request_.format == Format::svg || request_.format == Format::summary)
                exclusive("--compare", request_.format_option);
        } else if (std::string_view name; is_option(arg, "--policy", name)) {
            if (request_.action == Request::Action::refuse)
                return;  // no name
            auto const policy = parse_policy(name);
            if (!policy) {
                refuse(std::string("--policy: ") + quoted(name) + " is no policy (cpusched, fcfs, sjf, srtf or rr:Q, " +
                       "Q from 1 to 2147483647)");
                return;
            }
            request_.policy = *policy;
            request_.policy_given = true;
            if (request_.compare)
                exclusive("--compare", "--policy");
        } else if (std::string_view text; is_option(arg, "--quantum", text)) {
            if (request_.action == Request::Action::refuse)
                return;  // no number
            request_.quantum = parse_quantum(text);
            if (!request_.quantum)
                refuse(std::string("--quantum: ") + quoted(text) + " is not a whole number from 1 to 2147483647");
        } else {
            refuse("unknown argument: " + quoted(arg));
        }
    }

    void choose_format(std::string_view option)
    {
        Format const asked = option == "--csv" ? Format::csv : option == "--svg" ? Format::svg : Format::summary;
        if (request_.format != Format::timeline && request_.format != asked) {
            exclusive(request_.format_option, option);
            return;
        }
        if (request_.compare && asked != Format::csv) {
            exclusive("--compare", option);
            return;
        }
        request_.format = asked;
        request_.format_option = option;
    }

    // Whether `arg` is the option `name`, which takes a value, as
    // "name VALUE" or "name=VALUE"; the value goes to `value`, and a
    // missing one is refused.
    bool is_option(std::string_view arg, std::string_view name, std::string_view& value)
    {
        if (arg == name) {
            if (i_ + 1 < argc_)
                value = argv_[++i_];
            else
                refuse(std::string(name) + " needs a value");
            return true;
        }
        if (!arg.starts_with(name) || arg.size() == name.size() || arg[name.size()] != '=')
            return false;
        value = arg.substr(name.size() + 1);
        return true;
    }

    void exclusive(std::string_view a, std::string_view b)
    {
        refuse(std::string(a) + " and " + std::string(b) + " exclude each other");
    }

    void refuse(std::string why)
    {
        request_.action = Request::Action::refuse;
        request_.error = std::move(why);
    }

    int argc_;
    char** argv_;
    int i_ = 1;
    Request request_;
};

void write_help(Output& out)
{
    out.put(usage);
    out.put("Reads a process count and (arrival, execution) pairs as cpusched does, and shows\n"
            "how the processor was shared.\n"
            "  (no option)    a timeline of what ran when, then a summary\n"
            "  --summary      the summary alone\n"
            "  --csv          one CSV record a process\n"
            "  --svg          a Gantt chart (at most " +
            std::to_string(chart_limit) + " processes and " + std::to_string(chart_step_limit) +
            " steps)\n"
            "  --policy NAME  share it by another policy (the rows stay cpusched's):\n"
            "                   cpusched  cpusched's own rule (the default)\n"
            "                   fcfs      first come, first served\n"
            "                   sjf       shortest job first, not preemptive\n"
            "                   srtf      shortest remaining time first, preemptive\n"
            "                   rr:Q      round robin with a quantum of Q units\n"
            "                 ties go to the earlier arrival, then to the earlier input line;\n"
            "                 round robin's new arrivals join the queue before the process\n"
            "                 whose quantum ends at that moment\n"
            "  --compare      every policy's figures side by side (rr with --quantum Q,\n"
            "                 1 unless given); with --csv, as CSV\n"
            "  --help         this text\n"
            "  --version      the version\n");
}

int refuse_chart(std::string const& why) { return fail(program, why + "; --csv gives every figure"); }

// Reads the processes, shares the processor by the request's policy and
// writes what its format asks for.
int trace(Request const& request, Output& out)
{
    auto input = read_process_table(STDIN_FILENO);
    if (auto const* error = std::get_if<Error>(&input))
        return fail(program, error->message);
    auto& entered = std::get<ProcessTable>(input);

    if (request.compare) {
        auto compared = compare_policies(entered, request.quantum.value_or(1));
        if (auto const* error = std::get_if<Error>(&compared))
            return fail(program, error->message);
        if (request.format == Format::csv)
            write_comparison_csv(std::get<std::vector<Compared>>(compared), out);
        else
            write_comparison(std::get<std::vector<Compared>>(compared), out);
        return flush_output(program, out);
    }

    Format const format = request.format;
    if (format == Format::svg && entered.size() > chart_limit)
        return refuse_chart(std::to_string(entered.size()) +
                            " processes are more than a chart shows legibly (at most " + std::to_string(chart_limit) +
                            ")");
    std::vector<Step> steps;  // kept for the chart only
    StepSink on_step;         // none: only figures are wanted
    if (format == Format::timeline) {
        write_timeline_header(out);
        on_step = [&](Step const& step) {
            write_step(step, out);
            return true;
        };
    } else if (format == Format::svg) {
        on_step = [&](Step const& step) {
            steps.push_back(step);
            return steps.size() <= chart_step_limit;
        };
    }
    auto traced = simulate(std::move(entered), request.policy, on_step);
    if (auto const* error = std::get_if<Error>(&traced))
        return fail(program, error->message);
    auto const& result = std::get<Trace>(traced);
    switch (format) {
    case Format::timeline:
        out.put("\n");
        write_summary(summarise(result), out);
        break;
    case Format::summary:
        write_summary(summarise(result), out);
        break;
    case Format::csv:
        write_csv(result, out);
        break;
    case Format::svg:
        if (steps.size() > chart_step_limit)
            return refuse_chart("the schedule has more than " + std::to_string(chart_step_limit) +
                                " steps, more than a chart shows legibly");
        write_svg(result, summarise(result), steps,
                  request.policy.kind == Policy::Kind::cpusched ? "" : policy_name(request.policy), out);
        break;
    }
    return flush_output(program, out);
}

}  // namespace

int main(int argc, char** argv)
{
    std::set_new_handler([] { exit_out_of_memory("cpusched-trace: out of memory\n"); });
    auto const request = Parser(argc, argv).parse();
    Output out(STDOUT_FILENO);
    switch (request.action) {
    case Request::Action::help:
        write_help(out);
        return flush_output(program, out);
    case Request::Action::version:
        out.put("cpusched-trace " CPUSCHED_VERSION "\n");
        return flush_output(program, out);
    case Request::Action::refuse:
        fail(program, request.error);
        std::fputs(usage, stderr);
        return 2;
    case Request::Action::run:
        break;
    }
    return trace(request, out);
}
