#pragma once

#include "table/process_table.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <vector>

// The positions of a table in cpusched's order, handed out in the order the
// textbook policies break ties in: by arrival, then by input index.  The
// table is in ascending arrival already, so only each group of equal
// arrivals is sorted, when it is reached.
// Invariant: group_[taken_, size) are the group's positions not yet handed
// out; positions from next_ on are in no group yet.
class Arrivals {
public:
    Arrivals(ProcessTable const& table, std::vector<std::int32_t> const& entered) : table_(table), entered_(entered)
    {
        load_group();
    }

    bool empty() const { return taken_ == group_.size(); }

    // The next arrival's time; there must be one.
    std::int64_t next_time() const
    {
        assert(!empty());
        return table_.AT[group_[taken_]];
    }

    // The next arrival's time, or the largest time when none is left.
    std::int64_t next_time_or_never() const { return empty() ? std::numeric_limits<std::int64_t>::max() : next_time(); }

    // The next arrival's position; there must be one.
    std::uint32_t next_position() const
    {
        assert(!empty());
        return group_[taken_];
    }

    // Hands `admit` the next arrival; there must be one.
    template <class Admit>
    void admit_one(Admit&& admit)
    {
        assert(!empty());
        admit(group_[taken_++]);
        if (empty())
            load_group();
    }

    // Hands `admit` every position that has arrived by `clock`, in order.
    template <class Admit>
    void admit_until(std::int64_t clock, Admit&& admit)
    {
        while (!empty() && next_time() <= clock) {
            admit(group_[taken_++]);
            if (empty())
                load_group();
        }
    }

private:
    void load_group()
    {
        group_.clear();
        taken_ = 0;
        std::size_t const start = next_;
        while (next_ < table_.size() && table_.AT[next_] == table_.AT[start])
            group_.push_back(static_cast<std::uint32_t>(next_++));
        std::sort(group_.begin(), group_.end(),
                  [&](std::uint32_t p, std::uint32_t q) { return entered_[p] < entered_[q]; });
    }

    ProcessTable const& table_;
    std::vector<std::int32_t> const& entered_;
    std::vector<std::uint32_t> group_;
    std::size_t taken_ = 0;
    std::size_t next_ = 0;
};
