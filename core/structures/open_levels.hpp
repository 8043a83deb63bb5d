#pragma once

#include <cassert>
#include <cstdint>
#include <map>
#include <vector>

// Processes waiting at levels 0, 1, 2, ... without end, each level first
// in first out: a singly linked list a level through one array indexed by
// process, and the non-empty levels in a sorted map, so that joining a
// level and taking the first process cost O(log L), L the non-empty levels
// (a handful, mostly), and touch a process's own link only.  Each process
// is in one list at most.
// Invariants: every level in lists_ is non-empty; following next_ from
// a level's head reaches its tail; size_ counts the processes in lists.
class OpenLevels {
public:
    static constexpr std::uint32_t none = UINT32_MAX;

    explicit OpenLevels(std::size_t processes) : next_(processes, none) {}

    bool empty() const { return lists_.empty(); }
    std::size_t size() const { return size_; }
    // The lowest non-empty level, and its first process.
    std::int64_t top() const { return assert(!empty()), lists_.begin()->first; }
    std::uint32_t first() const { return assert(!empty()), lists_.begin()->second.head; }

    void push_back(std::int64_t level, std::uint32_t p)
    {
        next_[p] = none;
        auto const [at, fresh] = lists_.try_emplace(level, List{p, p});
        if (!fresh) {
            next_[at->second.tail] = p;
            at->second.tail = p;
        }
        ++size_;
    }

    std::uint32_t pop_first()
    {
        assert(!empty());
        auto const at = lists_.begin();
        std::uint32_t const p = at->second.head;
        if (p == at->second.tail)
            lists_.erase(at);
        else
            at->second.head = next_[p];
        --size_;
        return p;
    }

private:
    struct List {
        std::uint32_t head, tail;
    };
    std::vector<std::uint32_t> next_;
    std::map<std::int64_t, List> lists_;
    std::size_t size_ = 0;
};
