#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <vector>

// Remaining execution times, searchable for the last position before a
// bound whose remainder lies in [1, limit]: a min-tree with sixteen
// children a node, so that a search or an update touches a few cache
// lines on the way up and down.
// Invariants: level_[0][p] is RT[p] - 1 as an unsigned number, so a
// remainder of 0 is the largest key and never matches.  level_[k + 1][b]
// is the least key of block b (entries b * fan to b * fan + fan - 1) of
// level_[k].  Every level is padded with the largest key to whole blocks;
// the top level is one block.  Once searching stops, only level_[0] is kept.
class RemainingTimes {
public:
    static constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

    explicit RemainingTimes(std::vector<std::int32_t> const& ET) : size_(ET.size())
    {
        std::vector<std::uint32_t> keys;
        keys.reserve(whole_blocks(ET.size()));
        for (auto execution : ET)
            keys.push_back(static_cast<std::uint32_t>(execution) - 1);
        keys.resize(whole_blocks(ET.size()), largest);
        level_.push_back(std::move(keys));
        while (level_.back().size() > fan) {
            auto const& below = level_.back();
            std::vector<std::uint32_t> least(whole_blocks(below.size() / fan), largest);
            for (std::size_t b = 0; b < below.size() / fan; ++b)
                least[b] = block_least(below, b);
            level_.push_back(std::move(least));
        }
    }

    std::int64_t operator[](std::size_t p) const
    {
        assert(p < size_);
        return static_cast<std::uint32_t>(level_[0][p] + 1);
    }

    // Lowers RT[p] to `remainder`, at least 1.  Only the entries whose least
    // key was above the new one change.
    void lower(std::size_t p, std::int64_t remainder)
    {
        assert(p < size_ && remainder >= 1 && remainder <= (*this)[p]);
        auto const key = static_cast<std::uint32_t>(remainder - 1);
        level_[0][p] = key;
        if (!searching_)
            return;
        for (std::size_t k = 1; k < level_.size(); ++k) {
            p /= fan;
            if (level_[k][p] <= key)
                break;  // this block's least, and so every one above, is no larger
            level_[k][p] = key;
        }
    }

    // Sets RT[p] to 0.  A block's least key changes only where the old key
    // was that least and no other entry of the block holds it.
    void clear(std::size_t p)
    {
        assert(p < size_);
        auto const old = level_[0][p];
        level_[0][p] = largest;
        if (!searching_)
            return;
        for (std::size_t k = 1; k < level_.size(); ++k) {
            p /= fan;
            if (level_[k][p] != old)
                break;  // the cleared key was not this block's least
            auto const least = block_least(level_[k - 1], p);
            if (least == old)
                break;  // another entry of the block holds it
            level_[k][p] = least;
        }
    }

    // After this, last_within() may only be asked with a limit below 1.
    void stop_searching() { searching_ = false; }

    // The last position p < end with 1 <= RT[p] <= limit, or `none`.
    std::size_t last_within(std::size_t end, std::int64_t limit) const
    {
        assert(end <= size_);
        if (end == 0 || limit < 1)
            return none;
        assert(searching_);
        auto const key = static_cast<std::uint32_t>(limit - 1);
        // Up: at each level, the entries of the block that the end cuts;
        // the blocks before it are searched one level higher, through
        // their least keys.
        for (std::size_t k = 0; k < level_.size() && end > 0; ++k) {
            std::size_t const start = (end - 1) / fan * fan;
            if (std::size_t found = last_at_most(level_[k], start, end, key); found != none) {
                // Down: the last entry of each block that matches.
                while (k-- > 0)
                    found = last_at_most(level_[k], found * fan, found * fan + fan, key);
                return found;
            }
            end = start / fan;
        }
        return none;
    }

private:
    static constexpr std::size_t fan = 16;
    static constexpr std::uint32_t largest = std::numeric_limits<std::uint32_t>::max();

    static std::size_t whole_blocks(std::size_t size) { return std::max<std::size_t>(1, (size + fan - 1) / fan) * fan; }

    static std::uint32_t block_least(std::vector<std::uint32_t> const& keys, std::size_t b)
    {
        std::uint32_t least = largest;
        for (std::size_t i = b * fan; i < b * fan + fan; ++i)
            least = std::min(least, keys[i]);
        return least;
    }

    // The last i in [from, to) with keys[i] <= key, or `none`.
    static std::size_t last_at_most(std::vector<std::uint32_t> const& keys, std::size_t from, std::size_t to,
                                    std::uint32_t key)
    {
        for (std::size_t i = to; i-- > from;)
            if (keys[i] <= key)
                return i;
        return none;
    }

    [[maybe_unused]] std::size_t size_;  // for the asserts of the contract
    std::vector<std::vector<std::uint32_t>> level_;
    bool searching_ = true;
};
