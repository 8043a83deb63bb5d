#include "writers/csv.hpp"

#include <cassert>
#include <charconv>
#include <iterator>
#include <string_view>

void write_csv(Trace const& trace, Output& out, bool with_priority)
{
    constexpr std::string_view end = csv_line_end;
    auto const& t = trace.table;
    assert(!with_priority || t.PR.size() == t.size());
    out.put("position,entered,arrival,execution,waiting,finish,turnaround,first_run,response,runs");
    if (with_priority)
        out.put(",priority");
    out.put(end);
    for (std::size_t p = 0; p < t.size(); ++p) {
        std::int64_t const fields[] = {static_cast<std::int64_t>(p),
                                       trace.entered[p],
                                       t.AT[p],
                                       t.ET[p],
                                       t.WT[p],
                                       t.FT[p],
                                       t.WT[p] + t.ET[p],
                                       trace.first_run[p],
                                       trace.first_run[p] - t.AT[p],
                                       trace.runs[p],
                                       with_priority ? t.PR[p] : 0};
        std::size_t const count = std::size(fields) - (with_priority ? 0 : 1);
        char* at = out.room(std::size(fields) * 21 + 2);
        for (std::size_t f = 0; f < count; ++f) {
            if (f > 0)
                *at++ = ',';
            at = std::to_chars(at, at + 20, fields[f]).ptr;
        }
        for (char c : end)
            *at++ = c;
        out.commit(at);
    }
}
