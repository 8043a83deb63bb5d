/*
 * Writes the tool's text outputs: the timeline's header and step lines, the summary's figures and
 * the CSV table. Step lines and CSV records are formatted straight into space taken with out.room
 * and handed back with out.commit, so each must fit what it asked for. summarise folds a Trace's
 * per-process columns into sums and largest values, which write_summary prints as counts, means
 * and ratios through put_ratio and put_fraction.
 */
#include "text.hpp"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <string>

void put_number(Output& out, std::int64_t value)
{
    // Any int64 fits: at most 19 digits and a sign.
    char buf[24];
    out.put({buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, value).ptr - buf)});
}

void put_fraction(Output& out, Wide numerator, Wide denominator, Wide scale)
{
    assert(numerator >= 0 && denominator > 0);
    // Hundredths, rounded half up: floor(100 x + 1/2) = floor((200 n + d) / 2d).
    Wide const hundredths = (200 * scale * numerator + denominator) / (2 * denominator);
    put_number(out, static_cast<std::int64_t>(hundredths / 100));
    // The remainder is 0 to 99 and always printed as two digits, so 5 gives ".05".
    auto const rest = static_cast<int>(hundredths % 100);
    char const digits[] = {'.', static_cast<char>('0' + rest / 10), static_cast<char>('0' + rest % 10)};
    out.put({digits, 3});
}

void put_ratio(Output& out, Wide numerator, Wide denominator, Wide scale, std::string_view unit)
{
    // A zero denominator prints "-" without the unit; an empty input has makespan 0 and no
    // processes, so its ratios all take this path.
    if (denominator == 0) {
        out.put("-");
        return;
    }
    put_fraction(out, numerator, denominator, scale);
    out.put(unit);
}

void write_timeline_header(Output& out) { out.put("start\tend\twhat\n"); }

void write_step(Step const& step, Output& out)
{
    // Formatted in place: a timeline can have millions of lines.
    auto const text = [](char* at, std::string_view words) {
        for (char c : words)
            *at++ = c;
        return at;
    };
    // Each conversion is given 20 bytes, which holds any value of its type.
    auto const number = [](char* at, std::uint64_t value) { return std::to_chars(at, at + 20, value).ptr; };
    auto const time = [](char* at, std::int64_t value) { return std::to_chars(at, at + 20, value).ptr; };
    // The longest line, an alternation, needs 2 × 20 + 11 + 20 + 1 + 20 + 2 = 94 bytes, within the
    // 128 reserved; a longer kind would have to stay within it too.
    char* at = out.room(128);
    at = time(at, step.start);
    *at++ = '\t';
    at = time(at, step.end);
    switch (step.kind) {
    case Step::Kind::run:
        at = number(text(at, "\trun "), step.p);
        break;
    case Step::Kind::alternate:
        at = number(text(number(text(at, "\talternate "), step.p), " "), step.q);
        break;
    case Step::Kind::idle:
        at = text(number(text(at, "\tidle ("), step.waiting), " waiting)");
        break;
    }
    *at++ = '\n';
    out.commit(at);
}

Summary summarise(Trace const& trace)
{
    auto const& t = trace.table;
    Summary s;
    s.processes = t.size();
    s.idle = trace.idle;
    s.dispatches = trace.dispatches;
    auto const add = [](Summary::Figure& figure, std::int64_t value) {
        figure.sum += value;
        figure.largest = std::max(figure.largest, value);
    };
    for (std::size_t p = 0; p < t.size(); ++p) {
        // The makespan is the latest finish, 0 with no processes.
        s.makespan = std::max(s.makespan, t.FT[p]);
        s.busy += t.ET[p];
        add(s.waiting, t.WT[p]);
        // Turnaround is derived as waiting plus execution rather than read from a column.
        add(s.turnaround, t.WT[p] + t.ET[p]);
        // Response runs from arrival to the first run.
        add(s.response, trace.first_run[p] - t.AT[p]);
    }
    return s;
}

void write_summary(Summary const& s, Output& out)
{
    auto const name = [&](char const* what) {
        out.put(what);
        out.put(": ");
    };
    auto const value = [&](char const* what, std::int64_t v) {
        name(what);
        put_number(out, v);
        out.put("\n");
    };
    auto const ratio = [&](char const* what, Wide numerator, Wide denominator, Wide scale, char const* unit) {
        name(what);
        put_ratio(out, numerator, denominator, scale, unit);
        out.put("\n");
    };
    Wide const n = static_cast<Wide>(s.processes);
    value("processes", static_cast<std::int64_t>(s.processes));
    value("makespan", s.makespan);
    value("busy time", s.busy);
    value("idle time", s.idle);
    // Busy 3 over makespan 4: (200 × 100 × 3 + 4) / 8 = 7500 hundredths, printed "75.00%".
    ratio("utilisation", s.busy, s.makespan, 100, "%");
    ratio("throughput", n, s.makespan, 1, " per unit");
    for (auto [what, figure] : {std::pair{"waiting", &s.waiting}, std::pair{"turnaround", &s.turnaround},
                                std::pair{"response", &s.response}}) {
        // Means divide by the process count, so with none they print "-" through put_ratio.
        ratio(("mean " + std::string(what)).c_str(), figure->sum, n, 1, "");
        name(("largest " + std::string(what)).c_str());
        if (n > 0)
            put_number(out, figure->largest);
        else
            out.put("-");  // no process has a largest
        out.put("\n");
    }
    value("dispatches", static_cast<std::int64_t>(s.dispatches));
}

void write_csv(Trace const& trace, Output& out)
{
    // RFC 4180 ends records with CR LF; Windows' text mode makes that of LF.
#ifdef _WIN32
    constexpr std::string_view end = "\n";
#else
    constexpr std::string_view end = "\r\n";
#endif
    out.put("position,entered,arrival,execution,waiting,finish,turnaround,first_run,response,runs");
    out.put(end);
    auto const& t = trace.table;
    for (std::size_t p = 0; p < t.size(); ++p) {
        // One value for each header column, in the header's order.
        std::int64_t const fields[] = {static_cast<std::int64_t>(p),
                                       trace.entered[p],
                                       t.AT[p],
                                       t.ET[p],
                                       t.WT[p],
                                       t.FT[p],
                                       t.WT[p] + t.ET[p],
                                       trace.first_run[p],
                                       trace.first_run[p] - t.AT[p],
                                       trace.runs[p]};
        // Ten fields of at most 20 characters each, nine commas and at most two end bytes make
        // 211, within the 212 reserved.
        char* at = out.room(10 * 21 + 2);
        for (std::size_t f = 0; f < std::size(fields); ++f) {
            if (f > 0)
                *at++ = ',';
            at = std::to_chars(at, at + 20, fields[f]).ptr;
        }
        for (char c : end)
            *at++ = c;
        out.commit(at);
    }
}
