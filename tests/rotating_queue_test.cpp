// The ordering's two helper structures against the plain versions they
// stand for: a list built by vector::insert, and a queue whose rotations
// are done one member at a time.

#include "rotating_queue.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace {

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

} // namespace
