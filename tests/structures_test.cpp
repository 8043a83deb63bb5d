// The engine's helper structures, each against the plain version it
// stands for, under many random mixed operations: a list built by
// vector::insert, a queue whose rotations are done one member at a time,
// plain vectors searched by a scan, and response ratios compared by a
// scan.  A fault shows here, pinned to its structure, before it shows in a
// whole schedule.

#include "structures/level_lists.hpp"
#include "structures/member_tree.hpp"
#include "structures/open_levels.hpp"
#include "structures/order_history.hpp"
#include "structures/position_set.hpp"
#include "structures/ratio_tournament.hpp"
#include "structures/remaining_times.hpp"
#include "structures/rotating_queue.hpp"
#include "structures/unfinished.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <utility>

namespace {

using Random = std::mt19937;

// Drives each helper structure and a plain model through the same random operations and asserts
// that they agree after every step. Fixed seeds make any failure repeat exactly. The sizes table
// places cases at block, word and tree-level edges, and the ratio tournament's failures are cut
// down to the steps they still fail with before being shown. This helper draws uniformly from low
// to high, both ends included.
std::size_t uniform(Random& random, std::size_t low, std::size_t high)
{
    return std::uniform_int_distribution<std::size_t>(low, high)(random);
}

// Sizes around the structures' block and word edges, and past a level
// or two of their trees.
std::size_t const sizes[] = {1, 2, 15, 16, 17, 63, 64, 65, 255, 256, 257, 1000, 4096, 4097, 5000, 70000};

TEST(ListFromInsertions, BuildsWhatInsertingBuilds)
{
    // Entry j of places is the index at which j went into a list that then held j elements. For
    // example, places 0, 0, 1 build [0], then [1, 0], then [1, 2, 0].
    std::mt19937 random(7);
    for (int c = 0; c < 2000; ++c) {
        // The first 1000 cases are tiny, to cover many edge cases, and the rest run up to 300
        // elements.
        std::size_t const size = std::uniform_int_distribution<std::size_t>(0, c < 1000 ? 10 : 300)(random);
        std::vector<std::uint32_t> places, inserted;
        for (std::uint32_t j = 0; j < size; ++j) {
            places.push_back(std::uniform_int_distribution<std::uint32_t>(0, j)(random));
            inserted.insert(inserted.begin() + places.back(), j);
        }
        ASSERT_EQ(list_from_insertions(places), inserted) << "case " << c;
    }
}

TEST(RotatingQueue, MatchesAQueueRotatedOneByOne)
{
    std::mt19937 random(11);
    for (int c = 0; c < 2000; ++c) {
        RotatingQueue queue;
        std::deque<std::uint32_t> plain;
        std::size_t const joins = std::uniform_int_distribution<std::size_t>(1, c < 1000 ? 8 : 200)(random);
        for (std::uint32_t j = 0; j < joins; ++j) {
            queue.join();
            plain.push_back(j);
            // Mostly no rotation; sometimes many more than the queue holds.
            auto const times = std::uniform_int_distribution<std::uint64_t>(0, 3)(random) == 0
                                   ? std::uniform_int_distribution<std::uint64_t>(0, 3 * plain.size())(random)
                                   : 0;
            // A rotation by times must match times single-step moves of the front member to the
            // back, including counts past a full turn.
            queue.rotate(times);
            for (std::uint64_t t = 0; t < times; ++t) {
                plain.push_back(plain.front());
                plain.pop_front();
            }
        }
        ASSERT_EQ(queue.members(), std::vector<std::uint32_t>(plain.begin(), plain.end())) << "case " << c;
    }
}

TEST(RemainingTimes, MatchesAVectorSearchedByAScan)
{
    Random random(3);
    for (std::size_t size : sizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        // Remainders from a small range, so that searches often tie.
        std::vector<std::int32_t> ET(size);
        for (auto& e : ET)
            e = static_cast<std::int32_t>(uniform(random, 0, 12));
        RemainingTimes tree(ET);
        std::vector<std::int64_t> plain(ET.begin(), ET.end());
        bool searching = true;
        for (int op = 0; op < 3000; ++op) {
            std::size_t const p = uniform(random, 0, size - 1);
            switch (uniform(random, 0, 5)) {
            case 0:
                // Values are only ever lowered to somewhere in 1 to the current value, and entries
                // that are already 0 are never lowered, so the tree is never asked to raise a
                // value.
                if (plain[p] >= 1) {
                    plain[p] = static_cast<std::int64_t>(uniform(random, 1, static_cast<std::size_t>(plain[p])));
                    tree.lower(p, plain[p]);
                }
                break;
            case 1:
                // A cleared entry is 0, which no search can match because a match needs a value of
                // at least 1.
                plain[p] = 0;
                tree.clear(p);
                break;
            case 2:
                // After stop_searching, only limit 0 is asked for, and it matches nothing, so
                // every later search must return none.
                if (op > 2500) {
                    searching = false;  // only the limits below 1 from here
                    tree.stop_searching();
                }
                break;
            default: {
                std::size_t const end = uniform(random, 0, size);
                // Limits run from -1 to 13. Both -1 and 0 match nothing, and 13 exceeds every
                // starting value of at most 12, so it matches every positive entry.
                auto const limit = searching ? static_cast<std::int64_t>(uniform(random, 0, 14)) - 1 : 0;
                // The answer is the highest position below end whose value lies in 1 to limit. For
                // values 3, 0, 2 with end 3, limit 2 gives 2 and limit 1 gives none.
                std::size_t expected = RemainingTimes::none;
                for (std::size_t q = 0; q < end; ++q)
                    if (plain[q] >= 1 && plain[q] <= limit)
                        expected = q;
                ASSERT_EQ(tree.last_within(end, limit), expected)
                    << "op " << op << ": end " << end << ", limit " << limit;
            }
            }
            // Checked after every operation, so a lowering or clearing that damaged the tree is
            // caught at the step that caused it.
            ASSERT_EQ(tree[p], plain[p]) << "op " << op;
        }
    }
}

// A stream for the ratio tournament: admissions, in rank order, of
// processes that arrive no later than the next time asked, and times
// asked, never going back.  Any part of a stream is a stream too.
struct RatioStep {
    // The admit flag picks which fields count: arrival and execution for an admission, time for a
    // pick.
    bool admit;
    std::int64_t arrival;    // an admission's: when it joined
    std::int32_t execution;  // an admission's
    std::int64_t time;       // a pick's
};

// The ratio cross-products do not fit in 64 bits. With t near 2^62, arrival near -2^31 and
// execution near 2^31, one product is about 2^93.
__extension__ typedef __int128 Wide;

// The rank of the highest (t - arrival + execution) / execution among the
// waiting, by a scan: one of no execution time first, ties to the earlier
// arrival, then to the lower rank.
std::size_t highest_ratio_by_scan(std::vector<RatioStep> const& waiting, std::int64_t t)
{
    std::size_t best = 0;
    for (std::size_t r = 1; r < waiting.size(); ++r) {
        auto const &p = waiting[r], &q = waiting[best];
        // Ratios are compared by cross-multiplying, with no division. A zero execution time stands
        // for an infinite ratio, and every such ratio equals every other one.
        bool const equal = p.execution == 0 || q.execution == 0 ? (p.execution == 0) == (q.execution == 0)
                                                                : (Wide{t} - p.arrival + p.execution) * q.execution ==
                                                                      (Wide{t} - q.arrival + q.execution) * p.execution;
        bool const higher =
            p.execution == 0 || q.execution == 0
                ? p.execution == 0 && q.execution != 0
                : (Wide{t} - p.arrival + p.execution) * q.execution > (Wide{t} - q.arrival + q.execution) * p.execution;
        // Equal ratios: the earlier arrival, then the lower rank.
        if (higher || (equal && p.arrival < q.arrival))
            best = r;
    }
    return best;
}

// Plays a stream on a tournament and on a scan, picking and removing the
// winner at each time asked: the first difference, or nothing.
std::string ratio_disagreement(std::vector<RatioStep> const& stream)
{
    auto const admissions =
        static_cast<std::uint32_t>(std::count_if(stream.begin(), stream.end(), [](auto& step) { return step.admit; }));
    // The tournament is sized to the stream's total number of admissions before play starts.
    RatioTournament tournament(admissions);
    std::vector<RatioStep> waiting;    // in rank order
    std::vector<std::uint32_t> which;  // their processes, numbered backwards so as to differ from their ranks
    std::uint32_t admitted = 0;
    for (std::size_t s = 0; s < stream.size(); ++s) {
        if (stream[s].admit) {
            // Processes are numbered from admissions - 1 downward, so a tournament that returned a
            // rank instead of a process would be caught. The rank passed is the admission count so
            // far, starting at 1.
            std::uint32_t const p = admissions - 1 - admitted++;
            tournament.admit(p, stream[s].arrival, stream[s].execution, static_cast<std::int32_t>(admitted));
            waiting.push_back(stream[s]);
            which.push_back(p);
        } else if (!waiting.empty()) {
            std::size_t const expected = highest_ratio_by_scan(waiting, stream[s].time);
            std::uint32_t const got = tournament.best_at(stream[s].time).process;
            if (got != which[expected])
                return "step " + std::to_string(s) + ": picked process " + std::to_string(got) + ", not " +
                       std::to_string(which[expected]);
            tournament.remove_best();
            waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(expected));
            which.erase(which.begin() + static_cast<std::ptrdiff_t>(expected));
        }
        // Checked after every step, so a tournament that drops or keeps a member is caught at
        // once.
        if (tournament.empty() != waiting.empty())
            return "step " + std::to_string(s) + ": empty " + std::to_string(tournament.empty());
    }
    // An empty string means the tournament and the scan agreed on every pick.
    return "";
}

// A failing stream with every step left out that it still fails without,
// shown step by step.
std::string shrunk_failure(std::vector<RatioStep> stream)
{
    // Shrinks greedily: each removal that still fails is kept, and passes repeat until one removes
    // nothing. This is valid because any part of a stream is a stream too.
    for (bool shrank = true; shrank;) {
        shrank = false;
        // Runs from the last step backwards, so a removal never shifts the steps still to be
        // tried.
        for (std::size_t s = stream.size(); s-- > 0;) {
            std::vector<RatioStep> shorter;
            for (std::size_t kept = 0; kept < stream.size(); ++kept)
                if (kept != s)
                    shorter.push_back(stream[kept]);
            if (!ratio_disagreement(shorter).empty()) {
                stream = shorter;
                shrank = true;
            }
        }
    }
    std::ostringstream shown;
    // Replays the shrunk stream to show its own first difference.
    shown << ratio_disagreement(stream) << ", in:\n";
    for (auto const& step : stream)
        if (step.admit)
            shown << "  admit arrival " << step.arrival << " execution " << step.execution << "\n";
        else
            shown << "  pick at " << step.time << "\n";
    return shown.str();
}

TEST(RatioTournament, PicksWhatAScanPicks)
{
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min(),
                           high = std::numeric_limits<std::int32_t>::max();
    Random random(19);
    auto const between = [&](std::int64_t from, std::int64_t to) {
        return std::uniform_int_distribution<std::int64_t>(from, to)(random);
    };
    auto const one_of = [&](std::initializer_list<std::int64_t> values) {
        // Draws one of the listed values with equal chance. Any random draws inside the list are
        // made on every call, chosen or not.
        return values.begin()[between(0, static_cast<std::int64_t>(values.size()) - 1)];
    };
    // How a stream's times start and move on, and its processes' arrivals
    // (by the time now) and execution times.
    struct Shape {
        char const* name;
        std::int64_t start;
        std::function<std::int64_t()> step;
        std::function<std::int64_t(std::int64_t now)> arrival;
        std::function<std::int64_t()> execution;
    };
    Shape const shapes[] = {
        {"small numbers, so that ratios often tie", 0, [&] { return between(0, 2); },
         [&](std::int64_t now) { return now - between(0, 6); }, [&] { return between(0, 5); }},
        {"near-equal ratios of the longest executions", 0, [&] { return between(0, 3); },
         [&](std::int64_t now) {
             // Arrivals either just before now or near the int32 minimum, with executions near the
             // int32 maximum, give ratios that differ only far down. A tie or an order between
             // them is right only if the cross-products are exact.
             return one_of({now, low + 3}) - between(0, 3);
         },
         [&] { return high - between(0, 3); }},
        {"negative and extreme arrivals, any execution", 0,
         [&] {
             return one_of({0, 1, between(0, 1 << 20)});
         },
         [&](std::int64_t now) {
             // Capping at now keeps each arrival no later than the next time asked, as a stream
             // requires.
             return std::min(now, one_of({low, low + 1, -1, 0, between(low, high)}));
         },
         [&] {
             return one_of({0, 1, 2, high - 1, high, between(0, high)});
         }},
        {"times near 2^62", std::int64_t{1} << 62,
         [&] {
             return one_of({0, 1, between(0, std::int64_t{1} << 40)});
         },
         [&](std::int64_t) {
             return one_of({low, high, high - 1, between(low, high)});
         },
         [&] {
             return one_of({0, 1, high - 1, high, between(0, high)});
         }},
        {"joins near 2^62, as returns from I/O late in a schedule", std::int64_t{1} << 62,
         [&] {
             return one_of({0, 1, between(0, 5)});
         },
         [&](std::int64_t now) { return now - between(0, 6); },
         [&] {
             return one_of({0, 1, 2, high - 1, high, between(0, 5)});
         }},
    };
    for (auto const& shape : shapes) {
        SCOPED_TRACE(shape.name);
        for (int c = 0; c < 400; ++c) {
            // The first 300 cases use 1 to 12 processes. The rest take the edge sizes, capped at
            // 1000.
            std::size_t const processes = c < 300 ? static_cast<std::size_t>(between(1, 12))
                                                  : std::min<std::size_t>(sizes[c % std::size(sizes)], 1000);
            // The chance, per step, of a pick rather than another admission while processes are
            // waiting: 0.1, 0.5 or 0.8.
            double const picking = one_of({1, 5, 8}) / 10.0;  // how often a pick comes before the next admission
            std::vector<RatioStep> stream;
            std::int64_t now = shape.start;
            // A pick is forced once every process is admitted, and the loop runs until every
            // admitted process is picked. Each stream therefore ends with the tournament empty.
            for (std::size_t admitted = 0, waiting = 0; admitted < processes || waiting > 0;) {
                if (waiting > 0 && (admitted == processes || std::bernoulli_distribution(picking)(random))) {
                    // Time advances before each pick by a step that may be 0, so times never go
                    // back and the same time can be asked twice.
                    now += shape.step();
                    stream.push_back({false, 0, 0, now});
                    --waiting;
                } else {
                    stream.push_back({true, shape.arrival(now), static_cast<std::int32_t>(shape.execution()), 0});
                    ++admitted;
                    ++waiting;
                }
            }
            // A failure shows the shrunk stream rather than the whole one.
            ASSERT_EQ(ratio_disagreement(stream), "") << "case " << c << ": " << shrunk_failure(stream);
        }
    }
}

TEST(Unfinished, MatchesAnOrderedSet)
{
    Random random(5);
    for (std::size_t size : sizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        // first_from returns the smallest unfinished position at or after from, and wraps to the
        // smallest overall when there is none. For example, with {2, 5} left and from 6, it
        // returns 2. from may equal size.
        Unfinished tree(size);
        std::set<std::size_t> plain;
        for (std::size_t p = 0; p < size; ++p)
            plain.insert(p);
        // Finishing mostly near the last one, as the engine does, and
        // sometimes anywhere, until one is left; searching from anywhere.
        std::size_t near = 0;
        while (true) {
            std::size_t const from = uniform(random, 0, size);
            auto const found = plain.lower_bound(from);
            std::size_t const expected = found != plain.end() ? *found : *plain.begin();
            ASSERT_EQ(tree.first_from(from), expected) << "from " << from << " with " << plain.size() << " left";
            // Stops with one position left, so the tree is never emptied.
            if (plain.size() == 1)
                break;
            auto chosen =
                plain.lower_bound(uniform(random, 0, 3) ? near + uniform(random, 0, 70) : uniform(random, 0, size));
            if (chosen == plain.end())
                chosen = plain.begin();
            near = *chosen;
            tree.finish(near);
            plain.erase(chosen);
        }
    }
}

TEST(OrderHistory, AnswersAtEveryMomentAsTheSetThenDid)
{
    Random random(11);
    for (std::uint32_t positions : {1u, 2u, 3u, 64u, 65u, 300u, 1000u}) {
        SCOPED_TRACE("positions " + std::to_string(positions));
        // Every position joins once, in a random order, and most leave,
        // each after it joined; the set is kept as it was at every moment.
        std::vector<std::uint32_t> order(positions), joins, leaves;
        for (std::uint32_t p = 0; p < positions; ++p)
            order[p] = p;
        std::shuffle(order.begin(), order.end(), random);
        // moments[m] is the set after m steps and counts[m] holds the joins and leaves made by
        // then. The history, built from the full sequences, is queried with those prefix counts.
        std::vector<std::set<std::uint32_t>> moments{{}};
        std::vector<std::pair<std::uint32_t, std::uint32_t>> counts{{0, 0}};
        std::set<std::uint32_t> now;
        // After every position has joined, each round has a five-in-six chance of one more leave,
        // so some positions never leave.
        while (joins.size() < positions || (!now.empty() && uniform(random, 0, 5) > 0)) {
            // A join is taken two times in three when both a join and a leave are possible, and it
            // is forced when the set is empty.
            if (joins.size() < positions && (now.empty() || uniform(random, 0, 2) > 0)) {
                joins.push_back(order[joins.size()]);
                now.insert(joins.back());
            } else {
                auto const leaving =
                    std::next(now.begin(), static_cast<std::ptrdiff_t>(uniform(random, 0, now.size() - 1)));
                leaves.push_back(*leaving);
                now.erase(leaving);
            }
            moments.push_back(now);
            counts.emplace_back(joins.size(), leaves.size());
        }
        OrderHistory const history(positions, joins, leaves);
        for (std::size_t m = 0; m < moments.size(); ++m) {
            auto const [joined, left] = counts[m];
            std::vector<std::uint32_t> const members(moments[m].begin(), moments[m].end());
            for (std::uint32_t r = 0; r < members.size(); ++r)
                ASSERT_EQ(history.kth(joined, left, r), members[r]) << "moment " << m << ", r " << r;
            // x runs up to positions inclusive, so count_below is also asked past every position.
            for (std::uint32_t x = 0; x <= positions; ++x)
                ASSERT_EQ(history.count_below(joined, left, x),
                          std::lower_bound(members.begin(), members.end(), x) - members.begin())
                    << "moment " << m << ", x " << x;
        }
    }
}

TEST(LevelLists, MatchPlainQueues)
{
    // Joins at either end of 16 levels, removals from the middle, takes
    // from the top and the top joined by all, at random, against a deque a
    // level; and the same for levels without end, joined at their ends.
    std::mt19937_64 random(41);
    constexpr std::uint32_t processes = 64;
    LevelLists lists(processes);
    std::vector<std::deque<std::uint32_t>> plain(LevelLists::most_levels);
    // Kept so that removals and joins touch only processes in the right state, as the structure
    // presumes.
    std::vector<int> at(processes, -1);  // each process's level, or -1
    auto const check = [&] {
        std::size_t size = 0, top = plain.size();
        // Scanning downward leaves top at the lowest-numbered non-empty level, which is the level
        // lists.top() must report. first is the front of that level.
        for (std::size_t l = plain.size(); l-- > 0;) {
            size += plain[l].size();
            top = plain[l].empty() ? top : l;
        }
        ASSERT_EQ(lists.size(), size);
        ASSERT_EQ(lists.empty(), size == 0);
        if (size > 0) {
            ASSERT_EQ(lists.top(), top);
            ASSERT_EQ(lists.first(), plain[top].front());
        }
    };
    for (int step = 0; step < 200000; ++step) {
        auto const p = static_cast<std::uint32_t>(random() % processes);
        auto const level = static_cast<std::size_t>(random() % LevelLists::most_levels);
        // Joins have weight 2 of 5, and the top-joined-by-all move happens about once in 250
        // steps.
        switch (random() % 5) {
        case 0:
        case 1:
            if (at[p] < 0) {
                bool const front = random() % 2;
                front ? lists.push_front(level, p) : lists.push_back(level, p);
                front ? plain[level].push_front(p) : plain[level].push_back(p);
                at[p] = static_cast<int>(level);
            }
            break;
        case 2:
            if (at[p] >= 0) {
                auto& queue = plain[static_cast<std::size_t>(at[p])];
                lists.remove(static_cast<std::size_t>(at[p]), p);
                queue.erase(std::find(queue.begin(), queue.end(), p));
                at[p] = -1;
            }
            break;
        case 3:
            if (!lists.empty()) {
                std::uint32_t const first = lists.pop_first();
                // pop_first must take the front of the top level, and at[first] tells the model
                // which deque that is.
                auto& queue = plain[static_cast<std::size_t>(at[first])];
                ASSERT_EQ(first, queue.front());
                queue.pop_front();
                at[first] = -1;
            }
            break;
        case 4:
            if (random() % 50 == 0) {
                lists.join_all_at_top();
                // Levels 1 upward are appended in order at the back of level 0, each keeping its
                // own order.
                for (std::size_t l = 1; l < plain.size(); ++l) {
                    for (std::uint32_t q : plain[l])
                        at[q] = 0;
                    plain[0].insert(plain[0].end(), plain[l].begin(), plain[l].end());
                    plain[l].clear();
                }
            }
            break;
        }
        check();
    }
    // Every process taken out in the order it stands.
    while (!lists.empty()) {
        std::uint32_t const first = lists.pop_first();
        auto& queue = plain[static_cast<std::size_t>(at[first])];
        ASSERT_EQ(first, queue.front());
        queue.pop_front();
        at[first] = -1;
    }

    // An open level may be any non-negative int64. top is the lowest level present, and each level
    // is served first in, first out.
    OpenLevels open(processes);
    std::map<std::int64_t, std::deque<std::uint32_t>> open_plain;
    std::vector<bool> waiting(processes, false);
    for (int step = 0; step < 200000; ++step) {
        auto const p = static_cast<std::uint32_t>(random() % processes);
        if (random() % 2 && !waiting[p]) {
            // Levels far apart as well as near: feedback's drop by one, or by many.
            std::int64_t const level = random() % 4 == 0 ? static_cast<std::int64_t>(random() >> 2) : random() % 8;
            open.push_back(level, p);
            open_plain[level].push_back(p);
            waiting[p] = true;
        } else if (!open.empty()) {
            auto const lowest = open_plain.begin();
            ASSERT_EQ(open.top(), lowest->first);
            ASSERT_EQ(open.pop_first(), lowest->second.front());
            waiting[lowest->second.front()] = false;
            lowest->second.pop_front();
            // Empty levels are erased so that begin() is always the lowest level still holding
            // processes.
            if (lowest->second.empty())
                open_plain.erase(lowest);
        }
        std::size_t size = 0;
        for (auto const& [level, queue] : open_plain)
            size += queue.size();
        ASSERT_EQ(open.size(), size);
    }
}

TEST(PositionSet, MatchesAVectorCountedByAScan)
{
    Random random(9);
    std::vector<std::size_t> every_size(std::begin(sizes), std::end(sizes));
    // Adds sizes one below, at and one above block_bits and three times block_bits.
    for (std::size_t const edge : {PositionSet::block_bits, 3 * PositionSet::block_bits})
        every_size.insert(every_size.end(), {edge - 1, edge, edge + 1});
    for (std::size_t size : every_size) {
        SCOPED_TRACE("size " + std::to_string(size));
        // Even sizes start full and odd sizes start empty, so both starting states are covered.
        bool const full = size % 2 == 0;
        PositionSet set(size, full);
        std::vector<bool> plain(size, full);
        std::size_t members = full ? size : 0;
        for (int op = 0; op < 3000; ++op) {
            std::size_t const p = uniform(random, 0, size - 1);
            switch (uniform(random, 0, 3)) {
            case 0:
                if (!plain[p]) {
                    set.insert(p);
                    plain[p] = true;
                    ++members;
                }
                break;
            case 1:
                if (plain[p]) {
                    set.erase(p);
                    plain[p] = false;
                    --members;
                }
                break;
            case 2: {
                std::uint32_t below = 0;
                for (std::size_t q = 0; q < p; ++q)
                    below += plain[q];
                // count_below(p) counts the members below p, not including p itself.
                ASSERT_EQ(set.count_below(p), below) << "op " << op << ": below " << p;
                break;
            }
            default:
                if (members > 0) {
                    auto const k = static_cast<std::uint32_t>(uniform(random, 0, members - 1));
                    std::size_t kth = 0;
                    // Finds the k-th member counting from 0. The loop ends because k is less than
                    // members. For set 0, 1, 1, 0, 1 and k 1, the answer is 2.
                    for (std::uint32_t seen = 0;; ++kth)
                        if (plain[kth] && seen++ == k)
                            break;
                    ASSERT_EQ(set.kth(k), kth) << "op " << op << ": member " << k;
                }
            }
        }
    }
}

// Round robin's queue, with nodes small enough that a few hundred members
// make a tree of several levels, and with its own sizes.
template <class Tree>
void check_member_tree(std::uint32_t stream)
{
    // Mirrors one member: its process, its key, and whether it is still marked unrun.
    struct Plain {
        std::uint32_t p;
        std::int64_t key;
        bool unrun;
    };
    Random random(stream);
    for (int c = 0; c < 40; ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        // Capacity is fixed per case, and inserts happen only while below it.
        std::size_t const most = uniform(random, 1, c < 20 ? 300 : 3000);
        Tree tree(most);
        std::vector<Plain> plain;
        std::uint32_t next = 0;
        auto const rank_in = [&](std::size_t high) { return uniform(random, 0, high); };
        for (int op = 0; op < 6000; ++op) {
            std::size_t const size = plain.size();
            ASSERT_EQ(tree.size(), size);
            int const what = static_cast<int>(uniform(random, 0, 5));
            if (what <= 1 && size < most) {
                // Often one after another, as arrivals come in.
                std::size_t const rank = what == 0 ? size : rank_in(size);
                auto const key = static_cast<std::int64_t>(uniform(random, 0, 50));
                bool const unrun = uniform(random, 0, 3) != 0;
                tree.insert(rank, next, key, unrun);
                // Processes are numbered in insertion order, so each one is unique and an erase
                // can be matched by process.
                plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(rank), {next++, key, unrun});
            } else if (what == 2 && size > 0) {
                std::size_t const rank = rank_in(size - 1);
                auto const taken = tree.erase(rank);
                ASSERT_EQ(taken.p, plain[rank].p) << "erase " << rank;
                ASSERT_EQ(taken.key, plain[rank].key);
                plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(rank));
            } else if (what == 3) {
                std::size_t const rank = rank_in(size);
                // The pair is the least key among the ranks below rank and the least at or after
                // it. Both start at Tree::none and take std::min, so none must exceed every key,
                // and an empty side stays none.
                std::int64_t before = Tree::none, after = Tree::none;
                for (std::size_t r = 0; r < size; ++r)
                    (r < rank ? before : after) = std::min(r < rank ? before : after, plain[r].key);
                ASSERT_EQ(tree.least_around(rank), std::make_pair(before, after)) << "around " << rank;
                if (size > 0) {
                    // rank may equal size, so it is reduced modulo size to stay within the tree.
                    auto const at = tree.at(rank % size);
                    ASSERT_EQ(at.p, plain[rank % size].p);
                    ASSERT_EQ(at.key, plain[rank % size].key);
                }
            } else if (what == 4) {
                // The range from up to to lies inside the tree and may be empty.
                std::size_t const from = rank_in(size), to = from + rank_in(size - from);
                auto const bound = static_cast<std::int64_t>(uniform(random, 0, 10));
                // Must return the first rank in the range whose key is at most bound, with its
                // process, or nothing when there is none.
                auto const found = tree.first_at_most(from, to, bound);
                std::size_t r = from;
                while (r < to && plain[r].key > bound)
                    ++r;
                ASSERT_EQ(found.has_value(), r < to) << "search [" << from << ", " << to << ") for " << bound;
                if (found) {
                    ASSERT_EQ(found->rank, r);
                    ASSERT_EQ(found->p, plain[r].p);
                }
            } else {
                std::size_t const from = rank_in(size), to = from + rank_in(size - from);
                std::vector<std::pair<std::uint32_t, std::size_t>> reached, expected;
                // Must visit, in rank order, each member in the range still marked unrun, and
                // clear its mark. A second call over the same range then visits none of them.
                tree.first_runs(
                    from, to, [&](std::uint32_t p, std::size_t rank, std::int64_t) { reached.emplace_back(p, rank); });
                for (std::size_t r = from; r < to; ++r)
                    if (std::exchange(plain[r].unrun, false))
                        expected.emplace_back(plain[r].p, r);
                ASSERT_EQ(reached, expected) << "first runs [" << from << ", " << to << ")";
            }
        }
        std::vector<std::uint32_t> in_order, expected;
        // A walk over the whole tree must list the processes in rank order.
        tree.for_each(0, plain.size(), [&](std::uint32_t p, std::size_t, std::int64_t) { in_order.push_back(p); });
        for (auto const& m : plain)
            expected.push_back(m.p);
        ASSERT_EQ(in_order, expected);
    }
}

// Nodes of 4 make a tree several levels deep with only a few hundred members.
TEST(MemberTree, MatchesAVectorWithSmallNodes) { check_member_tree<MemberTree<4, 4>>(13); }

TEST(MemberTree, MatchesAVectorWithItsOwnNodes) { check_member_tree<MemberTree<>>(17); }

}  // namespace
