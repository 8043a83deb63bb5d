#include "writers/svg.hpp"

#include <cassert>
#include <iterator>
#include <string>

namespace {

// Geometry in pixels.  A time t is drawn at left + width * t / span, kept
// in hundredths of a pixel and computed in integers, so that the chart is
// exact and the same everywhere.
constexpr std::int64_t label_width = 260;
constexpr std::int64_t chart_width = 960;
constexpr std::int64_t top = 64;  // title and axis
constexpr std::int64_t row = 22;
constexpr std::int64_t bar_inset = 3;
constexpr std::int64_t least_bar = 100;  // hundredths: a bar narrower than a pixel still shows

class Chart {
public:
    Chart(Output& out, std::int64_t span) : out_(out), span_(span) { assert(span > 0); }

    // Hundredths of a pixel from the left edge.
    std::int64_t x(std::int64_t t) const
    {
        return static_cast<std::int64_t>(Wide{label_width} * 100 + Wide{chart_width} * 100 * t / span_);
    }

    Output& out() { return out_; }
    void put(std::string_view text) { out_.put(text); }
    void number(std::int64_t value) { put_number(out_, value); }
    void pixels(std::int64_t hundredths)
    {
        put_number(out_, hundredths / 100);
        if (auto const rest = hundredths % 100; rest != 0) {
            char const digits[] = {'.', static_cast<char>('0' + rest / 10), static_cast<char>('0' + rest % 10)};
            out_.put({digits, rest % 10 ? 3u : 2u});
        }
    }

    // A bar for [start, end) in the row of process p (or across every row).
    void bar(char const* kind, std::int64_t start, std::int64_t end, std::int64_t y, std::int64_t height,
             std::string_view fill, std::string_view title)
    {
        put("<rect class=\"");
        put(kind);
        put("\" x=\"");
        pixels(x(start));
        put("\" y=\"");
        number(y);
        put("\" width=\"");
        pixels(std::max(x(end) - x(start), least_bar));
        put("\" height=\"");
        number(height);
        put("\" fill=\"");
        put(fill);
        put("\" data-start=\"");
        number(start);
        put("\" data-end=\"");
        number(end);
        put("\"><title>");
        put(title);
        put("</title></rect>\n");
    }

private:
    Output& out_;
    std::int64_t span_;
};

// A colour for each row, repeating every ten rows.
std::string_view colour(std::uint32_t index) { return chart_palette[index % std::size(chart_palette)]; }

// A round step for the axis: 1, 2 or 5 times a power of ten, giving at
// most ten steps over the span.
std::int64_t tick_step(std::int64_t span)
{
    for (std::int64_t power = 1;; power *= 10)
        for (std::int64_t m : {1, 2, 5})
            if (span / (m * power) <= 10)
                return m * power;
}

std::string time_span(std::int64_t start, std::int64_t end)
{
    return std::to_string(start) + " to " + std::to_string(end);
}

constexpr std::int64_t width = label_width + chart_width + 40;

std::int64_t height(std::int64_t rows) { return top + rows * row + 24; }

void put_opening(Chart& chart, std::int64_t rows, bool io)
{
    chart.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"");
    chart.number(width);
    chart.put("\" height=\"");
    chart.number(height(rows));
    chart.put("\" font-family=\"sans-serif\" font-size=\"12\">\n");
    chart.put("<defs><pattern id=\"alternating\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
              "patternTransform=\"rotate(45)\"><rect width=\"3\" height=\"6\" fill=\"#555\"/></pattern>");
    if (io)
        chart.put("<pattern id=\"io\" width=\"4\" height=\"4\" patternUnits=\"userSpaceOnUse\"><circle cx=\"2\" "
                  "cy=\"2\" r=\"1\" fill=\"#555\"/></pattern>");
    chart.put("</defs>\n");
    chart.put("<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n");
}

// The title: the key figures, and the policy unless it is cpusched's.
void put_title(Chart& chart, Summary const& s, std::string_view policy)
{
    auto const n = static_cast<std::int64_t>(s.processes);
    chart.put("<text x=\"8\" y=\"18\" font-size=\"14\">");
    chart.number(n);
    chart.put(n == 1 ? " process" : " processes");
    if (!policy.empty()) {
        chart.put(" under ");
        chart.put(policy);
    }
    chart.put(", makespan ");
    chart.number(s.makespan);
    chart.put(", utilisation ");
    put_ratio(chart.out(), s.busy, s.makespan, 100, "%");
    chart.put(", mean waiting ");
    put_ratio(chart.out(), s.waiting.sum, n);
    chart.put(", idle ");
    chart.number(s.idle);
    if (s.switching) {
        chart.put(", switching ");
        chart.number(*s.switching);
    }
    chart.put(", dispatches ");
    chart.number(static_cast<std::int64_t>(s.dispatches));
    chart.put("</text>\n");
}

// The time axis from 0 to `span`, with round ticks.
void put_axis(Chart& chart, std::int64_t span, std::int64_t rows)
{
    std::int64_t const axis = top - 8;
    std::int64_t const step = tick_step(span);
    for (std::int64_t tick = 0; tick <= span; tick += step) {
        chart.put("<line class=\"tick\" x1=\"");
        chart.pixels(chart.x(tick));
        chart.put("\" x2=\"");
        chart.pixels(chart.x(tick));
        chart.put("\" y1=\"");
        chart.number(axis);
        chart.put("\" y2=\"");
        chart.number(top + rows * row);
        chart.put("\" stroke=\"#ccc\"/>\n<text x=\"");
        chart.pixels(chart.x(tick));
        chart.put("\" y=\"");
        chart.number(axis - 4);
        chart.put("\" text-anchor=\"middle\">");
        chart.number(tick);
        chart.put("</text>\n");
        if (tick > span - step)
            break;  // the next tick would lie past the span (or overflow)
    }
}

// Idle stretches, shaded across every row; drawn first, under the bars.
// With bursts (`io`), the processes away for I/O are counted in the title.
void put_idle(Chart& chart, std::vector<Step> const& steps, std::int64_t rows, bool io)
{
    for (auto const& st : steps)
        if (st.kind == Step::Kind::idle)
            chart.bar("idle", st.start, st.end, top, rows * row, "#e4e4e4",
                      "idle " + time_span(st.start, st.end) + " (" + std::to_string(st.waiting) + " waiting" +
                          (io ? ", " + std::to_string(st.away()) + " in I/O)" : ")"));
}

// A label for each row: the process drawn there, its arrival and
// execution time (with bursts, its CPU and I/O time).
void put_labels(Chart& chart, Trace const& trace, ProcessNames names)
{
    auto const& t = trace.table;
    std::vector<std::uint32_t> in_row(t.size());
    for (std::uint32_t p = 0; p < t.size(); ++p)
        in_row[names.row(p)] = p;
    for (std::size_t r = 0; r < t.size(); ++r) {
        std::uint32_t const p = in_row[r];
        chart.put("<text class=\"label\" x=\"8\" y=\"");
        chart.number(top + static_cast<std::int64_t>(r) * row + row / 2 + 4);
        chart.put("\">");
        chart.put(names.name(p));
        chart.put(": arrival ");
        chart.number(t.AT[p]);
        if (t.BS.empty()) {
            chart.put(", execution ");
            chart.number(t.ET[p]);
        } else {
            chart.put(", CPU ");
            chart.number(trace.cpu[p]);
            chart.put(", I/O ");
            chart.number(trace.io[p]);
        }
        chart.put("</text>\n");
    }
}

// A bar for each run in its process's row; an alternation striped in both;
// a switch as a thin grey bar in the row of the process it passes to.
void put_bars(Chart& chart, std::vector<Step> const& steps, ProcessNames names)
{
    auto const y_of = [&](std::uint32_t p) { return top + static_cast<std::int64_t>(names.row(p)) * row + bar_inset; };
    for (auto const& st : steps) {
        if (st.kind == Step::Kind::run) {
            chart.bar("run", st.start, st.end, y_of(st.p), row - 2 * bar_inset, colour(names.row(st.p)),
                      names.name(st.p) + " runs " + time_span(st.start, st.end));
        } else if (st.kind == Step::Kind::switching) {
            chart.bar("switch", st.start, st.end, y_of(st.p) + (row - 2 * bar_inset) / 3, (row - 2 * bar_inset) / 3,
                      "#666", "switch to " + names.name(st.p) + ", " + time_span(st.start, st.end));
        } else if (st.kind == Step::Kind::alternate) {
            auto const title = names.name(st.p) + " and " + names.name(st.q) + " alternate " +
                               time_span(st.start, st.end) + ", " + names.name(st.p) + " first";
            for (auto p : {st.p, st.q}) {
                chart.bar("alternate", st.start, st.end, y_of(p), row - 2 * bar_inset, colour(names.row(p)), title);
                chart.bar("alternate-stripes", st.start, st.end, y_of(p), row - 2 * bar_inset, "url(#alternating)",
                          title);
            }
        }
    }
}

// Each process's I/O stretches in its row, dotted, under half its height:
// from the end of a CPU burst to the return for the next.
void put_io(Chart& chart, Trace const& trace, ProcessNames names)
{
    auto const& t = trace.table;
    std::vector<std::uint32_t> position(t.size());
    for (std::uint32_t p = 0; p < t.size(); ++p)
        position[static_cast<std::size_t>(trace.entered[p])] = p;
    std::size_t r = 0;
    for (std::size_t k = 0; k < t.size(); ++k, ++r) {
        std::uint32_t const p = position[k];
        std::int64_t const y = top + static_cast<std::int64_t>(names.row(p)) * row + row / 2;
        for (auto b = t.BS[k] + 1; b < t.BS[k + 1]; b += 2, ++r) {
            auto const from = trace.burst_runs[r].end, to = trace.burst_runs[r + 1].ready;
            if (from < to)
                chart.bar("io", from, to, y, row / 2 - bar_inset, "url(#io)",
                          names.name(p) + " in I/O " + time_span(from, to));
        }
    }
}

}  // namespace

std::size_t chart_io_stretches(ProcessTable const& entered)
{
    std::size_t stretches = 0;
    for (std::size_t k = 0; k < entered.size(); ++k)
        for (auto b = entered.BS[k] + 1; b < entered.BS[k + 1]; b += 2)
            stretches += entered.bursts[static_cast<std::size_t>(b)] > 0;
    return stretches;
}

void write_svg(Trace const& trace, Summary const& summary, std::vector<Step> const& steps, std::string_view policy,
               Output& out, ProcessNames names)
{
    assert(trace.table.size() <= chart_limit && steps.size() <= chart_step_limit);
    auto const rows = static_cast<std::int64_t>(trace.table.size());
    std::int64_t const span = summary.makespan > 0 ? summary.makespan : 1;
    Chart chart(out, span);
    put_opening(chart, rows, !trace.burst_runs.empty());
    put_title(chart, summary, policy);
    put_axis(chart, span, rows);
    put_idle(chart, steps, rows, !trace.table.BS.empty());
    put_labels(chart, trace, names);
    if (!trace.burst_runs.empty())
        put_io(chart, trace, names);
    put_bars(chart, steps, names);
    chart.put("</svg>\n");
}

std::string chart_refusal(std::size_t processes, std::size_t steps)
{
    if (processes > chart_limit)
        return std::to_string(processes) + " processes are more than a chart shows legibly (at most " +
               std::to_string(chart_limit) + ")";
    if (steps > chart_step_limit)
        return "the schedule has more than " + std::to_string(chart_step_limit) +
               " steps, more than a chart shows legibly";
    return {};
}
