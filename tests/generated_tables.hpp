#pragma once

// Generated process tables for model tests: many of several shapes, from
// fixed random streams so that a failure reproduces, with a failing table
// shrunk to a minimal one and shown as the input that makes cpusched go
// wrong.

#include "tests/pairs.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

// Greedily drops processes and lowers values while `problem` still finds
// one ("" where there is none).
inline Pairs shrink(Pairs pairs, std::function<std::string(Pairs const&)> const& problem)
{
    for (bool smaller = true; smaller;) {
        smaller = false;
        auto const keep_if_failing = [&](Pairs candidate) {
            if (problem(candidate).empty())
                return false;
            pairs = std::move(candidate);
            return smaller = true;
        };
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            Pairs without = pairs;
            without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
            if (keep_if_failing(without))
                --i;
        }
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            for (int field = 0; field < 2; ++field) {
                auto value = [&](Pairs& p) -> std::int32_t& { return field ? p[i].second : p[i].first; };
                // Only towards 0, the first step that keeps the failure,
                // so that shrinking ends.
                std::int32_t const now = value(pairs);
                for (std::int32_t to : {0, now / 2, now > 0 ? now - 1 : now + 1}) {
                    Pairs lower = pairs;
                    value(lower) = to;
                    if (now != 0 && keep_if_failing(lower))
                        break;
                }
            }
        }
    }
    return pairs;
}

// A table as cpusched-trace reads it: with each process's priority last
// where it has them (--priorities).
inline std::string as_input(ProcessTable const& table)
{
    std::string text = std::to_string(table.size()) + "\n";
    for (std::size_t p = 0; p < table.size(); ++p) {
        text += std::to_string(table.AT[p]);
        text += ' ';
        text += std::to_string(table.ET[p]);
        if (table.PR.size() == table.size()) {
            text += ' ';
            text += std::to_string(table.PR[p]);
        }
        text += '\n';
    }
    return text;
}

// The pairs as cpusched reads them.
inline std::string as_input(Pairs const& pairs) { return as_input(table_of(pairs)); }

struct Shape {
    char const* name;
    int cases;
    int max_count;
    int arrival_low, arrival_high;
    int execution_high;
    int first_execution_high;  // the first process entered may be longer
};

// Generates many tables of several shapes, each shape from its own fixed
// random stream, and fails on the first where `problem` finds one: shown
// as found, then shrunk to a minimal table, each as `shown` writes it (with
// the priorities a problem was found with, so that it replays).
inline void expect_no_problem_on_generated_tables(
    std::function<std::string(Pairs const&)> const& problem,
    std::function<std::string(Pairs const&)> const& shown = [](Pairs const& pairs) { return as_input(pairs); })
{
    Shape const shapes[] = {
        {"ties and zero times", 20000, 8, 0, 3, 4, 4},
        {"negative arrivals", 10000, 8, -6, 4, 5, 5},
        {"gaps between arrivals", 10000, 10, 0, 60, 6, 6},
        {"long process among short ones", 10000, 12, 0, 80, 8, 120},
        {"one unit each", 5000, 12, 0, 12, 2, 2},
        {"larger tables", 1500, 48, 0, 150, 30, 200},
        {"long tables of few arrival times", 300, 400, 0, 4, 3, 40},
    };
    for (std::size_t s = 0; s < std::size(shapes); ++s) {
        auto const& shape = shapes[s];
        std::mt19937 random(static_cast<std::uint32_t>(1000 + s));
        for (int c = 0; c < shape.cases; ++c) {
            int const count = std::uniform_int_distribution<int>(0, shape.max_count)(random);
            std::uniform_int_distribution<std::int32_t> arrival(shape.arrival_low, shape.arrival_high);
            Pairs entered;
            for (int i = 0; i < count; ++i) {
                int const high = i == 0 ? shape.first_execution_high : shape.execution_high;
                entered.emplace_back(arrival(random), std::uniform_int_distribution<std::int32_t>(0, high)(random));
            }
            if (auto const found = problem(entered); !found.empty()) {
                // Shown before shrinking, which a hanging engine would never end.
                ADD_FAILURE() << shape.name << ", case " << c << ": " << found << "\ninput:\n" << shown(entered);
                auto const minimal = shrink(entered, problem);
                FAIL() << shape.name << ", case " << c << ": " << problem(minimal) << "\nminimal input:\n"
                       << shown(minimal);
            }
        }
    }
}
