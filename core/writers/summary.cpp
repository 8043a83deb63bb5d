/*
 * Folds a trace into the figures of a Summary and writes them as lines; put_largest also serves
 * the comparison's columns. Each process adds to a sum kept wide and to a running largest. The
 * optional fields record whether the run had bursts and a switching cost, and they decide which
 * lines write_summary prints.
 */
#include "writers/summary.hpp"

#include <algorithm>
#include <string>
#include <utility>

Summary summarise(Trace const& trace)
{
    auto const& t = trace.table;
    Summary s;
    s.processes = t.size();
    s.idle = trace.idle;
    s.switching = trace.switching;
    s.dispatches = trace.dispatches;
    // Largest starts at 0 and stays there with no process; put_largest then prints a dash instead.
    auto const add = [](Summary::Figure& figure, std::int64_t value) {
        figure.sum += value;
        figure.largest = std::max(figure.largest, value);
    };
    bool const bursts = !t.BS.empty();
    if (bursts) {
        // Setting io, even to 0, is what marks a run with bursts for write_summary.
        s.io = 0;
        s.cpu_bursts = trace.burst_response.count;
        s.burst_response = {trace.burst_response.sum, trace.burst_response.largest};
    }
    for (std::size_t p = 0; p < t.size(); ++p) {
        // Without bursts, a process's CPU time is its whole execution time, and it has no I/O.
        std::int64_t const cpu = bursts ? trace.cpu[p] : t.ET[p];
        std::int64_t const io = bursts ? trace.io[p] : 0;
        s.makespan = std::max(s.makespan, t.FT[p]);
        s.busy += cpu;
        if (bursts)
            *s.io += io;
        add(s.waiting, t.WT[p]);
        add(s.turnaround, t.WT[p] + cpu + io);
        add(s.response, trace.first_run[p] - t.AT[p]);
    }
    return s;
}

void put_largest(Output& out, Summary::Figure const& figure, std::size_t processes)
{
    if (processes > 0)
        put_number(out, figure.largest);
    else
        out.put("-");  // no process has a largest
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
    if (s.io)
        value("I/O time", *s.io);
    value("idle time", s.idle);
    if (s.switching)
        value("switching time", *s.switching);
    // Busy time as a percentage of the makespan: busy 7 over makespan 8 gives 87.50%, and a
    // makespan of 0 gives a dash.
    ratio("utilisation", s.busy, s.makespan, 100, "%");
    ratio("throughput", n, s.makespan, 1, " per unit");
    for (auto [what, figure] : {std::pair{"waiting", &s.waiting}, std::pair{"turnaround", &s.turnaround},
                                std::pair{"response", &s.response}}) {
        // Means divide by the process count, so an empty table prints a dash.
        ratio(("mean " + std::string(what)).c_str(), figure->sum, n, 1, "");
        name(("largest " + std::string(what)).c_str());
        put_largest(out, *figure, s.processes);
        out.put("\n");
    }
    if (s.io) {
        // Per burst, the mean and the largest count CPU bursts rather than processes.
        ratio("mean response per burst", s.burst_response.sum, static_cast<Wide>(s.cpu_bursts), 1, "");
        name("largest response per burst");
        put_largest(out, s.burst_response, s.cpu_bursts);
        out.put("\n");
    }
    value("dispatches", static_cast<std::int64_t>(s.dispatches));
}
