// What the page asks of the core, compiled to WebAssembly: every figure,
// table, timeline, CSV and chart it shows is written here, by the same
// writers as the console programs', so that they are the same bytes.

#include "cpusched/input.hpp"
#include "cpusched/report.hpp"
#include "io/output.hpp"
#include "policies/policy.hpp"
#include "policies/simulate.hpp"
#include "schedule/moment.hpp"
#include "writers/compare.hpp"
#include "writers/csv.hpp"
#include "writers/summary.hpp"
#include "writers/svg.hpp"
#include "writers/timeline.hpp"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The most steps a session keeps for its timeline: a million processes
// take a few million, but a round-robin schedule can take billions, more
// than a browser holds; then the page names the command that writes them.
constexpr std::size_t step_limit = std::size_t{1} << 23;

std::string written(auto&& write)
{
    std::string text;
    Output out(text);
    write(out);
    out.flush();
    return text;
}

// Where each line of `text` starts, and its end.
std::vector<std::size_t> line_starts(std::string const& text)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t i = text.find('\n'); i != std::string::npos && i + 1 < text.size(); i = text.find('\n', i + 1))
        starts.push_back(i + 1);
    starts.push_back(text.size());
    return starts;
}

emscripten::val bytes_of(std::string const& text)
{
    return emscripten::val(
        emscripten::typed_memory_view(text.size(), reinterpret_cast<unsigned char const*>(text.data())));
}

// One process set and its results under one policy, kept in the page's
// worker while they are on screen: the figures come first, the texts
// after, and the page reads the long ones a window at a time.
class Session {
public:
    // Room for the input, which the page copies in as bytes.
    emscripten::val room(double size)
    {
        input_.assign(static_cast<std::size_t>(size), '\0');
        return emscripten::val(
            emscripten::typed_memory_view(input_.size(), reinterpret_cast<unsigned char*>(input_.data())));
    }

    // Reads the input and shares the processor by `policy_name`, calling
    // progress(stage, fraction) now and then when it is a function:
    // {error, ignored, summary, makespan, svg, chartRefusal, timelineCut}.
    emscripten::val run(std::string const& policy_name, emscripten::val const& progress)
    {
        using emscripten::val;
        val results = val::object();
        std::size_t rest = 0;
        auto input = read_process_table(input_, &rest);
        bool ignored = false;
        for (std::size_t i = rest; i < input_.size() && !ignored; ++i)
            ignored = !std::isspace(static_cast<unsigned char>(input_[i]));
        results.set("ignored", ignored);
        auto const policy = parse_policy(policy_name);
        if (auto const* error = std::get_if<Error>(&input)) {
            results.set("error", error->message);
            return results;
        }
        if (!policy) {
            results.set("error", "no policy: " + quoted(policy_name));
            return results;
        }
        results.set("error", std::string());
        entered_ = std::move(std::get<ProcessTable>(input));
        policy_ = *policy;
        std::size_t const processes = entered_.size();
        double longest = 0;  // the last arrival and every execution time after it
        for (std::size_t p = 0; p < processes; ++p)
            longest = std::max(longest, static_cast<double>(entered_.AT[p]));
        for (std::size_t p = 0; p < processes; ++p)
            longest += static_cast<double>(entered_.ET[p]);
        bool const reports = progress.typeOf().as<std::string>() == "function";

        auto traced = simulate(entered_, policy_, [&](Step const& step) {
            if (steps_.size() == step_limit) {
                cut_ = true;
                return false;
            }
            steps_.push_back(step);
            if (reports && steps_.size() % (1 << 16) == 0 && longest > 0)
                progress(std::string("simulating"), static_cast<double>(step.end) / longest);
            return true;
        });
        if (cut_) {
            // Only round robin stops early; its figures are counted anew.
            std::vector<Step>().swap(steps_);
            traced = simulate(entered_, policy_, nullptr);
        }
        if (auto const* error = std::get_if<Error>(&traced)) {
            results.set("error", error->message);
            return results;
        }
        trace_ = std::move(std::get<Trace>(traced));
        summary_ = summarise(*trace_);
        results.set("summary", written([&](Output& o) { write_summary(summary_, o); }));
        results.set("makespan", static_cast<double>(summary_.makespan));
        results.set("timelineCut", cut_);
        std::string refusal;
        if (processes > chart_limit)
            refusal = std::to_string(processes) + " processes are more than a chart shows legibly (at most " +
                      std::to_string(chart_limit) + ")";
        else if (cut_ || steps_.size() > chart_step_limit)
            refusal = "the schedule has more than " + std::to_string(chart_step_limit) +
                      " steps, more than a chart shows legibly";
        else
            svg_ = written([&](Output& o) { write_svg(*trace_, summary_, steps_, policy_title(policy_), o); });
        results.set("chartRefusal", refusal);
        results.set("svg", svg_);
        return results;
    }

    // Writes the table and the timeline: {tableLines, timelineLines}.
    emscripten::val write_texts()
    {
        if (!trace_)
            throw std::logic_error("no schedule");
        table_ = written([&](Output& o) { write_report(trace_->table, o); });
        table_starts_ = line_starts(table_);
        if (!cut_) {
            timeline_ = written([&](Output& o) {
                write_timeline_header(o);
                for (auto const& step : steps_)
                    write_step(step, o);
                o.put("\n");
                write_summary(summary_, o);
            });
            timeline_starts_ = line_starts(timeline_);
            std::vector<Step>().swap(steps_);  // the timeline holds them now
        }
        emscripten::val counts = emscripten::val::object();
        counts.set("tableLines", static_cast<double>(table_starts_.size() - 1));
        counts.set("timelineLines", cut_ ? 0.0 : static_cast<double>(timeline_starts_.size() - 1));
        return counts;
    }

    // Lines [from, to) of the table or the timeline.
    std::string lines(std::string const& which, double from, double to) const
    {
        auto const& text = which == "table" ? table_ : timeline_;
        auto const& starts = which == "table" ? table_starts_ : timeline_starts_;
        std::size_t const lines = starts.empty() ? 0 : starts.size() - 1;
        auto const first = std::min(static_cast<std::size_t>(std::max(from, 0.0)), lines);
        auto const last = std::clamp(static_cast<std::size_t>(std::max(to, 0.0)), first, lines);
        return lines == 0 ? "" : text.substr(starts[first], starts[last] - starts[first]);
    }

    // The whole of an output as bytes (a view, to be copied at once):
    // "table", "timeline", "svg", or "csv", written when first asked for.
    emscripten::val bytes(std::string const& which)
    {
        if (which == "csv") {
            if (!trace_)
                throw std::logic_error("no schedule");
            if (csv_.empty())
                csv_ = written([&](Output& o) { write_csv(*trace_, o); });
            return bytes_of(csv_);
        }
        return bytes_of(which == "table" ? table_ : which == "timeline" ? timeline_ : svg_);
    }

    // Every policy side by side, as cpusched-trace --compare prints it.
    std::string compare(std::string const& quantum_text) const
    {
        if (!trace_)
            throw std::logic_error("no schedule");
        auto const quantum = parse_quantum(quantum_text);
        if (!quantum)
            return "quantum: " + quoted(quantum_text) + " is not a whole number from 1 to 2147483647";
        auto rows = compare_policies(entered_, *quantum);
        if (auto const* error = std::get_if<Error>(&rows))
            return error->message;
        return written([&](Output& o) { write_comparison(std::get<std::vector<Compared>>(rows), o); });
    }

private:
    std::string input_;
    ProcessTable entered_;
    Policy policy_;
    std::vector<Step> steps_;  // all of them, unless cut_
    bool cut_ = false;
    std::optional<Trace> trace_;
    Summary summary_;
    std::string svg_, table_, timeline_, csv_;
    std::vector<std::size_t> table_starts_, timeline_starts_;
};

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

// Reads and schedules a made-up set of a few hundred thousand processes
// under cpusched's rule.  A browser runs WebAssembly first in a quickly
// compiled form and switches a function to its fully compiled form only
// between calls, so a first run on a person's million processes would run
// through in the slow form; this run, while the page loads, lets the hot
// code be compiled fully first.
void warm_up()
{
    std::string text = "200000\n";
    std::uint32_t x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1103515245u + 12345u;
        text += std::to_string(x % 2000000) + ' ' + std::to_string((x >> 8) % 1000000) + '\n';
    }
    auto input = read_process_table(text);
    if (auto* table = std::get_if<ProcessTable>(&input)) {
        std::vector<Step> steps;
        auto const traced = simulate(std::move(*table), Policy{}, [&](Step const& step) {
            steps.push_back(step);
            return true;
        });
        if (auto const* trace = std::get_if<Trace>(&traced))
            static_cast<void>(summarise(*trace));
    }
}

}  // namespace

EMSCRIPTEN_BINDINGS(cpusched)
{
    using namespace emscripten;
    class_<Session>("Session")
        .constructor<>()
        .function("room", &Session::room)
        .function("run", &Session::run)
        .function("writeTexts", &Session::write_texts)
        .function("lines", &Session::lines)
        .function("bytes", &Session::bytes)
        .function("compare", &Session::compare);
    function("moment", &moment);
    function("timeAt", &time_at);
    function("pairs", &pairs);
    function("warmUp", &warm_up);
}
