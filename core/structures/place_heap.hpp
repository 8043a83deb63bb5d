#pragma once

#include <cassert>
#include <cstdint>
#include <vector>

// Waiting processes by their place: the least key first.  A four-way heap
// of (key, process) pairs, keys compared as one 128-bit number, so that a
// place of several parts (a level, then the turn it joined in) costs one
// comparison; four ways rather than two, as in least_first.hpp, so that
// each level down costs one cache line.  Keys are unique.
// Invariant: no entry's key is less than its parent's (at (i - 1) / 4).
class PlaceHeap {
public:
    __extension__ typedef unsigned __int128 Key;

    bool empty() const { return heap_.empty(); }
    std::size_t size() const { return heap_.size(); }
    Key least_key() const { return heap_.front().key; }
    std::uint32_t least() const { return heap_.front().p; }

    void push(Key key, std::uint32_t p)
    {
        heap_.push_back({key, p});
        std::size_t i = heap_.size() - 1;
        for (; i > 0 && key < heap_[(i - 1) / 4].key; i = (i - 1) / 4)
            heap_[i] = heap_[(i - 1) / 4];
        heap_[i] = {key, p};
    }

    void pop()
    {
        assert(!heap_.empty());
        Entry const last = heap_.back();
        heap_.pop_back();
        std::size_t const n = heap_.size();
        if (n == 0)
            return;
        // The hole at the root goes down to where the last entry fits.
        std::size_t i = 0;
        for (std::size_t child = 1; child < n; child = 4 * i + 1) {
            std::size_t least = child;
            for (std::size_t c = child + 1; c < child + 4 && c < n; ++c)
                least = heap_[c].key < heap_[least].key ? c : least;
            if (!(heap_[least].key < last.key))
                break;
            heap_[i] = heap_[least];
            i = least;
        }
        heap_[i] = last;
    }

private:
    struct Entry {
        Key key;
        std::uint32_t p;
    };
    std::vector<Entry> heap_;
};
