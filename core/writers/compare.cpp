#include "writers/compare.hpp"

#include "writers/csv.hpp"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The columns: the policy, then each figure as the summary writes it; the
// switching time only where the rows were given a switching cost.
struct Column {
    char const* header;
    char const* csv_header;
    void (*put)(Summary const& s, Output& out);  // none for the policy's name
    bool switching_only = false;
};

constexpr Column all_columns[] = {
    {"policy", "policy", nullptr},
    {"mean waiting", "mean_waiting",
     [](Summary const& s, Output& out) { put_ratio(out, s.waiting.sum, static_cast<Wide>(s.processes)); }},
    {"largest waiting", "largest_waiting",
     [](Summary const& s, Output& out) { put_largest(out, s.waiting, s.processes); }},
    {"mean turnaround", "mean_turnaround",
     [](Summary const& s, Output& out) { put_ratio(out, s.turnaround.sum, static_cast<Wide>(s.processes)); }},
    {"largest turnaround", "largest_turnaround",
     [](Summary const& s, Output& out) { put_largest(out, s.turnaround, s.processes); }},
    {"mean response", "mean_response",
     [](Summary const& s, Output& out) { put_ratio(out, s.response.sum, static_cast<Wide>(s.processes)); }},
    {"largest response", "largest_response",
     [](Summary const& s, Output& out) { put_largest(out, s.response, s.processes); }},
    {"makespan", "makespan", [](Summary const& s, Output& out) { put_number(out, s.makespan); }},
    {"idle", "idle", [](Summary const& s, Output& out) { put_number(out, s.idle); }},
    {"switching", "switching", [](Summary const& s, Output& out) { put_number(out, s.switching.value_or(0)); }, true},
    {"dispatches", "dispatches",
     [](Summary const& s, Output& out) { put_number(out, static_cast<std::int64_t>(s.dispatches)); }},
};

// The columns of these rows: switching only if they were given a cost.
std::vector<Column> columns_of(std::vector<Compared> const& rows)
{
    bool const switching = !rows.empty() && rows.front().policy.switch_cost.has_value();
    std::vector<Column> columns;
    for (auto const& column : all_columns)
        if (switching || !column.switching_only)
            columns.push_back(column);
    return columns;
}

// The row's cells, each figure's empty when it has none.
std::vector<std::string> cells(Compared const& row, std::vector<Column> const& columns)
{
    std::vector<std::string> text;
    for (auto const& column : columns) {
        if (!column.put) {
            text.push_back(policy_name(row.policy));
            continue;
        }
        std::string cell;
        if (row.summary) {
            Output out(cell, 64);
            column.put(*row.summary, out);
            out.flush();
        }
        text.push_back(std::move(cell));
    }
    return text;
}

}  // namespace

ComparisonText comparison_text(std::vector<Compared> const& rows)
{
    auto const columns = columns_of(rows);
    ComparisonText text;
    for (auto const& column : columns)
        text.header.push_back(column.header);
    for (auto const& row : rows)
        text.rows.push_back(cells(row, columns));
    return text;
}

void write_comparison(std::vector<Compared> const& rows, Output& out)
{
    auto table = comparison_text(rows);
    std::size_t const columns = table.header.size();
    std::vector<std::vector<std::string>> lines(1, std::move(table.header));
    std::move(table.rows.begin(), table.rows.end(), std::back_inserter(lines));
    std::vector<std::size_t> width(columns);
    for (auto const& line : lines)
        for (std::size_t c = 0; c < columns; ++c)
            width[c] = std::max(width[c], line[c].size());
    // The policy to the left, the figures to the right, two spaces apart;
    // where a row has no figures, why, from where they would start.
    for (std::size_t l = 0; l < lines.size(); ++l) {
        auto const& line = lines[l];
        std::string text = line[0] + std::string(width[0] - line[0].size(), ' ');
        if (l > 0 && !rows[l - 1].summary) {
            text += "  " + rows[l - 1].why_none;
        } else {
            for (std::size_t c = 1; c < columns; ++c)
                text += std::string(2 + width[c] - line[c].size(), ' ') + line[c];
        }
        out.put(text);
        out.put("\n");
    }
}

void write_comparison_csv(std::vector<Compared> const& rows, Output& out)
{
    auto const columns = columns_of(rows);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0)
            out.put(",");
        out.put(columns[c].csv_header);
    }
    out.put(csv_line_end);
    for (auto const& row : rows) {
        auto const text = cells(row, columns);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0)
                out.put(",");
            // A policy's name holds commas where it has levels
            // ("mlfq:1,2,4"), and is then quoted; no name holds a quote.
            bool const quote = text[c].find(',') != std::string::npos;
            out.put(quote ? "\"" + text[c] + "\"" : text[c]);
        }
        out.put(csv_line_end);
    }
}
