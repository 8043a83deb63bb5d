#pragma once

// What the tests hold a timeline to: the steps follow on from time 0, and
// they are whole (no two neighbours could be told as one line, no three
// one-unit runs go p, q, p).  The timeline expanded unit by unit, for
// comparing with a schedule followed slice by slice.

#include "schedule/steps.hpp"
#include "table/process_table.hpp"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// What ran in each unit of time from 0: a process, or -1 - waiting while
// the processor stood idle, or switch_unit while it passed from one process
// to another.
using Units = std::vector<std::int64_t>;
inline constexpr std::int64_t switch_unit = std::numeric_limits<std::int64_t>::min();

inline Units expand(std::vector<Step> const& steps)
{
    Units units;
    for (auto const& s : steps)
        for (std::int64_t t = s.start; t < s.end; ++t)
            switch (s.kind) {
            case Step::Kind::run:
                units.push_back(s.p);
                break;
            case Step::Kind::alternate:
                units.push_back((t - s.start) % 2 == 0 ? s.p : s.q);
                break;
            case Step::Kind::idle:
                units.push_back(-1 - static_cast<std::int64_t>(s.waiting));
                break;
            case Step::Kind::switching:
                units.push_back(switch_unit);
                break;
            }
    return units;
}

// What a timeline unit by unit tells of each process: its first unit run
// (its finish, from `FT`, if it never ran), its separate stretches; and the
// times the processor passed to another process (idle time between does
// not count), and the idle and switching units.
struct UnitFigures {
    std::vector<std::int64_t> first_run;
    std::vector<std::uint64_t> runs;
    std::uint64_t dispatches = 0;
    std::int64_t idle = 0;
    std::int64_t switching = 0;
};

inline UnitFigures figures_of(Units const& units, Times const& FT)
{
    UnitFigures f{{FT.begin(), FT.end()}, std::vector<std::uint64_t>(FT.size(), 0)};
    std::vector<bool> started(FT.size(), false);
    std::int64_t last = -1;  // the process that ran last
    for (std::size_t at = 0; at < units.size(); ++at) {
        if (units[at] == switch_unit) {
            ++f.switching;
            continue;
        }
        if (units[at] < 0) {
            ++f.idle;
            continue;
        }
        auto const p = static_cast<std::size_t>(units[at]);
        if (!started[p])
            f.first_run[p] = static_cast<std::int64_t>(at);
        started[p] = true;
        f.runs[p] += !(at > 0 && units[at - 1] == units[at]);
        f.dispatches += last != units[at];
        last = units[at];
    }
    return f;
}

// Where the steps fail to be whole, or "" where they are.
inline std::string wholeness_problem(std::vector<Step> const& steps)
{
    using Kind = Step::Kind;
    auto const units = [](Step const& s) { return s.end - s.start; };
    auto const first = [](Step const& s) { return s.p; };
    auto const last = [&](Step const& s) { return s.kind == Kind::alternate && units(s) % 2 == 0 ? s.q : s.p; };
    auto const unit_run = [&](Step const& s) { return s.kind == Kind::run && units(s) == 1; };
    std::int64_t clock = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        auto const& b = steps[i];
        std::string const at = "step " + std::to_string(i) + " (at " + std::to_string(b.start) + ")";
        if (b.start != clock || b.end <= b.start)
            return at + " does not follow on";
        clock = b.end;
        if (b.kind == Kind::alternate && (units(b) < 3 || b.p == b.q))
            return at + " is no alternation of three or more units";
        if (i == 0)
            continue;
        auto const& a = steps[i - 1];
        if (a.kind == Kind::switching && (b.kind == Kind::idle || b.kind == Kind::switching || first(b) != a.p))
            return at + " does not run the process switched to";
        if (a.kind == Kind::switching || b.kind == Kind::switching)
            continue;
        if (a.kind == Kind::idle || b.kind == Kind::idle) {
            if (a.kind == b.kind && a.waiting == b.waiting && a.away() == b.away())
                return at + " goes on with the idle step before it";
            continue;
        }
        if (last(a) == first(b))
            return at + " goes on with the stretch before it";
        // An alternation's turns going on into its neighbour: the unit
        // after a's last would be the one before it, and b's second unit
        // (or the unit before b's first) the other.
        if (a.kind == Kind::alternate) {
            auto const next = units(a) % 2 ? a.q : a.p;
            if (first(b) == next && (unit_run(b) || (b.kind == Kind::alternate && b.q == last(a))))
                return at + " goes on with the turns of the alternation before it";
        }
        if (b.kind == Kind::alternate && unit_run(a) && a.p == b.q)
            return at + " is an alternation that the run before it goes on with";
        if (i >= 2 && unit_run(steps[i - 2]) && unit_run(a) && unit_run(b) && steps[i - 2].p == b.p)
            return at + " ends three one-unit runs that go p, q, p";
    }
    return "";
}
