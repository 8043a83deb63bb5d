#pragma once

#include "structures/position_set.hpp"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

// A set of positions that positions join and leave, each at most once,
// asked afterwards what it held at any moment of its history: its r-th
// member, and how many of its members were below a position.  A moment is
// (joined, left): after the first `joined` joins and the first `left`
// leaves, every leave being of a position that joined before it.
//
// Each of the two sequences (joins, leaves) is a wavelet matrix: one bit
// vector a bit of the positions, from the highest, each level ordering the
// positions stably by the bits above.  The members at a moment are the
// joins' prefix less the leaves' prefix, so a descent through both at once
// counts the members on either side of a bit: O(log n) for either
// question, in 4 log2(n) bits a position (a bit a level in each sequence,
// and as much again for the count before each word, kept beside the word
// so that a count reads one line of memory).
class OrderHistory {
public:
    OrderHistory() = default;

    // `positions`: every position is below it.
    OrderHistory(std::uint32_t positions, std::vector<std::uint32_t> const& joins,
                 std::vector<std::uint32_t> const& leaves)
        : levels_(static_cast<unsigned>(std::bit_width(positions > 1 ? positions - 1 : 1u))), joins_(levels_, joins),
          leaves_(levels_, leaves)
    {
#ifndef NDEBUG
        std::vector<bool> joined(positions), left(positions);
        for (auto const p : joins) {
            assert(p < positions && !joined[p]);
            joined[p] = true;
        }
        // That each leave comes after its join is for the moments asked
        // of to show: the two sequences hold no times.
        for (auto const p : leaves) {
            assert(p < positions && joined[p] && !left[p]);
            left[p] = true;
        }
#endif
    }

    // The r-th member from the lowest (from 0) at moment (joined, left);
    // r is below the members then, joined - left.
    std::uint32_t kth(std::uint32_t joined, std::uint32_t left, std::uint32_t r) const
    {
        assert(joined <= joins_.size() && left <= leaves_.size() && left <= joined && r < joined - left);
        Range j{0, joined}, l{0, left};
        std::uint32_t value = 0;
        for (unsigned level = 0; level < levels_; ++level) {
            auto const js = joins_.split(level, j), ls = leaves_.split(level, l);
            auto const zeros = js.zeros(j) - ls.zeros(l);  // every leave is of a join in the same range
            bool const one = r >= zeros;
            if (one)
                r -= zeros;
            j = joins_.down(level, j, js, one);
            l = leaves_.down(level, l, ls, one);
            value = value << 1 | (one ? 1 : 0);
        }
        return value;
    }

    // The members below position x at moment (joined, left).
    std::uint32_t count_below(std::uint32_t joined, std::uint32_t left, std::uint32_t x) const
    {
        assert(joined <= joins_.size() && left <= leaves_.size() && left <= joined);
        if (x >> levels_ != 0)
            return joined - left;
        Range j{0, joined}, l{0, left};
        std::uint32_t count = 0;
        for (unsigned level = 0; level < levels_; ++level) {
            bool const one = (x >> (levels_ - 1 - level) & 1) != 0;
            auto const js = joins_.split(level, j), ls = leaves_.split(level, l);
            if (one)
                count += js.zeros(j) - ls.zeros(l);
            j = joins_.down(level, j, js, one);
            l = leaves_.down(level, l, ls, one);
        }
        return count;
    }

private:
    struct Range {
        std::uint32_t from, to;
    };

    // The ones of a level's bits below either end of a range.
    struct Split {
        std::uint32_t ones_from, ones_to;

        std::uint32_t zeros(Range r) const { return (r.to - ones_to) - (r.from - ones_from); }
    };

    // One bit vector a level, with the ones before each word, for counts in
    // O(1).
    class Bits {
    public:
        explicit Bits(std::size_t size) : words_(size / 64 + 1) {}

        void set(std::size_t i) { words_[i / 64].bits |= std::uint64_t{1} << (i % 64); }

        void count()
        {
            for (std::size_t w = 1; w < words_.size(); ++w)
                words_[w].ones_before = words_[w - 1].ones_before + bits_in(words_[w - 1].bits);
        }

        std::uint32_t ones_below(std::uint32_t i) const
        {
            Word const& word = words_[i / 64];
            return static_cast<std::uint32_t>(word.ones_before) +
                   bits_in(word.bits & ((std::uint64_t{1} << (i % 64)) - 1));
        }

    private:
        struct Word {
            std::uint64_t bits = 0;
            std::uint64_t ones_before = 0;
        };
        std::vector<Word> words_;
    };

    class Matrix {
    public:
        Matrix() = default;

        Matrix(unsigned levels, std::vector<std::uint32_t> values) : size_(static_cast<std::uint32_t>(values.size()))
        {
            std::vector<std::uint32_t> next(values.size());
            for (unsigned level = 0; level < levels; ++level) {
                unsigned const shift = levels - 1 - level;
                Bits& bits = levels_.emplace_back(values.size());
                std::uint32_t zeros = 0;
                for (std::size_t i = 0; i < values.size(); ++i) {
                    if (values[i] >> shift & 1)
                        bits.set(i);
                    else
                        next[zeros++] = values[i];
                }
                bits.count();
                zeros_.push_back(zeros);
                std::size_t ones = zeros;
                for (auto const v : values)
                    if (v >> shift & 1)
                        next[ones++] = v;
                values.swap(next);
            }
        }

        std::uint32_t size() const { return size_; }

        Split split(unsigned level, Range r) const
        {
            Bits const& bits = levels_[level];
            return {bits.ones_below(r.from), bits.ones_below(r.to)};
        }

        // Where range r's zeros (or ones) are at the level below, split as s.
        Range down(unsigned level, Range r, Split s, bool one) const
        {
            if (!one)
                return {r.from - s.ones_from, r.to - s.ones_to};
            return {zeros_[level] + s.ones_from, zeros_[level] + s.ones_to};
        }

    private:
        std::uint32_t size_ = 0;
        std::vector<Bits> levels_;
        std::vector<std::uint32_t> zeros_;  // each level's zeros, which its ones follow at the next
    };

    unsigned levels_ = 0;
    Matrix joins_, leaves_;
};
