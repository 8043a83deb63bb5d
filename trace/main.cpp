// cpusched-trace: shows how cpusched's processor was shared, or how it
// would be under a textbook policy: a timeline of what ran when, the
// figures that follow from it, a CSV table or a Gantt chart of the same,
// or the figures of every policy side by side.

#include "comparison/comparison.hpp"
#include "console/console.hpp"
#include "io/output.hpp"
#include "policies/policy.hpp"
#include "policies/simulate.hpp"
#include "table/read_table.hpp"
#include "trace/command_line.hpp"
#include "writers/compare.hpp"
#include "writers/csv.hpp"
#include "writers/summary.hpp"
#include "writers/svg.hpp"
#include "writers/timeline.hpp"

#include <algorithm>
#include <cassert>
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

int refuse_chart(std::string const& why) { return fail(program, why + "; --csv gives every figure"); }

// Reads the processes, shares the processor by the request's policy and
// writes what its format asks for.
int trace(Request const& request, Output& out)
{
    bool const bursts = request.given.bursts;
    auto input = read_process_table(STDIN_FILENO, Fields{.priority = request.given.priority, .bursts = bursts});
    if (auto const* error = std::get_if<Error>(&input))
        return fail(program, error->message);
    auto& entered = std::get<ProcessTable>(input);

    if (request.compare) {
        auto compared = compare_policies(entered, request.settings, request.given);
        if (auto const* error = std::get_if<Error>(&compared))
            return fail(program, error->message);
        auto const& rows = std::get<std::vector<Compared>>(compared);
        // The rows that can be computed are shown; each of the others is
        // named here, and with none to show the comparison fails.
        for (auto const& row : rows)
            if (!row.summary)
                fail(program, policy_name(row.policy) + " " + row.why_none);
        if (std::ranges::none_of(rows, [](Compared const& row) { return row.summary.has_value(); }))
            return 1;
        if (request.format == Format::csv)
            write_comparison_csv(rows, out);
        else
            write_comparison(rows, out);
        return flush_output(program, out);
    }

    Format const format = request.format;
    if (format == Format::svg && entered.size() > chart_limit)
        return refuse_chart(chart_refusal(entered.size(), 0));
    // A chart draws each I/O stretch as well as the steps.
    std::size_t const io_stretches = format == Format::svg && bursts ? chart_io_stretches(entered) : 0;
    if (io_stretches > chart_step_limit)
        return refuse_chart(chart_refusal(0, io_stretches));
    if (auto const refusal = too_long(entered, request.policy))
        return fail(program, refusal->message);  // before a line of the timeline
    std::vector<Step> steps;                     // kept for the chart only
    StepSink on_step;                            // none: only figures are wanted
    std::vector<std::int32_t> input_order;       // each position's input index, to name the timeline's steps
    ProcessNames names;
    if (format == Format::timeline) {
        if (request.naming == Naming::input) {
            input_order = arrival_order(entered);
            names = process_names(Naming::input, input_order);
        }
        write_timeline_header(out);
        on_step = [&](Step const& step) {
            write_step(step, out, names, bursts);
            return out.good();  // a timeline that cannot be written is not worked out
        };
    } else if (format == Format::svg) {
        on_step = [&](Step const& step) {
            if (steps.size() + io_stretches == chart_step_limit)
                return false;
            steps.push_back(step);
            return true;
        };
    }
    bool const keep_burst_runs = format == Format::burst_csv || format == Format::svg;
    auto traced = simulate(std::move(entered), request.policy, on_step, keep_burst_runs);
    if (auto const* error = std::get_if<Error>(&traced))
        return fail(program, error->message);
    if (std::holds_alternative<Stopped>(traced)) {
        // The chart's sink stops at a step past those it keeps; the
        // timeline's only once writing has failed.
        if (format == Format::svg)
            return refuse_chart(chart_refusal(0, steps.size() + io_stretches + 1));
        assert(!out.good());
        return flush_output(program, out);
    }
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
        write_csv(result, out, request.given.priority);
        break;
    case Format::burst_csv:
        write_burst_csv(result, out);
        break;
    case Format::svg:
        write_svg(result, summarise(result), steps, policy_title(request.policy), out,
                  process_names(request.naming, result));
        break;
    }
    return flush_output(program, out);
}

}  // namespace

int main(int argc, char** argv)
{
    std::set_new_handler([] { exit_out_of_memory("cpusched-trace: out of memory\n"); });
    auto const request = parse_command_line(argc, argv);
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
