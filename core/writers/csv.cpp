/*
 * Writes a trace as CSV, one record a process or one a CPU burst, each formatted straight into the
 * output's buffer by put_record. Both writers read the table's bursts through BS: the entries for
 * input index k run from BS[k] to BS[k+1], alternating CPU and I/O bursts, beginning and ending
 * with CPU.
 */
#include "writers/csv.hpp"

#include <cassert>
#include <charconv>
#include <span>
#include <string_view>

namespace {

// A record of whole numbers, formatted in place: a table can have millions.
void put_record(Output& out, std::span<std::int64_t const> fields)
{
    constexpr std::string_view end = csv_line_end;
    // Room for the worst case: each field at most 20 characters plus its comma, and the two bytes
    // of a line end.
    char* at = out.room(fields.size() * 21 + 2);
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (f > 0)
            *at++ = ',';
        at = std::to_chars(at, at + 20, fields[f]).ptr;
    }
    for (char c : end)
        *at++ = c;
    out.commit(at);
}

}  // namespace

void write_csv(Trace const& trace, Output& out, bool with_priority)
{
    auto const& t = trace.table;
    assert(!with_priority || t.PR.size() == t.size());
    bool const bursts = !t.BS.empty();
    out.put("position,entered,arrival,execution,waiting,finish,turnaround,first_run,response,runs");
    if (bursts)
        out.put(",io,bursts");
    if (with_priority)
        out.put(",priority");
    out.put(csv_line_end);
    for (std::size_t p = 0; p < t.size(); ++p) {
        // BS is indexed in input order, so the position is first mapped to its input index.
        auto const k = static_cast<std::size_t>(trace.entered[p]);
        std::int64_t const cpu = bursts ? trace.cpu[p] : t.ET[p];
        std::int64_t const io = bursts ? trace.io[p] : 0;
        std::int64_t fields[13] = {static_cast<std::int64_t>(p),
                                   trace.entered[p],
                                   t.AT[p],
                                   cpu,
                                   t.WT[p],
                                   t.FT[p],
                                   t.WT[p] + cpu + io,
                                   trace.first_run[p],
                                   trace.first_run[p] - t.AT[p],
                                   static_cast<std::int64_t>(trace.runs[p])};
        std::size_t count = 10;
        if (bursts) {
            fields[count++] = io;
            // The entries alternate CPU and I/O and end with CPU, so three entries (c1 i1 c2) give
            // (3 + 1) / 2 = 2 CPU bursts.
            fields[count++] = (t.BS[k + 1] - t.BS[k] + 1) / 2;  // c1 i1 ... cB
        }
        if (with_priority)
            fields[count++] = t.PR[p];
        put_record(out, {fields, count});
    }
}

void write_burst_csv(Trace const& trace, Output& out)
{
    auto const& t = trace.table;
    out.put("entered,burst,ready,first_run,end,waiting");
    out.put(csv_line_end);
    std::size_t r = 0;
    for (std::size_t k = 0; k < t.size(); ++k)
        for (auto b = t.BS[k]; b < t.BS[k + 1]; b += 2, ++r) {
            auto const& run = trace.burst_runs[r];
            std::int64_t const fields[] = {static_cast<std::int64_t>(k),
                                           (b - t.BS[k]) / 2,
                                           run.ready,
                                           run.first_run,
                                           run.end,
                                           run.end - run.ready - t.bursts[static_cast<std::size_t>(b)]};
            put_record(out, fields);
        }
    assert(r == trace.burst_runs.size());
}
