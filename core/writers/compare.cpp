#include "writers/compare.hpp"

#include "policies/simulate.hpp"
#include "writers/csv.hpp"

#include <algorithm>
#include <array>
#include <new>
#include <string>

namespace {

constexpr std::size_t columns = 10;

// A row's cells as text: the policy, then each figure as the summary
// writes it.
std::array<std::string, columns> cells(Compared const& row)
{
    auto const& s = row.summary;
    Wide const n = static_cast<Wide>(s.processes);
    std::array<std::string, columns> text;
    auto const write = [](std::string& into, auto&& put) {
        Output out(into, 64);
        put(out);
        out.flush();
    };
    text[0] = policy_name(row.policy);
    std::size_t c = 1;
    for (auto const* figure : {&s.waiting, &s.turnaround, &s.response}) {
        write(text[c++], [&](Output& out) { put_ratio(out, figure->sum, n); });
        write(text[c++], [&](Output& out) { put_largest(out, *figure, s.processes); });
    }
    write(text[c++], [&](Output& out) { put_number(out, s.makespan); });
    write(text[c++], [&](Output& out) { put_number(out, s.idle); });
    write(text[c++], [&](Output& out) { put_number(out, static_cast<std::int64_t>(s.dispatches)); });
    return text;
}

}  // namespace

Result<std::vector<Compared>> compare_policies(ProcessTable const& entered, std::int32_t quantum, PolicyNeeds given)
{
    try {
        std::vector<Compared> rows;
        for (auto const& entry : policy_table()) {
            if (!entry.needs.met_by(given))
                continue;
            Policy const policy = with_quantum(entry, quantum);
            auto traced = simulate(entered, policy, nullptr);
            if (auto const* error = std::get_if<Error>(&traced))
                return *error;
            rows.push_back({policy, summarise(std::get<Trace>(traced))});  // no sink, so never stopped
        }
        return rows;
    } catch (std::bad_alloc const&) {
        return out_of_memory();
    }
}

void write_comparison(std::vector<Compared> const& rows, Output& out)
{
    std::array<std::string, columns> const header = {"policy",           "mean waiting",       "largest waiting",
                                                     "mean turnaround",  "largest turnaround", "mean response",
                                                     "largest response", "makespan",           "idle",
                                                     "dispatches"};
    std::vector<std::array<std::string, columns>> lines{header};
    for (auto const& row : rows)
        lines.push_back(cells(row));
    std::array<std::size_t, columns> width{};
    for (auto const& line : lines)
        for (std::size_t c = 0; c < columns; ++c)
            width[c] = std::max(width[c], line[c].size());
    // The policy to the left, the figures to the right, two spaces apart.
    for (auto const& line : lines) {
        std::string text = line[0] + std::string(width[0] - line[0].size(), ' ');
        for (std::size_t c = 1; c < columns; ++c)
            text += std::string(2 + width[c] - line[c].size(), ' ') + line[c];
        out.put(text);
        out.put("\n");
    }
}

void write_comparison_csv(std::vector<Compared> const& rows, Output& out)
{
    out.put("policy,mean_waiting,largest_waiting,mean_turnaround,largest_turnaround,mean_response,largest_response,"
            "makespan,idle,dispatches");
    out.put(csv_line_end);
    for (auto const& row : rows) {
        auto const text = cells(row);
        for (std::size_t c = 0; c < columns; ++c) {
            if (c > 0)
                out.put(",");
            out.put(text[c]);
        }
        out.put(csv_line_end);
    }
}
