#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <limits>
#include <vector>

// The unfinished positions, for skipping finished ones in one step: one
// bit a position, with a summary level above every 64 words, up to a
// single word; a search climbs until a level has a set bit at or after
// the place, then goes down through the lowest set bits.  About one bit a
// position in all.
// Invariant: bit p of level_[0] is set exactly when p is unfinished; bit w
// of level_[k + 1] is set exactly when word w of level_[k] is not zero.
class Unfinished {
public:
    explicit Unfinished(std::size_t n) : size_(n)
    {
        std::size_t bits = n;
        do {
            std::vector<std::uint64_t> level((bits + 63) / 64, ~std::uint64_t{0});
            if (bits % 64 != 0)
                level.back() = (std::uint64_t{1} << (bits % 64)) - 1;
            bits = level.size();
            level_.push_back(std::move(level));
        } while (bits > 1);
    }

    void finish(std::size_t p)
    {
        assert(p < size_ && (level_[0][p / 64] >> (p % 64) & 1));
        for (auto& level : level_) {
            level[p / 64] &= ~(std::uint64_t{1} << (p % 64));
            if (level[p / 64] != 0)
                break;  // the word still holds a member: the levels above are right
            p /= 64;
        }
    }

    // The first unfinished position at or after p (at most n), going round
    // to 0 past the end; at least one position must be unfinished.
    std::size_t first_from(std::size_t p) const
    {
        assert(p <= size_ && !level_.back().empty() && level_.back()[0] != 0);
        std::size_t const found = first_at_or_after(p);
        return found != none ? found : first_at_or_after(0);
    }

private:
    static constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

    std::size_t first_at_or_after(std::size_t p) const
    {
        std::size_t k = 0;
        for (;; ++k) {  // up: p is a bit of level k
            if (k == level_.size() || p / 64 >= level_[k].size())
                return none;
            std::uint64_t const from_p = level_[k][p / 64] & (~std::uint64_t{0} << (p % 64));
            if (from_p != 0) {
                p = p / 64 * 64 + static_cast<std::size_t>(std::countr_zero(from_p));
                break;
            }
            p = p / 64 + 1;  // the next word, as a bit one level up
        }
        while (k-- > 0)  // down: the lowest member of the word that bit stands for
            p = p * 64 + static_cast<std::size_t>(std::countr_zero(level_[k][p]));
        return p;
    }

    [[maybe_unused]] std::size_t size_;  // for the asserts of the contract
    std::vector<std::vector<std::uint64_t>> level_;
};
