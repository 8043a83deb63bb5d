#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <vector>

// Processes waiting at levels 0 to 15, each level first in first out: a
// doubly linked list a level through two arrays indexed by process, and a
// bit a non-empty level, so that every operation is O(1) and touches a
// process's own links only.  join_all_at_top() puts every level after the
// top one, in order, in O(levels).  Each process is in one list at most.
// Invariants: bit l of nonempty_ is set exactly when head_[l] != none;
// following next_ from head_[l] reaches tail_[l], prev_ the reverse.
class LevelLists {
public:
    static constexpr std::uint32_t none = UINT32_MAX;
    static constexpr std::size_t most_levels = 16;

    explicit LevelLists(std::size_t processes) : next_(processes, none), prev_(processes, none)
    {
        head_.fill(none);
        tail_.fill(none);
    }

    bool empty() const { return nonempty_ == 0; }
    std::size_t size() const { return size_; }
    // The lowest non-empty level, and its first process.
    std::size_t top() const { return assert(!empty()), static_cast<std::size_t>(std::countr_zero(nonempty_)); }
    std::uint32_t first() const { return head_[top()]; }

    void push_back(std::size_t level, std::uint32_t p)
    {
        assert(level < most_levels);
        prev_[p] = tail_[level];
        next_[p] = none;
        (tail_[level] == none ? head_[level] : next_[tail_[level]]) = p;
        tail_[level] = p;
        nonempty_ |= 1u << level;
        ++size_;
    }

    void push_front(std::size_t level, std::uint32_t p)
    {
        assert(level < most_levels);
        next_[p] = head_[level];
        prev_[p] = none;
        (head_[level] == none ? tail_[level] : prev_[head_[level]]) = p;
        head_[level] = p;
        nonempty_ |= 1u << level;
        ++size_;
    }

    // Takes p, which is at `level`, out of it.
    void remove(std::size_t level, std::uint32_t p)
    {
        (prev_[p] == none ? head_[level] : next_[prev_[p]]) = next_[p];
        (next_[p] == none ? tail_[level] : prev_[next_[p]]) = prev_[p];
        if (head_[level] == none)
            nonempty_ &= ~(1u << level);
        --size_;
    }

    std::uint32_t pop_first() { return pop_front(top()); }

    // Every level joined at the top, top to bottom, each in its order.
    void join_all_at_top()
    {
        for (std::size_t level = 1; level < most_levels; ++level) {
            if (head_[level] == none)
                continue;
            if (head_[0] == none) {
                head_[0] = head_[level];
            } else {
                next_[tail_[0]] = head_[level];
                prev_[head_[level]] = tail_[0];
            }
            tail_[0] = tail_[level];
            head_[level] = tail_[level] = none;
        }
        nonempty_ = nonempty_ != 0 ? 1u : 0u;
    }

private:
    std::uint32_t pop_front(std::size_t level)
    {
        std::uint32_t const p = head_[level];
        remove(level, p);
        return p;
    }

    std::vector<std::uint32_t> next_, prev_;
    std::array<std::uint32_t, most_levels> head_{}, tail_{};
    std::uint32_t nonempty_ = 0;
    std::size_t size_ = 0;
};
