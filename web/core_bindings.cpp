// What the page asks of the core, compiled to WebAssembly: every figure,
// table, timeline, CSV and chart it shows is written here, by the same
// writers as the console programs', so that they are the same bytes.
//
// Every entry point answers with a value.  A refusal (bad input, a
// setting or a switching cost that is not one, a name it does not know, a
// call out of turn) is an object {error: why}; only a failure of the core
// itself, such as running out of memory, ends in an exception or an
// abort, after which the page drops the worker and starts a fresh one.

#include "comparison/comparison.hpp"
#include "cpusched/report.hpp"
#include "generate/random_set.hpp"
#include "io/output.hpp"
#include "policies/policy.hpp"
#include "policies/simulate.hpp"
#include "schedule/chart_view.hpp"
#include "schedule/moment.hpp"
#include "schedule/rounds_view.hpp"
#include "table/read_table.hpp"
#include "writers/compare.hpp"
#include "writers/csv.hpp"
#include "writers/process_names.hpp"
#include "writers/summary.hpp"
#include "writers/svg.hpp"
#include "writers/timeline.hpp"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using emscripten::val;

// The most steps a session keeps for its timeline: a million processes
// take a few million, but a round-robin schedule can take billions, more
// than a browser holds; then the page names the command that writes them.
constexpr std::size_t step_limit = std::size_t{1} << 23;

// A session's texts shown whole; longer ones are read a window at a time,
// the first lines of which come with the texts, so that they show while the
// worker compares the policies.
constexpr double whole_text_lines = 2000;
constexpr std::size_t head_lines = 64;

// The most processes the page makes a random set of: it makes it in its
// own copy of the core, at once, and holds its text; cpusched-trace takes a
// larger one from a file.
constexpr std::uint32_t page_random_limit = 1'000'000;

// The most processes whose figures the page lays out as a table of its own.
constexpr std::size_t figures_limit = 2000;

// The most processes the page's chart gives a row each (beyond, one lane
// shows the processor), as the page draws it.
constexpr std::size_t chart_rows = 100;

// What an item of a chart is, as view() and charts() number them: a run,
// idle, a switch, a column of many stretches (view), or an alternation
// (charts).
enum class ChartKind : std::uint8_t { run, idle, switching, many, alternation };

ChartKind kind_of(ChartItem::Kind kind)
{
    switch (kind) {
    case ChartItem::Kind::run:
        return ChartKind::run;
    case ChartItem::Kind::idle:
        return ChartKind::idle;
    case ChartItem::Kind::switching:
        return ChartKind::switching;
    case ChartItem::Kind::mixed:
        break;
    }
    return ChartKind::many;
}

ChartKind kind_of(Step::Kind kind)
{
    switch (kind) {
    case Step::Kind::run:
        return ChartKind::run;
    case Step::Kind::idle:
        return ChartKind::idle;
    case Step::Kind::switching:
        return ChartKind::switching;
    case Step::Kind::alternate:
        break;
    }
    return ChartKind::alternation;
}

// The lines of cpusched's table before its first row: a rule, the header,
// a rule.
constexpr std::size_t table_head_lines = 3;

val refused(std::string const& why)
{
    val refusal = val::object();
    refusal.set("error", why);
    return refusal;
}

// Why `text` is no switching cost, or "" when it is one, as the page says
// it beside the box.
std::string cost_refusal(std::string const& text)
{
    return parse_switch_cost(text) ? ""
                                   : "switching cost: " + quoted(text) + " is not a whole number from 0 to 2147483647";
}

// Why `text` is no boost's period, or "" when it is one.
std::string boost_refusal(std::string const& text)
{
    return parse_boost(text) ? "" : "boost: " + quoted(text) + " is not a whole number from 1 to 2147483647";
}

// The policy named `name` in the table, or null.
PolicyEntry const* entry_named(std::string const& name)
{
    for (auto const& entry : policy_table())
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// Why `text` in the box of the parameter `name` ("quantum", "quanta") is
// no setting, or "": refused when the policy `chosen` takes that parameter
// and not `text`, or when no policy takes it ("quantum: \"0\" is not a
// whole number from 1 to 2147483647").  A policy of the comparison that
// takes the parameter but not `text` (rr, feedback's 2^i) is compared
// under its own setting.
std::string setting_refusal_of(std::string const& name, std::string const& text, std::string const& chosen)
{
    Parameter const* refusing = nullptr;
    bool taken = false;
    for (auto const& entry : policy_table()) {
        if (!entry.parameter || entry.parameter->name != name)
            continue;
        bool const takes = parse_setting(*entry.parameter, text).has_value();
        if (entry.name == chosen && !takes)
            return name + ": " + setting_refusal(*entry.parameter, text);
        taken = taken || takes;
        refusing = refusing ? refusing : &*entry.parameter;
    }
    return taken || !refusing ? "" : name + ": " + setting_refusal(*refusing, text);
}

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

// A count from JavaScript as an index from 0 to `most`: what is not a
// number, or lies outside, is taken as the nearer end.
std::size_t index_from(double x, std::size_t most)
{
    if (!(x > 0))
        return 0;
    return x < static_cast<double>(most) ? static_cast<std::size_t>(x) : most;
}

// A view of `text` as bytes, to be copied at once (it moves when the
// memory grows).
val bytes_of(std::string const& text)
{
    val answer = val::object();
    answer.set("bytes",
               val(emscripten::typed_memory_view(text.size(), reinterpret_cast<unsigned char const*>(text.data()))));
    return answer;
}

// `values` copied into a new JavaScript array of `type` ("Float64Array"),
// which the page may keep, and hand on, while the memory grows.
template <class Values>
val typed_copy(char const* type, Values const& values)
{
    return val::global(type).new_(val(emscripten::typed_memory_view(values.size(), values.data())));
}

// A long text with where its lines start.
struct Lines {
    std::string text;
    std::vector<std::size_t> starts;  // each line's first byte, then the text's size; empty until written

    std::size_t count() const { return starts.empty() ? 0 : starts.size() - 1; }
};

// One process set and its results under one policy, kept in the page's
// worker while they are on screen: the figures come first, the texts
// after, and the page reads the long ones a window at a time.
//
// A session runs once: its input goes in through room() before run(),
// every output after it comes from that run, and a second run() is
// refused.  Its trace is there once the run has succeeded; its steps once
// they are listed (at the run for a set small enough to chart whole, else
// with the timeline), all of them unless cut_, and then none; they stay
// for the chart, indexed by its first view, and the step-through.  That is
// a few tens of bytes a step, a few hundred megabytes at most.  Round
// robin's steps, once cut, are counted afresh at the chart's first view
// into rounds_ instead (some 120 MB for rr:1 over a million processes).
class Session {
public:
    // Room for the input, which the page copies in as bytes; null once the
    // session has run.
    val room(double size)
    {
        if (ran_)
            return val::null();
        input_.assign(static_cast<std::size_t>(std::max(size, 0.0)), '\0');
        return val(emscripten::typed_memory_view(input_.size(), reinterpret_cast<unsigned char*>(input_.data())));
    }

    // Reads the input, each process with its priority when `priorities`,
    // as its CPU and I/O bursts (`AT B c1 i1 ... cB`) when `bursts`, and
    // shares the processor by the policy named `chosen`, with its
    // parameter's setting from `settings` ({quantum, quanta}: text by the
    // parameter's name) when it takes one, `switch_cost` (text) as the cost
    // of each switch, or null for none, and `boost` (text) as its boost's
    // period when it boosts, or null for none; the comparison takes the
    // same, every setting whatever the policy (a parameter not in
    // `settings`: its declared one).  Calls
    // progress(stage, fraction) now and then when it is a function:
    // {policy, unread (the words after the last number read, which
    // cpusched leaves unread too), processes, bursts, summary, makespan, svg,
    // chartRefusal (why there is no svg)}.  makespan is exact for a set the
    // chart draws.
    val run(std::string const& chosen, val const& settings, val const& switch_cost, val const& boost, bool priorities,
            bool bursts, val const& progress)
    {
        if (ran_)
            return refused("a session runs once; a new input takes a new session");
        ran_ = true;
        given_.priority = priorities;
        given_.bursts = bursts;
        std::size_t rest = 0;
        auto input = read_process_table(input_, &rest, Fields{.priority = priorities, .bursts = bursts});
        double unread = 0;
        for (std::size_t i = rest; i < input_.size(); ++i)
            unread += !std::isspace(static_cast<unsigned char>(input_[i])) &&
                      (i == rest || std::isspace(static_cast<unsigned char>(input_[i - 1])));
        std::string().swap(input_);  // read: the table holds it now
        if (auto const* error = std::get_if<Error>(&input))
            return refused(error->message);
        entered_ = std::move(std::get<ProcessTable>(input));
        std::string name = chosen;
        auto const* entry = entry_named(chosen);
        compare_.given.clear();
        for (auto const& known : policy_table()) {
            if (!known.parameter || settings.typeOf().as<std::string>() != "object" || settings.isNull() ||
                !settings[std::string(known.parameter->name)].isString())
                continue;
            std::string const parameter(known.parameter->name);
            auto const text = settings[parameter].as<std::string>();
            if (auto why = setting_refusal_of(parameter, text, chosen); !why.empty())
                return refused(why);
            if (&known == entry)
                name += ":" + text;
            if (std::none_of(compare_.given.begin(), compare_.given.end(),
                             [&](auto const& given) { return given.first == parameter; }))
                compare_.given.emplace_back(parameter, text);
        }
        if (entry != nullptr && entry->parameter && name == chosen)
            name += ":" + std::string(entry->parameter->compare_text);
        auto const policy = parse_policy(name);
        if (!policy)
            return refused("no policy: " + quoted(name));
        if (!policy->entry->needs.met_by(given_))
            return refused(policy_name(*policy) + " needs priorities, which the input does not carry");
        if (bursts && !policy->entry->takes_bursts)
            return refused(policy_name(*policy) + " has no rule for I/O; choose another policy");
        policy_ = *policy;
        if (switch_cost.isString()) {
            auto const text = switch_cost.as<std::string>();
            auto const cost = parse_switch_cost(text);
            if (!cost)
                return refused(cost_refusal(text));
            if (!policy_.entry->switches_at_a_cost)
                return refused(policy_name(policy_) + " has no switching cost");
            policy_.switch_cost = cost;
        }
        compare_.switch_cost = policy_.switch_cost;
        compare_.boost.reset();
        if (boost.isString()) {
            auto const text = boost.as<std::string>();
            compare_.boost = parse_boost(text);
            if (!compare_.boost)
                return refused(boost_refusal(text));
            if (policy_.entry->boosts)
                policy_.boost = compare_.boost;
        }

        // The figures first, as fast as cpusched-trace --summary finds
        // them; the steps after, for the timeline and the chart, at once
        // only for a set small enough for the SVG and the step-through,
        // which keep each CPU burst's run too.
        std::string refusal = chart_refusal(entered_.size(), 0);
        auto traced = simulate(entered_, policy_, nullptr, bursts && refusal.empty());
        if (auto const* error = std::get_if<Error>(&traced))
            return refused(error->message);
        trace_ = std::move(std::get<Trace>(traced));  // no sink, so never stopped
        summary_ = summarise(*trace_);
        if (refusal.empty()) {
            list_steps(progress);
            // The SVG draws each I/O stretch besides the steps.
            auto const io = bursts ? chart_io_stretches(entered_) : 0;
            refusal = chart_refusal(entered_.size(), cut_ ? step_limit : steps_.size() + io);
        }
        if (progress.typeOf().as<std::string>() == "function")
            progress(std::string("simulating"), 1.0);
        if (refusal.empty())
            svg_ = written([&](Output& o) { write_svg(*trace_, summary_, steps_, policy_title(policy_), o, names()); });
        val results = val::object();
        results.set("policy", policy_name(policy_));
        results.set("unread", unread);
        results.set("processes", static_cast<double>(entered_.size()));
        results.set("bursts", bursts);
        results.set("summary", written([&](Output& o) { write_summary(summary_, o); }));
        results.set("makespan", static_cast<double>(summary_.makespan));
        results.set("svg", svg_);
        results.set("chartRefusal", refusal);
        return results;
    }

    // Writes cpusched's table: {table (whole when it is short, else null),
    // lines, head (its first lines when it is long: {from, text, names}),
    // names (the process of each line of a whole table, "" for a rule or
    // the header)}.  cpusched's table has no column for I/O: with bursts it
    // is empty, and the figures and the CSV hold each process's.
    val write_table()
    {
        if (!trace_)
            return refused("no schedule to write");
        if (table_.starts.empty()) {
            if (!given_.bursts)
                table_.text = written([&](Output& o) { write_report(trace_->table, o); });
            table_.starts = line_starts(table_.text);
        }
        val answer = shown("table", table_);
        answer.set("names", table_.count() <= whole_text_lines ? table_names(0, table_.count()) : val::null());
        return answer;
    }

    // Lists the steps, telling progress("writing", fraction) when it is a
    // function, and writes the timeline: {timeline, lines, head} as for the
    // table, with charted (view() draws the chart: from the steps kept, or
    // counted afresh for a policy that charts without them), cut (they
    // were more than most, the most the session keeps, and there is no
    // timeline).
    val write_timeline(val const& progress)
    {
        if (!trace_)
            return refused("no schedule to write");
        if (!listed_)
            list_steps(progress, "writing");
        if (!cut_ && timeline_.starts.empty()) {
            timeline_.text = written([&](Output& o) {
                write_timeline_header(o);
                for (auto const& step : kept())
                    write_step(step, o, names(), given_.bursts);
                o.put("\n");
                write_summary(summary_, o);
            });
            timeline_.starts = line_starts(timeline_.text);
        }
        val answer = shown("timeline", timeline_);
        answer.set("charted", !cut_ || (policy_.entry->charted != nullptr && !given_.bursts));
        answer.set("cut", cut_);
        answer.set("most", static_cast<double>(step_limit));
        return answer;
    }

    // Lines [from, to) of the table or the timeline: {from, text, names},
    // names for the table's lines only (else null).
    val lines(std::string const& which, double from, double to) const
    {
        auto const* lines = text_named(which);
        if (lines == nullptr)
            return refused("no text named " + quoted(which));
        if (auto const why = unwritten(which, *lines); !why.empty())
            return refused(why);
        auto const first = index_from(from, lines->count());
        return lines_of(which, *lines, first, std::max(first, index_from(to, lines->count())));
    }

    // Each process's figures in input order, for a set of at most
    // figures_limit processes: [{name, arrival, execution (its CPU time),
    // io (its I/O time, or null without bursts), priority (or null),
    // waiting, finish, turnaround, response}], or null for a larger set.
    // Response is the time from arrival to the first run.
    val figures() const
    {
        if (!trace_)
            return refused("no schedule");
        auto const& t = trace_->table;
        if (t.size() > figures_limit)
            return val::null();
        std::vector<std::size_t> position(t.size());
        for (std::size_t p = 0; p < t.size(); ++p)
            position[static_cast<std::size_t>(trace_->entered[p])] = p;
        val rows = val::array();
        for (std::size_t line = 0; line < t.size(); ++line) {
            auto const p = position[line];
            val row = val::object();
            row.set("name", static_cast<double>(line + 1));
            row.set("arrival", static_cast<double>(t.AT[p]));
            bool const bursts = !t.BS.empty();
            row.set("execution", static_cast<double>(bursts ? trace_->cpu[p] : t.ET[p]));
            row.set("io", bursts ? val(static_cast<double>(trace_->io[p])) : val::null());
            row.set("priority", given_.priority ? val(static_cast<double>(t.PR[p])) : val::null());
            row.set("waiting", static_cast<double>(t.WT[p]));
            row.set("finish", static_cast<double>(t.FT[p]));
            row.set("turnaround", static_cast<double>(t.FT[p] - t.AT[p]));
            row.set("response", static_cast<double>(trace_->first_run[p] - t.AT[p]));
            rows.call<void>("push", row);
        }
        return rows;
    }

    // The whole of an output as bytes: {bytes}, a view to be copied at once,
    // of "table", "timeline", "svg", "csv" or, with bursts, "csv-bursts"
    // (a record a CPU burst), written when first asked for.
    val bytes(std::string const& which)
    {
        if (which == "csv") {
            if (!trace_)
                return refused("no schedule to write");
            if (csv_.empty())
                csv_ = written([&](Output& o) { write_csv(*trace_, o, given_.priority); });
            return bytes_of(csv_);
        }
        if (which == "csv-bursts") {
            if (!trace_ || !given_.bursts)
                return refused("no bursts to write");
            if (csv_bursts_.empty()) {
                // A set too large to chart ran without keeping its bursts'
                // runs: it runs again, keeping them, for as long as it writes.
                std::optional<Trace> again;
                if (trace_->burst_runs.empty() && entered_.size() > 0) {
                    auto traced = simulate(entered_, policy_, nullptr, true);
                    if (auto const* error = std::get_if<Error>(&traced))
                        return refused(error->message);
                    again.emplace(std::move(std::get<Trace>(traced)));
                }
                csv_bursts_ = written([&](Output& o) { write_burst_csv(again ? *again : *trace_, o); });
            }
            return bytes_of(csv_bursts_);
        }
        if (which == "svg")
            return svg_.empty() ? refused("no chart") : bytes_of(svg_);
        auto const* lines = text_named(which);
        if (lines == nullptr)
            return refused("no output named " + quoted(which));
        if (auto const why = unwritten(which, *lines); !why.empty())
            return refused(why);
        return bytes_of(lines->text);
    }

    // Every policy's figures, exact, each policy that takes a setting under
    // the one the run was given for its parameter, else its declared one
    // (as cpusched-trace --compare takes them without --quantum or
    // --quanta), with the run's boost, and the run's switching cost, under
    // which only the policies that switch at a cost are compared; a policy
    // a call, so that the caller may answer other questions in between,
    // telling progress("comparing", fraction) as each is done: {pending:
    // true} until the last, then {settings (each
    // policy's setting, as text, by the policy's name), boost (or null),
    // switchCost (or null), columns (the header's cells, as cpusched-trace
    // --compare heads them), rows: [{policy, cells}]}, the cells as
    // cpusched-trace writes them.  A policy whose schedule could run too
    // long has {policy, cells: [its name], whyNone} ("with a switching cost
    // of C could run past ...") instead, and the comparison is refused only
    // when every row is one.
    val compare(val const& progress)
    {
        if (!trace_)
            return refused("no schedule to compare");
        if (!comparing_) {
            comparing_ = compared_policies(compare_, given_);
            compared_.clear();
        }
        if (compared_.size() < comparing_->size()) {
            auto row = compare_one(entered_, (*comparing_)[compared_.size()]);
            if (auto const* error = std::get_if<Error>(&row))
                return refused(error->message);
            compared_.push_back(std::move(std::get<Compared>(row)));
            if (progress.typeOf().as<std::string>() == "function")
                progress(std::string("comparing"),
                         static_cast<double>(compared_.size()) / static_cast<double>(comparing_->size()));
            if (compared_.size() < comparing_->size()) {
                val pending = val::object();
                pending.set("pending", true);
                return pending;
            }
        }
        auto const& all = compared_;
        auto const text = comparison_text(all);
        val rows = val::array();
        std::string none;  // every row's refusal, for when no row has figures
        bool any = false;
        for (std::size_t r = 0; r < all.size(); ++r) {
            auto const& [policy, summary, why_none] = all[r];
            val row = val::object();
            row.set("policy", policy_name(policy));
            val cells = val::array();
            for (auto const& cell : text.rows[r]) {
                cells.call<void>("push", cell);
                if (!summary)
                    break;  // its name only
            }
            row.set("cells", cells);
            if (!summary) {
                row.set("whyNone", why_none);
                none += (none.empty() ? "" : "; ") + policy_name(policy) + " " + why_none;
            }
            any = any || summary.has_value();
            rows.call<void>("push", row);
        }
        if (!any && !none.empty())
            return refused(none);
        val answer = val::object();
        val settings = val::object();
        for (auto const& entry : policy_table())
            if (entry.parameter)
                settings.set(std::string(entry.name), setting_of(compare_, *entry.parameter));
        answer.set("settings", settings);
        answer.set("boost", compare_.boost ? val(*compare_.boost) : val::null());
        answer.set("switchCost", policy_.switch_cost ? val(*policy_.switch_cost) : val::null());
        val columns = val::array();
        for (auto const& column : text.header)
            columns.call<void>("push", column);
        answer.set("columns", columns);
        answer.set("rows", rows);
        return answer;
    }

    // Every compared policy's schedule as a chart, on one time axis, for a
    // set small enough to chart: {charts: [{policy, makespan, kinds (a
    // ChartKind each: run, idle, switching or alternation), starts, ends, names (the
    // process's input line from 1, 0 for none), others (an alternation's
    // second process)}]}, or {charts: null} for a set with more processes,
    // or a schedule with more steps, than a chart shows.
    val charts() const
    {
        if (!trace_)
            return refused("no schedule to chart");
        val answer = val::object();
        answer.set("charts", val::null());
        if (!chart_refusal(entered_.size(), 0).empty())
            return answer;
        val list = val::array();
        for (auto const& policy : compared_policies(compare_, given_)) {
            std::vector<Step> steps;
            auto const traced = simulate(entered_, policy, [&](Step const& step) {
                steps.push_back(step);
                return steps.size() <= chart_step_limit;
            });
            auto const* trace = std::get_if<Trace>(&traced);
            if (trace == nullptr)
                return answer;
            std::vector<std::uint8_t> kinds;
            std::vector<double> starts, ends;
            std::vector<std::uint32_t> names, others;
            auto const named = process_names(Naming::input, *trace);
            auto const name = [&](std::uint32_t p) { return static_cast<std::uint32_t>(named.number(p)); };
            for (auto const& step : steps) {
                kinds.push_back(static_cast<std::uint8_t>(kind_of(step.kind)));
                starts.push_back(static_cast<double>(step.start));
                ends.push_back(static_cast<double>(step.end));
                names.push_back(step.kind == Step::Kind::idle ? 0 : name(step.p));
                others.push_back(step.kind == Step::Kind::alternate ? name(step.q) : 0);
            }
            val chart = val::object();
            chart.set("policy", policy_name(policy));
            chart.set("makespan", static_cast<double>(steps.empty() ? 0 : steps.back().end));
            chart.set("kinds", typed_copy("Uint8Array", kinds));
            chart.set("starts", typed_copy("Float64Array", starts));
            chart.set("ends", typed_copy("Float64Array", ends));
            chart.set("names", typed_copy("Uint32Array", names));
            chart.set("others", typed_copy("Uint32Array", others));
            list.call<void>("push", chart);
        }
        answer.set("charts", list);
        return answer;
    }

    // A time asked for, as a whole time within the schedule.
    std::int64_t within_schedule(double time) const
    {
        auto const makespan = static_cast<double>(summary_.makespan);
        return time >= makespan ? summary_.makespan : time > 0 ? static_cast<std::int64_t>(time) : 0;
    }

    // The moment `time` of the schedule (within it), for the step-through
    // beside the chart, from the steps the session kept, each process
    // named by its input line from 1: {time, running (a name, or 0), left
    // (the time left of the runner's CPU burst, or of the one switched
    // to's), idle, switching, waiting: [[name, time left, key], ...] in the
    // order they next run, each with its key under the policy (key: its
    // name), arriving: [name, ...] in arrival order, finished: [name, ...]
    // in the order they finished, away: [[name, until], ...] those in I/O
    // and when each returns, and what changed at this time: arrived:
    // [name, ...], returned: [name, ...] (back from I/O), leaving: [name,
    // ...] (away for I/O from now), ended: [name, ...], before (who ran in
    // the unit before, or 0), beforeLeft (its time left now), and the
    // priorities of the one running or switched to and of that one
    // (priority, beforePriority; 0 without priorities); why the unit, idle
    // stretch or switch from t began, as the policy said it (why: a
    // reason's name, see why_name), turnsWith (who the runner takes turns
    // with, a unit each, or 0), switchingTo (or 0), and for cpusched's rule
    // the first process and its time left (first, firstLeft), which a
    // process that takes over has no more than; under round robin, the
    // units of the runner's quantum used before t (quantumUsed, else -1)
    // and the quantum}.
    val moment(double time) const
    {
        if (svg_.empty())
            return refused("no chart to step through");
        std::int64_t const t = within_schedule(time);
        auto const& table = trace_->table;
        bool const bursts = given_.bursts;
        auto const name = [&](std::uint32_t p) { return static_cast<double>(names().number(p)); };
        auto const names = [&](auto const& positions) {
            val list = val::array();
            for (auto const p : positions)
                list.call<void>("push", name(p));
            return list;
        };
        auto const now = moment_at(*trace_, kept(), t);
        // Each waiting process's key under the policy, exact as text.
        WaitingKey const key = policy_.entry->key;
        // Under the feedback queues, where each stands: the policy run
        // again up to t.
        std::vector<Standing> const standings =
            key == WaitingKey::level ? policy_.entry->standings(*trace_, policy_, t) : std::vector<Standing>{};
        auto const key_of = [&](std::uint32_t p, std::int64_t left) -> std::string {
            switch (key) {
            case WaitingKey::level: {
                auto const [level, allotment, used] = standings[p];
                return "level " + std::to_string(level) + ", " + std::to_string(allotment - used) + " of " +
                       std::to_string(allotment) + " left";
            }
            case WaitingKey::joined:
                return std::to_string(now.joined[p]);
            case WaitingKey::burst_length:
                return std::to_string(now.length[p]);
            case WaitingKey::priority:
                return std::to_string(table.PR[p]);
            case WaitingKey::response_ratio:
                // It has not run: it has waited since its burst joined.
                return now.length[p] == 0
                           ? "\u221e"
                           : std::to_string(t - now.joined[p] + now.length[p]) + "/" + std::to_string(now.length[p]);
            case WaitingKey::time_left:
                break;
            }
            return std::to_string(left);
        };
        val waiting = val::array();
        for (auto const& [p, left] : now.waiting) {
            val entry = val::array();
            entry.call<void>("push", name(p));
            entry.call<void>("push", static_cast<double>(left));
            entry.call<void>("push", key_of(p, left));
            waiting.call<void>("push", entry);
        }
        val away = val::array();
        std::vector<std::uint32_t> leaving;
        for (auto const& [p, since, until] : now.away) {
            val entry = val::array();
            entry.call<void>("push", name(p));
            entry.call<void>("push", static_cast<double>(until));
            away.call<void>("push", entry);
            if (since == t)
                leaving.push_back(p);
        }
        auto finished = now.finished;
        std::stable_sort(finished.begin(), finished.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return table.FT[a] < table.FT[b]; });
        std::vector<std::uint32_t> arrived, ended;
        for (std::uint32_t p = 0; p < table.size(); ++p) {
            if (table.AT[p] == t)
                arrived.push_back(p);
            if (table.FT[p] == t && (bursts ? trace_->cpu[p] + trace_->io[p] : table.ET[p]) > 0)
                ended.push_back(p);
        }
        auto const by_name = [&](std::uint32_t a, std::uint32_t b) { return name(a) < name(b); };
        std::stable_sort(ended.begin(), ended.end(), by_name);
        auto returned = now.returned;
        std::stable_sort(returned.begin(), returned.end(), by_name);
        std::stable_sort(leaving.begin(), leaving.end(), by_name);
        // A process's priority, when the input carries them, else 0.
        auto const priority_of = [&](std::int64_t p) {
            return p >= 0 && given_.priority ? static_cast<double>(table.PR[static_cast<std::size_t>(p)]) : 0.0;
        };
        // The process the unit from t is for: the runner, or the one the
        // processor switches to.
        std::int64_t const next = now.running >= 0 ? now.running : now.switching_to;
        double before = 0, before_left = 0, before_priority = 0;
        if (t > 0) {
            auto const then = moment_at(*trace_, kept(), t - 1);
            if (then.running >= 0) {
                auto const p = static_cast<std::uint32_t>(then.running);
                before = name(p);
                before_left = static_cast<double>(now.left[p]);
                before_priority = priority_of(then.running);
            }
        }
        val answer = val::object();
        answer.set("time", static_cast<double>(t));
        answer.set("running", now.running >= 0 ? name(static_cast<std::uint32_t>(now.running)) : 0.0);
        answer.set("left", next >= 0 ? static_cast<double>(now.left[static_cast<std::size_t>(next)]) : 0.0);
        answer.set("idle", now.idle);
        answer.set("switching", now.switching);
        answer.set("waiting", waiting);
        answer.set("arriving", names(now.arriving));
        answer.set("finished", names(finished));
        answer.set("away", away);
        answer.set("arrived", names(arrived));
        answer.set("returned", names(returned));
        answer.set("leaving", names(leaving));
        answer.set("ended", names(ended));
        answer.set("before", before);
        answer.set("beforeLeft", before_left);
        answer.set("priority", priority_of(next));
        answer.set("beforePriority", before_priority);
        answer.set("why", std::string(why_name(now.why)));
        answer.set("key",
                   std::string(key == WaitingKey::joined           ? "joined at"
                               : key == WaitingKey::burst_length   ? (bursts ? "length of the burst" : "execution time")
                               : key == WaitingKey::priority       ? "priority"
                               : key == WaitingKey::response_ratio ? "response ratio"
                               : key == WaitingKey::level          ? "level, allotment left"
                               : bursts                            ? "time left of the burst"
                                                                   : "time left"));
        // Under round robin, the units of the runner's quantum used before
        // t: its turn began when its run did, and a run alone goes on in
        // whole quanta.
        double quantum_used = -1;
        if (policy_.entry->name == "rr" && now.running >= 0 && !policy_.quanta.empty()) {
            auto const& steps = kept();
            auto const after = std::upper_bound(steps.begin(), steps.end(), t,
                                                [](std::int64_t time, Step const& step) { return time < step.start; });
            if (after != steps.begin() && std::prev(after)->kind == Step::Kind::run && t < std::prev(after)->end)
                quantum_used = static_cast<double>((t - std::prev(after)->start) % policy_.quanta.front());
        }
        answer.set("quantumUsed", quantum_used);
        answer.set("quantum", policy_.quanta.empty() ? 0.0 : static_cast<double>(policy_.quanta.front()));
        answer.set("turnsWith", now.in_turn_with >= 0 ? name(static_cast<std::uint32_t>(now.in_turn_with)) : 0.0);
        answer.set("switchingTo", now.switching_to >= 0 ? name(static_cast<std::uint32_t>(now.switching_to)) : 0.0);
        answer.set("first", table.size() > 0 ? name(0) : 0.0);
        answer.set("firstLeft", table.size() > 0 ? static_cast<double>(now.left[0]) : 0.0);
        return answer;
    }

    // The time of the nearest event after `time` (`forward`) or before it,
    // within the schedule: an arrival (at 0 for one before it), a return
    // from I/O, a boost, or the start or end of a step (a run, a switch, an
    // idle stretch, each unit of an alternation); null for none.
    val event(double time, bool forward) const
    {
        if (svg_.empty())
            return refused("no chart to step through");
        std::int64_t const makespan = summary_.makespan;
        std::int64_t const t = within_schedule(time);
        std::optional<std::int64_t> nearest;
        auto const consider = [&](std::int64_t e) {
            if (e < 0 || e > makespan || (forward ? e <= t : e >= t))
                return;
            if (!nearest || (forward ? e < *nearest : e > *nearest))
                nearest = e;
        };
        for (auto const& step : kept()) {
            consider(step.start);
            consider(step.end);
            // Every unit of an alternation starts a run.
            if (step.kind == Step::Kind::alternate && step.start <= t && t <= step.end)
                consider(forward ? t + 1 : t - 1);
        }
        for (auto const at : trace_->table.AT)
            consider(std::max<std::int64_t>(at, 0));
        for (auto const& run : trace_->burst_runs)
            consider(run.ready);
        if (policy_.boost) {
            std::int64_t const period = *policy_.boost;
            consider(forward ? (t / period + 1) * period : (t - 1) / period * period);
        }
        return nearest ? val(static_cast<double>(*nearest)) : val::null();
    }

    // What happened from t0 to t1 (times, within the schedule), drawn
    // `pixels` columns wide (see ChartView): {kinds (a ChartKind each: run,
    // idle, switching or many), starts, ends, names (the process's input
    // line from 1, 0 for none), busy}, each an array with an item a value;
    // and with bursts, for a set the chart gives a row each, the I/O
    // stretches in view, {ioStarts, ioEnds, ioNames, ioCounts}, by process:
    // those less than a column apart drawn as one, with how many it is; and
    // for such a set, arrivals and finishes, each process's by its input
    // line (from 0).
    // The first view indexes the steps, or, where they were too many to
    // keep, counts the schedule afresh for its chart (round robin's).
    val view(double t0, double t1, double pixels)
    {
        if (!trace_ || !listed_ || (cut_ && policy_.entry->charted == nullptr))
            return refused("no chart: the schedule's steps are not kept");
        if (cut_ && !rounds_) {
            auto counted = chart_counted(entered_, policy_);
            if (auto const* error = std::get_if<Error>(&counted))
                return refused(error->message);
            rounds_.emplace(std::move(std::get<RoundsView>(counted)));
        }
        if (!cut_ && !chart_)
            chart_.emplace(std::move(steps_));
        auto const time = [](double x) {
            return x <= 0        ? std::int64_t{0}
                   : x >= 9.2e18 ? std::numeric_limits<std::int64_t>::max()
                                 : static_cast<std::int64_t>(x);
        };
        std::int64_t const from = std::min(time(std::floor(t0)), std::numeric_limits<std::int64_t>::max() - 1);
        std::int64_t const to = std::max(from + 1, time(std::ceil(t1)));
        auto const columns = static_cast<std::uint32_t>(std::clamp(pixels, 1.0, 100000.0));
        auto const items = chart_ ? chart_->view(from, to, columns) : rounds_->view(from, to, columns);
        auto const step_at = [&](std::int64_t t) -> std::optional<Step> {
            if (!chart_)
                return rounds_->at(t);
            if (auto const* step = chart_->at(t))
                return *step;
            return std::nullopt;
        };
        std::vector<std::uint8_t> kinds;
        std::vector<double> starts, ends, busy;
        std::vector<std::uint32_t> labels;
        for (auto const& item : items) {
            // A stretch drawn as it is reaches as far as its step does, for
            // the tooltip's exact start and end, beyond the view as it may.
            auto [start, end] = std::pair{item.start, item.end};
            if (item.kind != ChartItem::Kind::mixed)
                if (auto const step = step_at(item.start); step && step->kind != Step::Kind::alternate)
                    std::tie(start, end) = std::pair{step->start, step->end};
            kinds.push_back(static_cast<std::uint8_t>(kind_of(item.kind)));
            starts.push_back(static_cast<double>(start));
            ends.push_back(static_cast<double>(end));
            bool const named =
                item.kind != ChartItem::Kind::idle && !(item.kind == ChartItem::Kind::mixed && item.busy == 0);
            labels.push_back(named ? static_cast<std::uint32_t>(names().number(item.p)) : 0);
            busy.push_back(static_cast<double>(item.busy));
        }
        std::vector<double> io_starts, io_ends, io_counts;
        std::vector<std::uint32_t> io_names;
        if (!trace_->burst_runs.empty() && entered_.size() <= chart_rows) {
            auto const& t = trace_->table;
            double const column = static_cast<double>(to - from) / columns;
            for (std::size_t i = 0; i < t.size(); ++i) {
                // Input i's I/O stretch k is from the end of its CPU burst k
                // to the return for burst k + 1.
                auto const runs = burst_runs_of(*trace_, i);
                std::size_t const count = runs.size();
                auto k = static_cast<std::size_t>(
                    std::upper_bound(runs.begin() + 1, runs.end(), from,
                                     [](std::int64_t time, BurstRun const& run) { return time < run.ready; }) -
                    (runs.begin() + 1));
                std::size_t const at = io_starts.size();
                for (; k + 1 < count && runs[k].end < to; ++k) {
                    auto const start = static_cast<double>(runs[k].end), end = static_cast<double>(runs[k + 1].ready);
                    if (start == end)
                        continue;
                    if (io_starts.size() > at && start - io_ends.back() < column) {
                        io_ends.back() = end;
                        ++io_counts.back();
                    } else {
                        io_starts.push_back(start);
                        io_ends.push_back(end);
                        io_counts.push_back(1);
                        io_names.push_back(static_cast<std::uint32_t>(i + 1));
                    }
                }
            }
        }
        val answer = val::object();
        answer.set("kinds", typed_copy("Uint8Array", kinds));
        answer.set("starts", typed_copy("Float64Array", starts));
        answer.set("ends", typed_copy("Float64Array", ends));
        answer.set("names", typed_copy("Uint32Array", labels));
        answer.set("busy", typed_copy("Float64Array", busy));
        answer.set("ioStarts", typed_copy("Float64Array", io_starts));
        answer.set("ioEnds", typed_copy("Float64Array", io_ends));
        answer.set("ioNames", typed_copy("Uint32Array", io_names));
        answer.set("ioCounts", typed_copy("Float64Array", io_counts));
        // With a row a process, each one's arrival, marked in its row, and
        // its finish: in between, it is ready while it neither runs, nor is
        // switched to, nor is in I/O.
        std::vector<double> arrivals, finishes;
        if (entered_.size() <= chart_rows) {
            arrivals.assign(entered_.AT.begin(), entered_.AT.end());
            finishes.resize(entered_.size());
            for (std::size_t p = 0; p < trace_->table.size(); ++p)
                finishes[static_cast<std::size_t>(trace_->entered[p])] = static_cast<double>(trace_->table.FT[p]);
        }
        answer.set("arrivals", typed_copy("Float64Array", arrivals));
        answer.set("finishes", typed_copy("Float64Array", finishes));
        return answer;
    }

private:
    // The schedule's steps while they are kept: its chart's once indexed.
    std::vector<Step> const& kept() const { return chart_ ? chart_->steps() : steps_; }

    // The page names processes by their input line: "P3".
    ProcessNames names() const { return process_names(Naming::input, *trace_); }

    // A text as the page first shows it: {which: the text whole when it is
    // short, else null; lines; head: its first lines when it is long}.
    val shown(std::string const& which, Lines const& lines) const
    {
        auto const count = lines.count();
        bool const whole = static_cast<double>(count) <= whole_text_lines;
        val answer = val::object();
        answer.set(which, whole ? val(lines.text) : val::null());
        answer.set("lines", static_cast<double>(count));
        answer.set("head", whole ? val::null() : lines_of(which, lines, 0, head_lines));
        return answer;
    }

    // Lines [first, last) of the text `which`: {from, text, names}.
    val lines_of(std::string const& which, Lines const& lines, std::size_t first, std::size_t last) const
    {
        last = std::min(last, lines.count());
        val answer = val::object();
        answer.set("from", static_cast<double>(first));
        answer.set("text", lines.text.substr(lines.starts[first], lines.starts[last] - lines.starts[first]));
        answer.set("names", which == "table" ? table_names(first, last) : val::null());
        return answer;
    }

    // The process of each of the table's lines [first, last), as "P" and
    // its input line, or "" for a rule or the header.
    val table_names(std::size_t first, std::size_t last) const
    {
        val list = val::array();
        std::size_t const n = trace_->table.size();
        for (std::size_t line = first; line < last; ++line) {
            bool const row = line >= table_head_lines && line < table_head_lines + n;
            list.call<void>("push",
                            row ? names().name(static_cast<std::uint32_t>(line - table_head_lines)) : std::string());
        }
        return list;
    }

    // Lists the schedule's steps into steps_, unless they are more than
    // step_limit (then cut_, and none are kept), telling their progress as
    // `stage`.  Its whole steps are at most its runs, its idle stretches
    // (one before each arrival at most) and its switches (one a dispatch):
    // when those fit, so do the steps.  When they do not, a policy that can
    // be counted (round robin) has as many whole steps as runs, unless
    // one-unit runs of two processes in turn make alternations, which only
    // a quantum of 1 can, and then its steps are counted without being kept
    // first; so no list of millions of quanta is made only to be thrown
    // away.  Any other is listed up to the limit.
    void list_steps(val const& progress, char const* stage = "simulating")
    {
        listed_ = true;
        // With bursts, an idle stretch may come before each return too.
        std::uint64_t most =
            (policy_.switch_cost ? trace_->dispatches : 0) + trace_->table.size() + 1 + trace_->burst_response.count;
        for (auto const runs : trace_->runs)
            most += runs;
        if (most > step_limit && policy_.entry->counted != nullptr) {
            std::size_t told = 0;
            bool const fits = policy_.quanta == std::vector<std::int32_t>{1} &&
                              std::holds_alternative<Trace>(
                                  simulate(entered_, policy_, [&](Step const&) { return ++told <= step_limit; }));
            if (!fits) {
                cut_ = true;
                return;
            }
        }
        // The same schedule again: only its steps are new.
        if (!std::holds_alternative<Trace>(simulate(entered_, policy_, progress_reporter(progress, stage))))
            cut_ = true;
        if (cut_)
            std::vector<Step>().swap(steps_);
    }

    // Keeps the steps (up to step_limit, past which cut_) and tells their
    // progress to `progress` as `stage` when it is a function.
    StepSink progress_reporter(val const& progress, char const* stage)
    {
        bool const reports = progress.typeOf().as<std::string>() == "function";
        double longest = 0;  // the last arrival and every execution and I/O time after it
        for (std::size_t p = 0; p < entered_.size(); ++p)
            longest = std::max(longest, static_cast<double>(entered_.AT[p]));
        for (std::size_t p = 0; p < entered_.size(); ++p)
            longest += entered_.BS.empty() ? static_cast<double>(entered_.ET[p])
                                           : static_cast<double>(trace_->cpu[p] + trace_->io[p]);
        return [this, reports, longest, progress, stage](Step const& step) {
            if (steps_.size() == step_limit) {
                cut_ = true;
                return false;
            }
            steps_.push_back(step);
            if (reports && steps_.size() % (1 << 16) == 0 && longest > 0)
                progress(std::string(stage), static_cast<double>(step.end) / longest);
            return true;
        };
    }

    Lines const* text_named(std::string const& which) const
    {
        return which == "table" ? &table_ : which == "timeline" ? &timeline_ : nullptr;
    }

    // Why the text `which` cannot be read, or "" once it is written.
    std::string unwritten(std::string const& which, Lines const& lines) const
    {
        if (!lines.starts.empty())
            return {};
        return which == "timeline" && cut_ ? "the timeline is too long to keep" : "the texts are not written yet";
    }

    bool ran_ = false;
    std::string input_;  // until the run reads it
    PolicyNeeds given_;  // what the input carries besides arrivals and executions
    ProcessTable entered_;
    Policy policy_;
    CompareSettings compare_;  // the settings the run was given
    std::vector<Step> steps_;  // until the chart takes them
    std::optional<ChartView> chart_;
    std::optional<RoundsView> rounds_;              // the chart counted afresh, for a schedule whose steps were cut
    std::optional<std::vector<Policy>> comparing_;  // the policies compared, once compare() is first called
    std::vector<Compared> compared_;                // their rows, in that order, as far as compare() has come
    bool listed_ = false;                           // list_steps() has run
    bool cut_ = false;                              // the schedule had more than step_limit steps
    std::optional<Trace> trace_;
    Summary summary_;
    std::string svg_, csv_, csv_bursts_;  // svg_ empty when the chart is refused
    Lines table_, timeline_;
};

// The process set as entered, for the table the page edits it in:
// [[arrival, execution], ...], or [[arrival, execution, priority], ...]
// when `priorities`, with its bursts as text ("5 2 3": CPU 5, I/O 2, CPU
// 3) for the execution when `bursts`, or null when the text is refused.
val process_rows(std::string const& text, bool priorities, bool bursts)
{
    auto input = read_process_table(text, nullptr, Fields{.priority = priorities, .bursts = bursts});
    if (std::holds_alternative<Error>(input))
        return val::null();
    auto const& table = std::get<ProcessTable>(input);
    val rows = val::array();
    for (std::size_t p = 0; p < table.size(); ++p) {
        val row = val::array();
        row.call<void>("push", table.AT[p]);
        if (bursts) {
            std::string written;
            for (auto b = table.BS[p]; b < table.BS[p + 1]; ++b)
                written += (written.empty() ? "" : " ") + std::to_string(table.bursts[static_cast<std::size_t>(b)]);
            row.call<void>("push", written);
        } else {
            row.call<void>("push", table.ET[p]);
        }
        if (priorities)
            row.call<void>("push", table.PR[p]);
        rows.call<void>("push", row);
    }
    return rows;
}

// The words of `text` between white space.
std::vector<std::string> words_of(std::string const& text)
{
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        auto const start = text.find_first_not_of(" \t\n\r\v\f", at);
        if (start == std::string::npos)
            break;
        auto const end = std::min(text.find_first_of(" \t\n\r\v\f", start), text.size());
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

// A bursts cell ("5 2 3") as the reader takes it: its count of CPU
// bursts, then its words.
std::string bursts_written(std::vector<std::string> const& words)
{
    std::string text = std::to_string((words.size() + 1) / 2);
    for (auto const& word : words)
        text += ' ' + word;
    return text;
}

// Why the cell of column `column` (of `columns`, the bursts the second
// with `bursts`) is no number of its field, or "".  A single word is read
// as the one process of a set whose other cells are 0, so the message is
// the reader's, less its "process 1" and the field's name, which the column
// gives (a burst keeps its number).  A cell of several whole numbers is
// none of the table's to refuse: the set reads on, as its text does; in
// a cell of several words, the first that is no whole number is read so.
std::string cell_refusal(std::string const& cell, std::size_t column, std::size_t columns, bool bursts)
{
    bool const bursts_cell = bursts && column == 1;
    auto const words = words_of(cell);
    if (words.empty())
        return bursts_cell ? "expected CPU and I/O bursts in turn, got nothing"
                           : "expected a whole number, got nothing";
    if (bursts_cell && words.size() % 2 == 0)
        return "CPU and I/O bursts in turn, from a CPU burst to a CPU burst, as an odd count of numbers (\"5 2 3\")";
    if (!bursts_cell && words.size() > 1) {
        auto const odd = std::find_if(words.begin(), words.end(), [](std::string const& word) {
            auto const digits = word.substr(word.find_first_not_of("+-") == 1 ? 1 : 0);
            return digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos;
        });
        return odd == words.end() ? "" : cell_refusal(*odd, column, columns, bursts);
    }
    std::string text = "1\n";
    for (std::size_t c = 0; c < columns; ++c) {
        std::string const& here = c == column ? cell : std::string("0");
        text += (bursts && c == 1 ? bursts_written(words_of(here)) : here) + ' ';
    }
    auto const read = read_process_table(text, nullptr, Fields{.priority = columns == 3, .bursts = bursts});
    auto const* error = std::get_if<Error>(&read);
    if (error == nullptr)
        return "";
    std::string why = error->message.substr(error->message.find(": ") + 2);  // past "process 1"
    return bursts_cell ? why : why.substr(why.find(": ") + 2);
}

// The text of the process table's rows, each a row of its cells as typed
// (arrival, execution or, with `bursts`, the bursts "5 2 3", then the
// priority with `priorities`), as the reader takes them: {text}, with each
// row's count of CPU bursts written before its bursts; or, while a cell is
// refused (cell_refusal()), {error, cells}: the first such cell named as
// the table names it ("P3, Execution: expected a whole number, got
// nothing"), and every one as [row, column] (from 0), for the page to mark.
// Written as it stands, such a cell would shift the next numbers into
// other fields, and the reader would blame one of those.
val process_text(val const& rows, bool bursts)
{
    auto const count = rows["length"].as<std::size_t>();
    std::string text = std::to_string(count) + "\n";
    val refused_cells = val::array();
    std::string first;
    for (std::size_t r = 0; r < count; ++r) {
        val const row = rows[r];
        auto const cells = row["length"].as<std::size_t>();
        for (std::size_t c = 0; c < cells; ++c) {
            auto const cell = row[c].as<std::string>();
            if (auto const why = cell_refusal(cell, c, cells, bursts); !why.empty()) {
                constexpr std::array<char const*, 3> names{"Arrival", "Execution", "Priority"};
                if (first.empty())
                    first =
                        "P" + std::to_string(r + 1) + ", " + (bursts && c == 1 ? "Bursts" : names.at(c)) + ": " + why;
                val at = val::array();
                at.call<void>("push", static_cast<double>(r));
                at.call<void>("push", static_cast<double>(c));
                refused_cells.call<void>("push", at);
            }
            text += (c > 0 ? " " : "") + (bursts && c == 1 ? bursts_written(words_of(cell)) : cell);
        }
        text += '\n';
    }
    if (!first.empty()) {
        val refusal = refused(first);
        refusal.set("cells", refused_cells);
        return refusal;
    }
    val answer = val::object();
    answer.set("text", text);
    return answer;
}

// `text`, read with priorities and bursts as `priorities` and `bursts`
// say, written for the reading `to_priorities` and `to_bursts` say, or null
// when it is refused: a priority of 0 is given to each process, or each
// one's is dropped; each execution becomes one CPU burst, or each process's
// CPU time (its CPU bursts' sum) becomes its execution, its I/O dropped.
val reshaped_text(std::string const& text, bool priorities, bool bursts, bool to_priorities, bool to_bursts)
{
    auto input = read_process_table(text, nullptr, Fields{.priority = priorities, .bursts = bursts});
    if (std::holds_alternative<Error>(input))
        return val::null();
    auto const& table = std::get<ProcessTable>(input);
    std::string written = std::to_string(table.size()) + "\n";
    for (std::size_t p = 0; p < table.size(); ++p) {
        written += std::to_string(table.AT[p]);
        if (bursts) {
            auto const from = static_cast<std::size_t>(table.BS[p]), to = static_cast<std::size_t>(table.BS[p + 1]);
            std::int64_t cpu = 0;
            for (auto b = from; b < to; b += 2)
                cpu += table.bursts[b];
            if (to_bursts) {
                written += ' ' + std::to_string((to - from + 1) / 2);
                for (auto b = from; b < to; ++b)
                    written += ' ' + std::to_string(table.bursts[b]);
            } else {
                written += ' ' + std::to_string(cpu);
            }
        } else {
            written += (to_bursts ? " 1 " : " ") + std::to_string(table.ET[p]);
        }
        if (to_priorities)
            written += ' ' + std::to_string(priorities ? table.PR[p] : 0);
        written += '\n';
    }
    return val(written);
}

// What the page draws and lays out by: {kinds (each kind of chart item's
// number, by name: run, idle, switching, many, alternation), palette (the
// rows' colours, the SVG chart's), figuresLimit (the most processes whose
// figures the page lays out as a table), chartRows (the most processes
// its chart gives a row each)}.
val vocabulary()
{
    val kinds = val::object();
    kinds.set("run", static_cast<int>(ChartKind::run));
    kinds.set("idle", static_cast<int>(ChartKind::idle));
    kinds.set("switching", static_cast<int>(ChartKind::switching));
    kinds.set("many", static_cast<int>(ChartKind::many));
    kinds.set("alternation", static_cast<int>(ChartKind::alternation));
    val palette = val::array();
    for (auto const colour : chart_palette)
        palette.call<void>("push", std::string(colour));
    val words = val::object();
    words.set("kinds", kinds);
    words.set("palette", palette);
    words.set("figuresLimit", static_cast<double>(figures_limit));
    words.set("chartRows", static_cast<double>(chart_rows));
    return words;
}

// The policies a person chooses from: [{name, parameter (null, or {name,
// form, range, compareText}: what it is given after its name), boosts,
// switchesAtACost, summary, rule, needsPriorities, takesBursts}]; one
// that needs priorities can be chosen only where the input carries them,
// and one that follows no bursts only where it carries none.
val policies()
{
    val list = val::array();
    for (auto const& entry : policy_table()) {
        val policy = val::object();
        policy.set("name", std::string(entry.name));
        if (entry.parameter) {
            val parameter = val::object();
            parameter.set("name", std::string(entry.parameter->name));
            parameter.set("form", std::string(entry.parameter->form));
            parameter.set("range", parameter_range(*entry.parameter));
            parameter.set("compareText", std::string(entry.parameter->compare_text));
            policy.set("parameter", parameter);
        } else {
            policy.set("parameter", val::null());
        }
        policy.set("boosts", entry.boosts);
        policy.set("switchesAtACost", entry.switches_at_a_cost);
        policy.set("summary", std::string(entry.summary));
        policy.set("rule", std::string(entry.rule));
        policy.set("ties", std::string(entry.ties));
        policy.set("needsPriorities", entry.needs.priority);
        policy.set("takesBursts", entry.takes_bursts);
        list.call<void>("push", policy);
    }
    return list;
}

// A whole number from `low` to `high` in `text` (decimal, an optional "-"
// before it), or nothing.
template <class Integer>
std::optional<Integer> whole(std::string const& text, Integer low, Integer high)
{
    Integer value{};
    auto const* end = text.data() + text.size();
    auto const [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || text.empty() || value < low || value > high)
        return std::nullopt;
    return value;
}

// A random set for the page's "Random set": `asked` holds its numbers as
// text, {count, arrivalLow, arrivalHigh, executionLow, executionHigh,
// priorityLow, priorityHigh (both null for none), burstsLow, burstsHigh,
// ioLow, ioHigh (each null for a set without bursts: then each process's
// count of CPU bursts, each in the execution's range, and its I/O
// bursts'), key}, each read as a whole number: {text}, or {error} naming
// the first that is none or a range that is empty.
val random_set(val const& asked)
{
    RandomSetRequest request;
    std::string why;
    auto const field = [&](char const* name, char const* said, auto low, auto high, auto& into) {
        if (!why.empty())
            return;
        auto const text = asked[name].isString() ? asked[name].as<std::string>() : std::string();
        auto const value = whole(text, low, high);
        if (value)
            into = *value;
        else
            why = std::string(said) + ": " + quoted(text) + " is not a whole number from " + std::to_string(low) +
                  " to " + std::to_string(high);
    };
    constexpr auto least = std::numeric_limits<std::int32_t>::min();
    constexpr auto most = std::numeric_limits<std::int32_t>::max();
    field("count", "count", std::uint32_t{0}, page_random_limit, request.count);
    field("arrivalLow", "arrival from", least, most, request.arrival_low);
    field("arrivalHigh", "arrival to", least, most, request.arrival_high);
    field("executionLow", "execution from", std::int32_t{0}, most, request.execution_low);
    field("executionHigh", "execution to", std::int32_t{0}, most, request.execution_high);
    if (asked["priorityLow"].isString()) {
        std::pair<std::int32_t, std::int32_t> range;
        field("priorityLow", "priority from", least, most, range.first);
        field("priorityHigh", "priority to", least, most, range.second);
        request.priority = range;
    }
    if (asked["burstsLow"].isString()) {
        BurstRanges ranges;
        field("burstsLow", "bursts from", std::int32_t{1}, most, ranges.count_low);
        field("burstsHigh", "bursts to", std::int32_t{1}, most, ranges.count_high);
        field("ioLow", "I/O from", std::int32_t{0}, most, ranges.io_low);
        field("ioHigh", "I/O to", std::int32_t{0}, most, ranges.io_high);
        request.bursts = ranges;
    }
    field("key", "key", std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(), request.key);
    if (!why.empty())
        return refused(why);
    auto made = random_set_text(request);
    if (auto const* error = std::get_if<Error>(&made))
        return refused(error->message);
    val answer = val::object();
    answer.set("text", std::get<std::string>(made));
    return answer;
}

// Reads and schedules a made-up set of processes, and writes its table and
// timeline, under policy `part` of the table (the first, cpusched's rule,
// on the most processes): false past the last.  A browser runs
// WebAssembly first in a quickly compiled form and switches a function to
// its fully compiled form only between calls, so a first run on a
// person's million processes would run through in the slow form; these
// runs, one at a time while the page waits for a person, let the hot code
// be compiled fully first.
bool warm_up(double part)
{
    auto const table = policy_table();
    if (!(part >= 0) || part >= static_cast<double>(table.size()))
        return false;
    auto const index = static_cast<std::size_t>(part);
    int const count = index == 0 ? 50000 : 20000;  // small beside a set that may be held meanwhile
    std::string text = std::to_string(count) + "\n";
    std::uint32_t x = 12345;
    for (int i = 0; i < count; ++i) {
        x = x * 1103515245u + 12345u;
        text += std::to_string(x % (10 * count)) + ' ' + std::to_string((x >> 8) % 1000) + ' ' +
                std::to_string((x >> 20) % 8) + '\n';
    }
    auto input = read_process_table(text, nullptr, Fields{.priority = true});
    if (auto* entered = std::get_if<ProcessTable>(&input)) {
        std::vector<Step> steps;
        Policy policy{&table[index], {}, std::nullopt, std::nullopt};
        if (table[index].parameter)
            policy.quanta = {100};
        auto const traced = simulate(std::move(*entered), policy, [&](Step const& step) {
            steps.push_back(step);
            return true;
        });
        if (auto const* trace = std::get_if<Trace>(&traced)) {
            auto const summary = summarise(*trace);
            static_cast<void>(written([&](Output& o) {
                write_report(trace->table, o);
                for (auto const& step : steps)
                    write_step(step, o, process_names(Naming::input, *trace));
                write_summary(summary, o);
            }));
        }
    }
    return true;
}

}  // namespace

EMSCRIPTEN_BINDINGS(cpusched)
{
    using namespace emscripten;
    class_<Session>("Session")
        .constructor<>()
        .function("room", &Session::room)
        .function("run", &Session::run)
        .function("writeTable", &Session::write_table)
        .function("writeTimeline", &Session::write_timeline)
        .function("lines", &Session::lines)
        .function("bytes", &Session::bytes)
        .function("compare", &Session::compare)
        .function("moment", &Session::moment)
        .function("event", &Session::event)
        .function("figures", &Session::figures)
        .function("view", &Session::view)
        .function("charts", &Session::charts);
    function("policies", &policies);
    function("vocabulary", &vocabulary);
    function("processRows", &process_rows);
    function("processText", &process_text);
    function("reshapedText", &reshaped_text);
    function("costRefusal", &cost_refusal);
    function("settingRefusal", &setting_refusal_of);
    function("boostRefusal", &boost_refusal);
    function("randomSet", &random_set);
    function("warmUp", &warm_up);
}
