// The engine's helper structures, each against the plain version it
// stands for, under many random mixed operations: a list built by
// vector::insert, a queue whose rotations are done one member at a time,
// and plain vectors searched by a scan.  A fault shows here, pinned to its
// structure, before it shows in a whole schedule.

#include "position_set.hpp"
#include "remaining_times.hpp"
#include "rotating_queue.hpp"
#include "unfinished.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <set>

namespace {

using Random = std::mt19937;

std::size_t uniform(Random& random, std::size_t low, std::size_t high)
{
    return std::uniform_int_distribution<std::size_t>(low, high)(random);
}

// Sizes around the structures' block and word edges, and past a level
// or two of their trees.
std::size_t const sizes[] = {1, 2, 15, 16, 17, 63, 64, 65, 255, 256, 257, 1000, 4096, 4097, 5000, 70000};

TEST(ListFromInsertions, BuildsWhatInsertingBuilds)
{
    std::mt19937 random(7);
    for (int c = 0; c < 2000; ++c) {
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
                if (plain[p] >= 1) {
                    plain[p] = static_cast<std::int64_t>(uniform(random, 1, static_cast<std::size_t>(plain[p])));
                    tree.lower(p, plain[p]);
                }
                break;
            case 1:
                plain[p] = 0;
                tree.clear(p);
                break;
            case 2:
                if (op > 2500) {
                    searching = false;  // only the limits below 1 from here
                    tree.stop_searching();
                }
                break;
            default: {
                std::size_t const end = uniform(random, 0, size);
                auto const limit = searching ? static_cast<std::int64_t>(uniform(random, 0, 14)) - 1 : 0;
                std::size_t expected = RemainingTimes::none;
                for (std::size_t q = 0; q < end; ++q)
                    if (plain[q] >= 1 && plain[q] <= limit)
                        expected = q;
                ASSERT_EQ(tree.last_within(end, limit), expected)
                    << "op " << op << ": end " << end << ", limit " << limit;
            }
            }
            ASSERT_EQ(tree[p], plain[p]) << "op " << op;
        }
    }
}

TEST(Unfinished, MatchesAnOrderedSet)
{
    Random random(5);
    for (std::size_t size : sizes) {
        SCOPED_TRACE("size " + std::to_string(size));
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

TEST(PositionSet, MatchesAVectorCountedByAScan)
{
    Random random(9);
    for (std::size_t size : sizes) {
        SCOPED_TRACE("size " + std::to_string(size));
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
                ASSERT_EQ(set.count_below(p), below) << "op " << op << ": below " << p;
                break;
            }
            default:
                if (members > 0) {
                    auto const k = static_cast<std::uint32_t>(uniform(random, 0, members - 1));
                    std::size_t kth = 0;
                    for (std::uint32_t seen = 0;; ++kth)
                        if (plain[kth] && seen++ == k)
                            break;
                    ASSERT_EQ(set.kth(k), kth) << "op " << op << ": member " << k;
                }
            }
        }
    }
}

}  // namespace
