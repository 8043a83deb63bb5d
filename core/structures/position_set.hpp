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

// Bits set in a word, by adding neighbouring fields: std::popcount is a
// library call where the build targets processors without the instruction,
// and a count reads up to a block's words.
constexpr std::uint32_t bits_in(std::uint64_t x)
{
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<std::uint32_t>((x * 0x0101010101010101u) >> 56);
}

// A set of positions 0..size-1 whose random accesses stay near the
// processor at any size: one bit a position, in blocks of `block_bits`,
// and a Fenwick tree over the blocks' counts.  A count reads the tree and
// one block's bits up to the position; at 10^8 positions the tree takes 4
// bytes a block (about 0.2 MB), small enough for the second-level cache,
// so only the block's few lines of bits come from farther away, and
// prefetch() can ask for them ahead of time.  A tree over every 64-bit
// word would take 6 MB there, and miss the cache at most of its levels.
// Invariant: blocks_ slot b counts the bits set in words
// [b * block_words, (b + 1) * block_words); no bit at or above `size` is
// set.
class PositionSet {
public:
    static constexpr std::size_t block_bits = 2048;
    static constexpr std::size_t block_words = block_bits / 64;

    // Empty, or with every position in it.
    PositionSet(std::size_t size, bool full)
        : size_(size), bits_((size + block_bits - 1) / block_bits * block_words),
          blocks_((size + block_bits - 1) / block_bits)
    {
        if (!full)
            return;
        for (std::size_t w = 0; w * 64 < size; ++w) {
            std::size_t const in_word = std::min<std::size_t>(64, size - 64 * w);
            bits_[w] = in_word == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << in_word) - 1;
            blocks_.add(w / block_words, static_cast<std::int32_t>(in_word));
        }
    }

    void insert(std::size_t p)
    {
        assert(p < size_ && !contains(p));
        bits_[p / 64] |= std::uint64_t{1} << (p % 64);
        blocks_.add(p / block_bits, 1);
    }

    void erase(std::size_t p)
    {
        assert(p < size_ && contains(p));
        bits_[p / 64] &= ~(std::uint64_t{1} << (p % 64));
        blocks_.add(p / block_bits, -1);
    }

    // Asks for the bits that a coming count or change at p will read:
    // p's word, and the block's first (a count reads from there to p).
    void prefetch(std::size_t p) const
    {
        assert(p < size_);
        __builtin_prefetch(&bits_[p / block_bits * block_words]);
        __builtin_prefetch(&bits_[p / 64]);
    }

    // Members below p, for p < size.
    std::uint32_t count_below(std::size_t p) const
    {
        assert(p < size_);
        std::size_t const first = p / block_bits * block_words;
        std::uint32_t count = blocks_.prefix(p / block_bits);
        for (std::size_t w = first; w < p / 64; ++w)
            count += bits_in(bits_[w]);
        return count + bits_in(bits_[p / 64] & ((std::uint64_t{1} << (p % 64)) - 1));
    }

    // The k-th smallest member (0-based); there must be more than k.
    std::size_t kth(std::uint32_t k) const
    {
        assert(k < blocks_.prefix(blocks_size()));
        auto [b, rest] = blocks_.find(k);
        std::size_t w = b * block_words;
        for (;; ++w) {
            std::uint32_t const here = bits_in(bits_[w]);
            if (rest < here)
                break;
            rest -= here;
        }
        std::uint64_t bits = bits_[w];
        for (; rest > 0; --rest)
            bits &= bits - 1;  // drops the lowest member
        return 64 * w + static_cast<std::size_t>(std::countr_zero(bits));
    }

private:
    bool contains(std::size_t p) const { return (bits_[p / 64] >> (p % 64)) & 1; }
    std::size_t blocks_size() const { return bits_.size() / block_words; }

    [[maybe_unused]] std::size_t size_;  // for the asserts of the contract
    std::vector<std::uint64_t> bits_;    // whole blocks
    Fenwick blocks_;
};
