// cpusched-trace: shows how cpusched's processor was shared: a timeline of
// what ran when, the figures that follow from it, or a CSV table or a
// Gantt chart of the same.

#include "console.hpp"
#include "csv.hpp"
#include "input.hpp"
#include "output.hpp"
#include "summary.hpp"
#include "svg.hpp"
#include "timeline.hpp"
#include "trace.hpp"

#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <unistd.h>

#ifndef CPUSCHED_VERSION
#define CPUSCHED_VERSION "unknown"
#endif

namespace {

constexpr std::string_view program = "cpusched-trace";
constexpr char usage[] = "usage: cpusched-trace [--csv | --svg] < processes\n";

enum class Format { timeline, csv, svg };

// What the command line asks for.  Arguments are taken in order, as GNU
// tools take them: the first of --help, --version or an error decides.
struct Request {
    enum class Action { run, help, version, refuse } action = Action::run;
    Format format = Format::timeline;
    std::string error;  // why, when refused
};

Request parse_arguments(int argc, char** argv)
{
    Request request;
    for (int i = 1; i < argc && request.action == Request::Action::run; ++i) {
        std::string_view const arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            request.action = Request::Action::help;
        } else if (arg == "--version") {
            request.action = Request::Action::version;
        } else if (arg == "--csv" || arg == "--svg") {
            Format const asked = arg == "--csv" ? Format::csv : Format::svg;
            if (request.format != Format::timeline && request.format != asked) {
                request.action = Request::Action::refuse;
                request.error = "--csv and --svg exclude each other";
            }
            request.format = asked;
        } else {
            request.action = Request::Action::refuse;
            request.error = "unknown argument: " + quoted(arg);
        }
    }
    return request;
}

void write_help(Output& out)
{
    out.put(usage);
    out.put("Reads a process count and (arrival, execution) pairs as cpusched does, and shows\n"
            "how the processor was shared.\n"
            "  (no option)  a timeline of what ran when, then a summary\n"
            "  --csv        one CSV record a process\n"
            "  --svg        a Gantt chart (at most " +
            std::to_string(chart_limit) +
            " processes)\n"
            "  --help       this text\n"
            "  --version    the version\n");
}

// Reads the processes, simulates them and writes what `format` asks for.
int trace(Format format, Output& out)
{
    auto input = read_process_table(STDIN_FILENO);
    if (auto const* error = std::get_if<Error>(&input))
        return fail(program, error->message);
    auto& entered = std::get<ProcessTable>(input);
    if (format == Format::svg && entered.size() > chart_limit)
        return fail(program, std::to_string(entered.size()) +
                                 " processes are more than a chart shows legibly (at most " +
                                 std::to_string(chart_limit) + "); --csv gives every figure");

    std::vector<Step> steps;  // kept for the chart only
    auto const on_step = [&](Step const& step) {
        if (format == Format::timeline)
            write_step(step, out);
        else if (format == Format::svg)
            steps.push_back(step);
        return true;
    };
    if (format == Format::timeline)
        write_timeline_header(out);
    auto traced = simulate(std::move(entered), Policy{}, on_step);
    if (auto const* error = std::get_if<Error>(&traced))
        return fail(program, error->message);
    auto const& result = std::get<Trace>(traced);
    switch (format) {
    case Format::timeline:
        out.put("\n");
        write_summary(summarise(result), out);
        break;
    case Format::csv:
        write_csv(result, out);
        break;
    case Format::svg:
        write_svg(result, summarise(result), steps, out);
        break;
    }
    return flush_output(program, out);
}

}  // namespace

int main(int argc, char** argv)
{
    std::set_new_handler([] { exit_out_of_memory("cpusched-trace: out of memory\n"); });
    auto const request = parse_arguments(argc, argv);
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
    return trace(request.format, out);
}
