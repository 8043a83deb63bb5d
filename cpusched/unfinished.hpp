#pragma once

#include "huge_pages.hpp"

#include <cassert>
#include <cstdint>
#include <numeric>
#include <vector>

// The unfinished positions, for skipping finished ones in one step.
// Invariant: next_[p] == p exactly when p is unfinished or p == n; for a
// finished p, next_[p] > p and following next_ from p reaches the first
// unfinished position after p (or n).
class Unfinished {
public:
    explicit Unfinished(std::size_t n)
    {
        assert(n < std::size_t{1} << 31);  // positions fit next_'s 32 bits
        reserve_large(next_, n + 1);
        for (std::size_t p = 0; p <= n; ++p)
            next_.push_back(static_cast<std::uint32_t>(p));
    }

    void finish(std::size_t p) { next_[p] = static_cast<std::uint32_t>(p + 1); }

    // The first unfinished position at or after p, going round to 0 past
    // the end; at least one position must be unfinished.
    std::size_t first_from(std::size_t p)
    {
        std::size_t q = first_at_or_after(p);
        return q + 1 < next_.size() ? q : first_at_or_after(0);
    }

private:
    std::size_t first_at_or_after(std::size_t p)
    {
        while (next_[p] != p) {
            next_[p] = next_[next_[p]];  // path halving
            p = next_[p];
        }
        return p;
    }

    std::vector<std::uint32_t> next_;  // a count fits in 31 bits
};
