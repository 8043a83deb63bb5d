// cpusched-trace: shows how cpusched's processor was shared: a timeline of
// what ran when, the figures that follow from it, or a CSV table or a
// Gantt chart of the same.

#include "input.hpp"
#include "output.hpp"
#include "svg.hpp"
#include "text.hpp"
#include "trace.hpp"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unistd.h>

#ifndef CPUSCHED_VERSION
#define CPUSCHED_VERSION "unknown"
#endif

namespace {

constexpr char usage[] = "usage: cpusched-trace [--csv | --svg] < processes\n";

enum class Format { timeline, csv, svg };

int fail(std::string const& message)
{
    std::fprintf(stderr, "cpusched-trace: %s\n", message.c_str());
    return 1;
}

// What the arguments ask for; false after an answer (--help, --version)
// or an error, with `status` set.
bool parse_arguments(int argc, char** argv, Format& format, int& status)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view const arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("%s"
                        "Reads a process count and (arrival, execution) pairs as cpusched does, and shows\n"
                        "how the processor was shared.\n"
                        "  (no option)  a timeline of what ran when, then a summary\n"
                        "  --csv        one CSV record a process\n"
                        "  --svg        a Gantt chart (at most %zu processes)\n"
                        "  --help       this text\n"
                        "  --version    the version\n",
                        usage, chart_limit);
            status = std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : fail("standard output: write error");
            return false;
        }
        if (arg == "--version") {
            std::printf("cpusched-trace %s\n", CPUSCHED_VERSION);
            status = std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : fail("standard output: write error");
            return false;
        }
        if (arg == "--csv" || arg == "--svg") {
            Format const asked = arg == "--csv" ? Format::csv : Format::svg;
            if (format != Format::timeline && format != asked) {
                std::fprintf(stderr, "cpusched-trace: --csv and --svg exclude each other\n%s", usage);
                status = 2;
                return false;
            }
            format = asked;
            continue;
        }
        std::fprintf(stderr, "cpusched-trace: unknown argument: %s\n%s", argv[i], usage);
        status = 2;
        return false;
    }
    return true;
}

int run(Format format)
{
    auto input = read_process_table(STDIN_FILENO);
    if (auto const* error = std::get_if<InputError>(&input))
        return fail(error->message);
    auto& entered = std::get<ProcessTable>(input);
    if (format == Format::svg && entered.size() > chart_limit)
        return fail(std::to_string(entered.size()) + " processes are more than a chart shows legibly (at most " +
                    std::to_string(chart_limit) + "); --csv gives every figure");

    Output out(STDOUT_FILENO);
    std::vector<Step> steps;  // kept for the chart only
    auto const on_step = [&](Step const& step) {
        if (format == Format::timeline)
            write_step(step, out);
        else if (format == Format::svg)
            steps.push_back(step);
    };
    if (format == Format::timeline)
        write_timeline_header(out);
    auto const trace = simulate(std::move(entered), on_step);
    switch (format) {
    case Format::timeline:
        out.put("\n");
        write_summary(summarise(trace), out);
        break;
    case Format::csv:
        write_csv(trace, out);
        break;
    case Format::svg:
        write_svg(trace, summarise(trace), steps, out);
        break;
    }
    if (!out.flush())
        return fail(std::string("standard output: ") + std::strerror(out.error()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::set_new_handler([] { exit_out_of_memory("cpusched-trace: out of memory\n"); });
    Format format = Format::timeline;
    if (int status = 0; !parse_arguments(argc, argv, format, status))
        return status;
    return run(format);
}
