// What the page asks of the core, compiled to WebAssembly: every figure,
// table, timeline, CSV and chart it shows is written here, by the same
// writers as the console programs', so that they are the same bytes.

#include "compare.hpp"
#include "csv.hpp"
#include "input.hpp"
#include "moment.hpp"
#include "output.hpp"
#include "policy.hpp"
#include "report.hpp"
#include "summary.hpp"
#include "svg.hpp"
#include "timeline.hpp"
#include "trace.hpp"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// The most timeline text the page keeps: a timeline of a million
// processes is tens of megabytes, but a round-robin timeline can be of
// billions of lines, more than a browser holds; then the page names the
// command that writes it.
constexpr std::size_t timeline_limit = std::size_t{64} << 20;

// One policy's results for the page, or why there are none.
struct Results {
    std::string error;          // the reader's message, when the input is refused
    bool ignored = false;       // text followed the last number needed
    std::string table;          // as cpusched prints it after its prompt
    std::string summary;        // as cpusched-trace --summary prints it
    std::string timeline;       // as cpusched-trace prints it, when it fits
    std::string svg;            // as cpusched-trace --svg prints it, when it draws one
    std::string chart_refusal;  // why there is no chart
    bool timeline_cut = false;  // too long to keep
    double makespan = 0;        // the last finish
};

struct Comparison {
    std::string error;
    bool ignored = false;
    std::string text;  // as cpusched-trace --compare prints it
    std::string csv;   // as cpusched-trace --compare --csv prints it
};

std::string written(auto&& write)
{
    std::string text;
    Output out(text);
    write(out);
    out.flush();
    return text;
}

// The process set in `text`, with whether anything but white space
// follows the last number needed.
Result<ProcessTable> read(std::string const& text, bool& ignored)
{
    std::size_t rest = 0;
    auto table = read_process_table(text, &rest);
    ignored = false;
    for (std::size_t i = rest; i < text.size() && !ignored; ++i)
        ignored = !std::isspace(static_cast<unsigned char>(text[i]));
    return table;
}

// Calls progress(stage, fraction) now and then, when it is a function:
// how far the schedule is, by its time against the most it can take.
Results run(std::string const& text, std::string const& policy_name, emscripten::val const& progress)
{
    bool const reports = progress.typeOf().as<std::string>() == "function";
    auto const report = [&](char const* stage, double fraction) {
        if (reports)
            progress(std::string(stage), fraction);
    };
    Results results;
    auto input = read(text, results.ignored);
    auto const policy = parse_policy(policy_name);
    if (auto const* error = std::get_if<Error>(&input)) {
        results.error = error->message;
        return results;
    }
    if (!policy) {
        results.error = "no policy: " + quoted(policy_name);
        return results;
    }
    auto& entered = std::get<ProcessTable>(input);
    std::size_t const processes = entered.size();
    double longest = 0;  // the last arrival and every execution time after it
    for (std::size_t p = 0; p < processes; ++p)
        longest = std::max(longest, static_cast<double>(entered.AT[p]));
    for (std::size_t p = 0; p < processes; ++p)
        longest += static_cast<double>(entered.ET[p]);
    report("simulating", 0);

    std::vector<Step> steps;  // for the chart, while it can draw them
    std::string timeline;
    bool cut = false;
    std::size_t count = 0;  // steps so far
    {
        Output out(timeline);
        write_timeline_header(out);
        auto traced = simulate(entered, *policy, [&](Step const& step) {
            if (timeline.size() > timeline_limit) {
                cut = true;
                return false;
            }
            write_step(step, out);
            if (++count % (1 << 16) == 0 && longest > 0)
                report("simulating", static_cast<double>(step.end) / longest);
            if (steps.size() <= chart_step_limit)
                steps.push_back(step);
            return true;
        });
        out.flush();
        if (cut) {
            // Only round robin stops early; its figures are counted anew.
            results.timeline_cut = true;
            timeline.clear();
            traced = simulate(std::move(entered), *policy, nullptr);
        }
        if (auto const* error = std::get_if<Error>(&traced)) {
            results.error = error->message;
            return results;
        }
        report("writing", 1);
        auto const& trace = std::get<Trace>(traced);
        auto const summary = summarise(trace);
        results.makespan = static_cast<double>(summary.makespan);
        results.table = written([&](Output& o) { write_report(trace.table, o); });
        results.summary = written([&](Output& o) { write_summary(summary, o); });
        if (!results.timeline_cut)
            results.timeline = timeline + "\n" + results.summary;
        if (processes > chart_limit)
            results.chart_refusal = std::to_string(processes) +
                                    " processes are more than a chart shows legibly (at most " +
                                    std::to_string(chart_limit) + ")";
        else if (results.timeline_cut || steps.size() > chart_step_limit)
            results.chart_refusal = "the schedule has more than " + std::to_string(chart_step_limit) +
                                    " steps, more than a chart shows legibly";
        else
            results.svg = written([&](Output& o) {
                write_svg(trace, summary, steps, policy->kind == Policy::Kind::cpusched ? "" : policy_name, o);
            });
    }
    return results;
}

Comparison compare(std::string const& text, std::string const& quantum_text)
{
    Comparison comparison;
    auto input = read(text, comparison.ignored);
    auto const quantum = parse_quantum(quantum_text);
    if (auto const* error = std::get_if<Error>(&input)) {
        comparison.error = error->message;
        return comparison;
    }
    if (!quantum) {
        comparison.error = "quantum: " + quoted(quantum_text) + " is not a whole number from 1 to 2147483647";
        return comparison;
    }
    auto rows = compare_policies(std::get<ProcessTable>(input), *quantum);
    if (auto const* error = std::get_if<Error>(&rows)) {
        comparison.error = error->message;
        return comparison;
    }
    auto const& compared = std::get<std::vector<Compared>>(rows);
    comparison.text = written([&](Output& o) { write_comparison(compared, o); });
    comparison.csv = written([&](Output& o) { write_comparison_csv(compared, o); });
    return comparison;
}

// The process set as entered, for the table the page edits it in:
// [[arrival, execution], ...], or null when the text is refused.
emscripten::val pairs(std::string const& text)
{
    using emscripten::val;
    auto input = read_process_table(text);
    if (std::holds_alternative<Error>(input))
        return val::null();
    auto const& table = std::get<ProcessTable>(input);
    val rows = val::array();
    for (std::size_t p = 0; p < table.size(); ++p) {
        val row = val::array();
        row.call<void>("push", table.AT[p]);
        row.call<void>("push", table.ET[p]);
        rows.call<void>("push", row);
    }
    return rows;
}

// The CSV of a policy's figures, as cpusched-trace --csv prints it, asked
// for when it is downloaded; empty for input that is refused.
std::string csv(std::string const& text, std::string const& policy_name)
{
    auto input = read_process_table(text);
    auto const policy = parse_policy(policy_name);
    if (std::holds_alternative<Error>(input) || !policy)
        return "";
    auto const traced = simulate(std::move(std::get<ProcessTable>(input)), *policy, nullptr);
    if (std::holds_alternative<Error>(traced))
        return "";
    return written([&](Output& o) { write_csv(std::get<Trace>(traced), o); });
}

// The moment t of the schedule, for the step-through beside the chart (so
// for a set the chart draws): {time, running (a position or -1), idle,
// waiting: [[position, time left], ...], finished: [position, ...],
// position: where t is on the chart}.
emscripten::val moment(std::string const& text, std::string const& policy_name, double time)
{
    using emscripten::val;
    auto input = read_process_table(text);
    auto const policy = parse_policy(policy_name);
    if (std::holds_alternative<Error>(input) || !policy)
        return val::null();
    std::vector<Step> steps;
    auto traced = simulate(std::move(std::get<ProcessTable>(input)), *policy, [&](Step const& step) {
        steps.push_back(step);
        return steps.size() <= chart_step_limit;
    });
    if (std::holds_alternative<Error>(traced) || steps.size() > chart_step_limit)
        return val::null();
    auto const& trace = std::get<Trace>(traced);
    std::int64_t const makespan = steps.empty() ? 0 : steps.back().end;
    auto const t = std::clamp<std::int64_t>(static_cast<std::int64_t>(time), 0, makespan);
    auto const now = moment_at(trace, steps, t);
    val waiting = val::array();
    for (auto const& [p, left] : now.waiting) {
        val entry = val::array();
        entry.call<void>("push", p);
        entry.call<void>("push", static_cast<double>(left));
        waiting.call<void>("push", entry);
    }
    val finished = val::array();
    for (auto const p : now.finished)
        finished.call<void>("push", p);
    val result = val::object();
    result.set("time", static_cast<double>(t));
    result.set("running", static_cast<double>(now.running));
    result.set("idle", now.idle);
    result.set("waiting", waiting);
    result.set("finished", finished);
    result.set("position", chart_position(t, makespan));
    return result;
}

double time_at(double position, double makespan)
{
    return static_cast<double>(chart_time(position, static_cast<std::int64_t>(makespan)));
}

}  // namespace

EMSCRIPTEN_BINDINGS(cpusched)
{
    using namespace emscripten;
    value_object<Results>("Results")
        .field("error", &Results::error)
        .field("ignored", &Results::ignored)
        .field("table", &Results::table)
        .field("summary", &Results::summary)
        .field("timeline", &Results::timeline)
        .field("svg", &Results::svg)
        .field("chartRefusal", &Results::chart_refusal)
        .field("timelineCut", &Results::timeline_cut)
        .field("makespan", &Results::makespan);
    value_object<Comparison>("Comparison")
        .field("error", &Comparison::error)
        .field("ignored", &Comparison::ignored)
        .field("text", &Comparison::text)
        .field("csv", &Comparison::csv);
    function("run", &run);
    function("compare", &compare);
    function("csv", &csv);
    function("pairs", &pairs);
    function("moment", &moment);
    function("timeAt", &time_at);
}
