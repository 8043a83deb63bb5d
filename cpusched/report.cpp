/*
 * Formats the result table into the output buffer row by row: each row reserves its largest size
 * with room, writes five tab-separated fields and commits.
 */
#include "cpusched/report.hpp"

#include <charconv>

namespace {

constexpr std::string_view rule = "---------------------------------------------------------------------------\n";
constexpr std::string_view header = "|\tAT\t|\tET\t|\tWT\t|\tFT\t|\tTT\t\n";

// A row is at most five fields of "|\t", up to 20 characters and "\t", and a newline.
constexpr std::size_t row_size_limit = 5 * (2 + 20 + 1) + 1;

char* put_field(char* at, std::int64_t value)
{
    *at++ = '|';
    *at++ = '\t';
    // An int64 takes at most 20 characters with its sign, so the 20-byte limit is enough for any
    // value.
    at = std::to_chars(at, at + 20, value).ptr;
    *at++ = '\t';
    return at;
}

}  // namespace

void write_report(ProcessTable const& table, Output& out)
{
    out.put(rule);
    out.put(header);
    out.put(rule);
    for (std::size_t p = 0; p < table.size(); ++p) {
        // Turnaround is computed in 64 bits: WT 4 and ET 3 give TT 7.
        std::int64_t const TT = table.WT[p] + table.ET[p];
        char* at = out.room(row_size_limit);
        at = put_field(at, table.AT[p]);
        at = put_field(at, table.ET[p]);
        at = put_field(at, table.WT[p]);
        at = put_field(at, table.FT[p]);
        at = put_field(at, TT);
        *at++ = '\n';
        out.commit(at);
    }
    out.put(rule);
}
