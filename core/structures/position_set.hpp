#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

// Counts over slots 0..size-1.
// Invariant: tree_[i] (1-based) is the sum over slots (i - lowbit(i), i].
class Fenwick {
public:
    explicit Fenwick(std::size_t size) : tree_(size + 1, 0) {}

    void add(std::size_t slot, std::int32_t delta)
    {
        assert(slot + 1 < tree_.size());
        for (std::size_t i = slot + 1; i < tree_.size(); i += i & (~i + 1))
            tree_[i] += static_cast<std::uint32_t>(delta);
    }

    // Sum over slots [0, end).
    std::uint32_t prefix(std::size_t end) const
    {
        assert(end < tree_.size());
        std::uint32_t sum = 0;
        for (std::size_t i = end; i > 0; i -= i & (~i + 1))
            sum += tree_[i];
        return sum;
    }

    // The slot at which the running sum first exceeds k, and k less the
    // sum before that slot.  The total must exceed k.
    std::pair<std::size_t, std::uint32_t> find(std::uint32_t k) const
    {
        assert(prefix(tree_.size() - 1) > k);
        std::size_t at = 0;
        for (std::size_t step = std::bit_floor(tree_.size() - 1); step > 0; step /= 2) {
            if (at + step < tree_.size() && tree_[at + step] <= k) {
                at += step;
                k -= tree_[at];
            }
        }
        assert(at + 1 < tree_.size());
        return {at, k};
    }

private:
    std::vector<std::uint32_t> tree_;
};

// A set of positions 0..size-1, small enough to stay in cache where a
// Fenwick tree over every position would not: one bit a position, and a
// Fenwick tree over the counts of its 64-bit words.
// Invariant: words_ slot w counts the bits set in bits_[w]; no bit at or
// above `size` is set.
class PositionSet {
public:
    // Empty, or with every position in it.
    PositionSet(std::size_t size, bool full) : size_(size), bits_((size + 63) / 64), words_(bits_.size())
    {
        if (!full)
            return;
        for (std::size_t w = 0; w < bits_.size(); ++w) {
            std::size_t const in_word = std::min<std::size_t>(64, size - 64 * w);
            bits_[w] = in_word == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << in_word) - 1;
            words_.add(w, static_cast<std::int32_t>(in_word));
        }
    }

    void insert(std::size_t p)
    {
        assert(p < size_ && !contains(p));
        bits_[p / 64] |= std::uint64_t{1} << (p % 64);
        words_.add(p / 64, 1);
    }

    void erase(std::size_t p)
    {
        assert(p < size_ && contains(p));
        bits_[p / 64] &= ~(std::uint64_t{1} << (p % 64));
        words_.add(p / 64, -1);
    }

    // Members below p, for p < size.
    std::uint32_t count_below(std::size_t p) const
    {
        assert(p < size_);
        auto const below = bits_[p / 64] & ((std::uint64_t{1} << (p % 64)) - 1);
        return words_.prefix(p / 64) + static_cast<std::uint32_t>(std::popcount(below));
    }

    // The k-th smallest member (0-based); there must be more than k.
    std::size_t kth(std::uint32_t k) const
    {
        assert(k < words_.prefix(bits_.size()));
        auto [w, rest] = words_.find(k);
        std::uint64_t bits = bits_[w];
        for (; rest > 0; --rest)
            bits &= bits - 1;  // drops the lowest member
        return 64 * w + static_cast<std::size_t>(std::countr_zero(bits));
    }

private:
    bool contains(std::size_t p) const { return (bits_[p / 64] >> (p % 64)) & 1; }

    [[maybe_unused]] std::size_t size_;  // for the asserts of the contract
    std::vector<std::uint64_t> bits_;
    Fenwick words_;
};
