#pragma once

#include "structures/position_set.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <vector>

// The list that inserting item j at index places[j] (at most j) builds,
// for j = 0, 1, ..., as a vector::insert would, in O(size log size):
// list[i] is the item that ends at index i.  Latest item first: item j
// ends at the places[j]-th index still free once every later item has
// taken its own.
inline std::vector<std::uint32_t> list_from_insertions(std::vector<std::uint32_t> const& places)
{
    std::size_t const size = places.size();
    std::vector<std::uint32_t> list(size);
    PositionSet free_slots(size, true);
    for (std::size_t j = size; j-- > 0;) {
        assert(places[j] <= j);
        std::size_t const slot = free_slots.kth(places[j]);
        free_slots.erase(slot);
        list[slot] = static_cast<std::uint32_t>(j);
    }
    return list;
}

// A queue of members 0, 1, ... (numbered as they join) under two
// operations: join at the back, and rotate (the front member moves to the
// back).  Kept as a cycle with a moving front, in which a joining member
// is inserted just before the front; the insertions are only recorded,
// and the cycle is built once, at the end.
// Invariant: the cycle that places_ builds, read from index front_ round
// to front_ - 1, is the queue from front to back; front_ < size, or 0 when
// the queue is empty.
class RotatingQueue {
public:
    void join()
    {
        assert(places_.size() < std::numeric_limits<std::uint32_t>::max());
        places_.push_back(static_cast<std::uint32_t>(front_));
        if (places_.size() > 1)
            ++front_;  // the old front moved up by the member put before it
    }

    void rotate(std::uint64_t times)
    {
        assert(!places_.empty());
        front_ = (front_ + times % places_.size()) % places_.size();
    }

    // The members from front to back.
    std::vector<std::uint32_t> members() const
    {
        auto cycle = list_from_insertions(places_);
        std::rotate(cycle.begin(), cycle.begin() + static_cast<std::ptrdiff_t>(front_), cycle.end());
        return cycle;
    }

private:
    std::vector<std::uint32_t> places_;  // where each member was inserted into the cycle
    std::size_t front_ = 0;
};
