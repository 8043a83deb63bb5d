// WholeSteps against what it promises, on many random schedules cut into
// steps at random: the units it hands on are the units it was told, and
// its steps are whole, however the schedule cut them.

#include "reference/whole_timeline.hpp"
#include "schedule/whole_steps.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

using Random = std::mt19937;

int uniform(Random& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

// A schedule of a few processes, built from stretches of one process,
// turns of two, and idle time, so that turns meet and overlap often.
Units schedule(Random& random)
{
    Units units;
    int const pieces = uniform(random, 0, 8);
    for (int i = 0; i < pieces; ++i) {
        int const p = uniform(random, 0, 3), q = (p + uniform(random, 1, 3)) % 4;
        switch (uniform(random, 0, 4)) {
        case 0:
            units.insert(units.end(), static_cast<std::size_t>(uniform(random, 1, 4)), p);
            break;
        case 1:
            units.insert(units.end(), static_cast<std::size_t>(uniform(random, 1, 3)), -1 - uniform(random, 0, 1));
            break;
        default:
            for (int u = uniform(random, 2, 9); u > 0; --u)
                units.push_back(u % 2 ? p : q);
        }
    }
    return units;
}

// The same schedule told as steps cut at random: runs of one process,
// turns of two (two units or more), idle stretches of one count.
std::vector<Step> cut(Units const& units, Random& random)
{
    std::vector<Step> steps;
    for (std::size_t at = 0; at < units.size();) {
        auto const u = units[at];
        auto const start = static_cast<std::int64_t>(at);
        std::size_t same = 1, turns = 1;
        while (at + same < units.size() && units[at + same] == u)
            ++same;
        while (u >= 0 && at + turns < units.size() && units[at + turns] >= 0 &&
               units[at + turns] == (turns % 2 ? units[at + 1] : u) && units[at + 1] != u)
            ++turns;
        if (turns >= 2 && uniform(random, 0, 1)) {
            auto const length = static_cast<std::size_t>(uniform(random, 2, static_cast<int>(turns)));
            steps.push_back({Step::Kind::alternate, start, start + static_cast<std::int64_t>(length),
                             static_cast<std::uint32_t>(u), static_cast<std::uint32_t>(units[at + 1])});
            at += length;
            continue;
        }
        auto const length = static_cast<std::size_t>(uniform(random, 1, static_cast<int>(same)));
        if (u >= 0)
            steps.push_back(
                {Step::Kind::run, start, start + static_cast<std::int64_t>(length), static_cast<std::uint32_t>(u)});
        else
            steps.push_back({Step::Kind::idle, start, start + static_cast<std::int64_t>(length), 0, 0,
                             static_cast<std::uint32_t>(-1 - u)});
        at += length;
    }
    return steps;
}

struct Collect {
    std::vector<Step> steps;
    void step(Step const& s) { steps.push_back(s); }
    static bool go_on() { return true; }
};

std::string show(std::vector<Step> const& steps)
{
    std::string text;
    for (auto const& s : steps) {
        text += "\n  " + std::to_string(s.start) + "-" + std::to_string(s.end) + " ";
        text += s.kind == Step::Kind::run         ? "run " + std::to_string(s.p)
                : s.kind == Step::Kind::alternate ? "alternate " + std::to_string(s.p) + " " + std::to_string(s.q)
                                                  : "idle " + std::to_string(s.waiting);
    }
    return text;
}

TEST(WholeSteps, HandsOnTheSameUnitsInWholeSteps)
{
    Random random(17);
    for (int c = 0; c < 20000; ++c) {
        auto const units = schedule(random);
        auto const told = cut(units, random);
        Collect collect;
        WholeSteps whole(collect);
        for (auto const& s : told)
            whole.step(s);
        whole.finish();
        ASSERT_EQ(expand(collect.steps), units) << "case " << c << ", told:" << show(told);
        ASSERT_EQ(wholeness_problem(collect.steps), "")
            << "case " << c << ", told:" << show(told) << "\nhanded on:" << show(collect.steps);
    }
}

TEST(WholeSteps, JoinsWhatTheEngineCutsApart)
{
    // Turns that began before the engine saw them, and a lone turn's end.
    struct Case {
        char const* name;
        std::vector<Step> told, whole;
    };
    using K = Step::Kind;
    Case const cases[] = {
        {"leading units join the turns",
         {{K::run, 0, 1, 0}, {K::run, 1, 2, 1}, {K::alternate, 2, 18, 0, 1}},
         {{K::alternate, 0, 18, 0, 1}}},
        {"single units in turn",
         {{K::run, 0, 1, 0}, {K::run, 1, 2, 1}, {K::run, 2, 3, 0}, {K::run, 3, 4, 1}, {K::run, 4, 5, 2}},
         {{K::alternate, 0, 4, 0, 1}, {K::run, 4, 5, 2}}},
        {"a longer run keeps its first unit",
         {{K::run, 0, 5, 0}, {K::run, 5, 6, 1}, {K::alternate, 6, 44, 0, 1}, {K::run, 44, 45, 0}, {K::run, 45, 46, 1}},
         {{K::run, 0, 5, 0}, {K::alternate, 5, 46, 1, 0}}},
        {"idle stretches with the same count",
         {{K::idle, 0, 5, 0, 0, 2}, {K::idle, 5, 10, 0, 0, 2}, {K::idle, 10, 11, 0, 0, 1}},
         {{K::idle, 0, 10, 0, 0, 2}, {K::idle, 10, 11, 0, 0, 1}}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Collect collect;
        WholeSteps whole(collect);
        for (auto const& s : c.told)
            whole.step(s);
        whole.finish();
        EXPECT_EQ(show(collect.steps), show(c.whole));
    }
}

}  // namespace
