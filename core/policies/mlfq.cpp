// Multilevel feedback queues: levels 1 to k, each first in first out, with
// an allotment of Qi units at level i.  Arrivals enter level 1 with a fresh
// allotment, and the first process of the highest level that has any runs.
// After each unit, one that has used its allotment (over all its runs at
// that level) drops a level, or stays at the bottom, with a fresh one, and
// joins that level's tail after that moment's arrivals; otherwise, if a
// process waits at a higher level, it goes back to the front of its own.
// With --boost S, at every m S, after the unit that ends then and that
// moment's arrivals, every process is at level 1 with a fresh allotment,
// the levels joined in order, top to bottom; the process running, or being
// switched to, counts as the front of its level, and yields at once if it
// is not then first (after its first unit, during a switch).
//
// The engine asks for a turn and is told what ran; a turn runs up to its
// allotment's end, its own end, the next arrival when a level above it may
// take over then, or the next boost, and a process alone runs on through
// its allotments' ends up to the next arrival or boost.  So the steps are
// the schedule's own stretches, at O(1) each beside the arrivals' order.

#include "policies/picking.hpp"
#include "policies/runs.hpp"
#include "structures/level_lists.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace {

class Levels {
public:
    static constexpr bool preemptive = true;

    Levels(ProcessTable const& table, textbook::CurrentBursts const& bursts, Policy const& policy)
        : bursts_(bursts), fresh_returns_(policy.entry->name == "rr"), quanta_(policy.quanta),
          boost_(policy.boost.value_or(0)), left_(table.ET), level_(table.size(), 0), used_(table.size(), 0),
          epoch_(table.size(), 0), waiting_(table.size())
    {
        assert(!quanta_.empty());
    }

    // An arrival enters level 1 with a fresh allotment; a return from I/O
    // the level it left, with what it used there, unless a boost has come
    // since it was placed (or this is round robin, which gives a return a
    // whole quantum).
    void admit(std::uint32_t p)
    {
        std::int64_t const epoch = epoch_before(std::max<std::int64_t>(bursts_.joined(p), 0));
        bring_to(epoch);
        if (bursts_.any())
            left_[p] = bursts_.length(p);
        if (epoch_[p] < epoch || fresh_returns_)
            place(p, epoch, 0, 0);
        waiting_.push_back(level(p), p);
    }

    bool empty() const { return waiting_.empty() && !returning_; }

    textbook::Picked pick(std::int64_t clock)
    {
        // The boosts at or before the clock, and whether one is now: one
        // division a pick.
        std::int64_t const epoch = epoch_at(clock);
        bool const boost_now = boost_ > 0 && clock > 0 && epoch * boost_ == clock;
        bool const goes_on = settle(boost_now ? epoch - 1 : epoch, boost_now);
        bring_to(epoch);
        std::uint32_t const p = goes_on ? picked_ : waiting_.pop_first();
        if (epoch_[p] < epoch)
            place(p, epoch, 0, 0);  // boosted while it waited
        picked_ = p;
        picked_at_ = clock;
        picked_epoch_ = epoch;
        return {p, left_[p]};
    }

    std::int64_t turn(std::int64_t start, std::int64_t next_arrival)
    {
        std::uint32_t const p = picked_;
        std::int64_t const epoch = start == picked_at_ ? picked_epoch_ : epoch_at(start);
        if (epoch > picked_epoch_) {
            // Boosted while switched to: one unit, then it stands where the
            // last boost put it, the front of the level it then had (after
            // two boosts or more, the front of the top).
            boosted_ = Boosted{epoch - picked_epoch_ > 1 ? 0 : static_cast<std::size_t>(level_[p]), false};
            place(p, epoch, 0, 0);
            return 1;
        }
        turn_start_ = start;
        alone_ = waiting_.empty();
        if (alone_)  // through its allotments' ends and boosts up to the next arrival
            return std::min<std::int64_t>(left_[p], std::max<std::int64_t>(next_arrival - start, 1));
        std::int64_t units = std::min<std::int64_t>(left_[p], quanta_[level(p)] - used_[p]);
        if (level_[p] > 0)
            units = std::min(units, std::max<std::int64_t>(next_arrival - start, 1));
        return boost_ == 0 ? units : std::min(units, boost_after(epoch) - start);
    }

    // At the bottom level with an allotment of 1, and one other ready
    // there, every unit ends an allotment and hands the processor over,
    // up to the next arrival, or boost where there is a level for it to
    // bring them back to.
    std::optional<textbook::Alternation> alternation(std::int64_t start, std::int64_t next_arrival)
    {
        std::uint32_t const p = picked_;
        turn_start_ = start;
        if (boosted_ || waiting_.size() != 1 || level_[p] + 1 != levels() || quanta_.back() != 1)
            return std::nullopt;
        std::uint32_t const other = waiting_.first();
        if (static_cast<std::int64_t>(waiting_.top()) != level_[p])
            return std::nullopt;
        std::int64_t const next_boost = levels() > 1 ? next_boost_after(start) : never;
        return textbook::alternation_of(left_[p], other, left_[other], std::min(next_arrival, next_boost) - start,
                                        Why::quantum);  // the bottom level keeps them
    }

    std::optional<std::uint32_t> alternated(std::int64_t units)
    {
        std::uint32_t const p = picked_, q = waiting_.pop_first();
        pair_ = {turn_start_, turn_start_ + units, p, q};
        auto const [last, other] = textbook::alternated_pair(left_, p, q, units);
        std::int64_t const epoch = epoch_before(turn_start_ + units);
        bring_to(epoch);
        place(other, epoch, levels() - 1, 0);
        waiting_.push_back(bottom(), other);
        place(last, epoch, levels() - 1, 1);  // its allotment used, settled as any turn's end
        if (left_[last] == 0) {
            used_[last] = 0;  // gone through its burst: the bottom keeps it, with a fresh allotment
            return last;
        }
        picked_ = last;
        returning_ = true;
        return std::nullopt;
    }

    // Each process's level (from 1), allotment and allotment used at t,
    // once the run has stopped past t (textbook::UntilPast): one boosted
    // since it was placed is at the top with a fresh allotment, and one of
    // an alternation under way at t waits at the bottom with a fresh one
    // (each of its units uses a whole allotment of 1).
    std::vector<Standing> standings(std::int64_t t) const
    {
        std::vector<Standing> all;
        bool const paired = pair_.start <= t && t < pair_.end;
        for (std::size_t p = 0; p < level_.size(); ++p) {
            bool const boosted = epoch_[p] < epoch_at(t);
            bool const fresh = boosted || (paired && (p == pair_.p || p == pair_.q));
            std::int64_t const level = boosted ? 0 : level_[p];
            all.push_back({level + 1, quanta_[static_cast<std::size_t>(level)], fresh ? 0 : used_[p]});
        }
        return all;
    }

    // Why the process that ran before the pick gave way: its allotment was
    // used (it dropped a level, or stayed at the bottom: its quantum), a
    // boost came, or a level above it was waiting.
    Why yielded() const { return yielded_; }

    // What the pick used of its allotment, and where that leaves it.  One
    // through its burst stands nowhere, and leaves at the level its units
    // leave it: one that used its allotment up drops with the unit that
    // ends its burst.
    void ran(std::int64_t units)
    {
        std::uint32_t const p = picked_;
        left_[p] -= static_cast<std::int32_t>(units);
        bool const through = left_[p] == 0;
        returning_ = !through;
        if (through && !bursts_.any()) {
            boosted_.reset();  // finished: it stands nowhere
            return;
        }
        if (boosted_) {
            used_[p] = 1;
            if (through) {
                boosted_.reset();
                drop_if_used(p);
            }
            return;
        }
        // Through the ends of its allotments, and the boosts, that it ran
        // alone: a boost puts it back at the top with a fresh allotment.
        std::int64_t const end = turn_start_ + units;
        if (alone_ && boost_ > 0 && (end - 1) / boost_ > turn_start_ / boost_) {
            std::int64_t const boosted = (end - 1) / boost_ * boost_;
            place(p, epoch_before(end), 0, 0);
            units = end - boosted;
        }
        std::int64_t used = used_[p] + units;
        while (level_[p] + 1 < levels() && used > quanta_[level(p)]) {
            used -= quanta_[level(p)];
            ++level_[p];
        }
        if (used > quanta_[level(p)]) {
            used %= quanta_[level(p)];
            used = used == 0 ? quanta_[level(p)] : used;
        }
        used_[p] = used;
        if (through)
            drop_if_used(p);
    }

private:
    static constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

    std::int64_t levels() const { return static_cast<std::int64_t>(quanta_.size()); }

    // The first boost after `time`, or never.
    std::int64_t next_boost_after(std::int64_t time) const { return boost_ == 0 ? never : boost_after(time / boost_); }
    // The boost after the epoch-th, or never.
    std::int64_t boost_after(std::int64_t epoch) const
    {
        std::int64_t const last = epoch * boost_;
        return last > never - boost_ ? never : last + boost_;
    }
    std::size_t level(std::uint32_t p) const { return static_cast<std::size_t>(level_[p]); }

    // The boosts at or before `time`, after which a pick at `time` is made.
    std::int64_t epoch_at(std::int64_t time) const { return boost_ > 0 ? std::max<std::int64_t>(time, 0) / boost_ : 0; }
    // The boosts before `time`: a process placed at `time` is placed
    // before the boost at `time`, if there is one.
    std::int64_t epoch_before(std::int64_t time) const { return boost_ > 0 && time > 0 ? (time - 1) / boost_ : 0; }

    void place(std::uint32_t p, std::int64_t epoch, std::int64_t level, std::int64_t used)
    {
        epoch_[p] = epoch;
        level_[p] = level;
        used_[p] = used;
    }

    std::size_t bottom() const { return quanta_.size() - 1; }

    // p, gone through its burst, drops a level (or stays at the bottom)
    // with a fresh allotment if it has used its own up.
    void drop_if_used(std::uint32_t p)
    {
        if (used_[p] == quanta_[level(p)]) {
            level_[p] = std::min(level_[p] + 1, levels() - 1);
            used_[p] = 0;
        }
    }

    // The lists brought up to `epoch`: the boosts since they were last
    // applied put every level after the top one, in order.  A process
    // boosted while switched to at the front of a level below the top
    // stands there first, as that boost found it.
    void bring_to(std::int64_t epoch)
    {
        if (epoch <= lists_epoch_)
            return;
        if (boosted_ && boosted_->level > 0 && !boosted_->standing) {
            waiting_.push_front(boosted_->level, picked_);
            boosted_->standing = true;
        }
        waiting_.join_all_at_top();
        lists_epoch_ = epoch;
    }

    // The process that ran up to now, unfinished, either goes on (true) or
    // takes its place among the waiting; `epoch` is the boosts before now,
    // and `boost_now` whether one is now.
    bool settle(std::int64_t epoch, bool boost_now)
    {
        if (!returning_)
            return false;
        returning_ = false;
        std::uint32_t const p = picked_;
        bring_to(epoch);
        std::optional<Boosted> const boosted = boosted_;
        boosted_.reset();
        if (used_[p] == quanta_[level(p)]) {
            yielded_ = level_[p] + 1 < levels() ? Why::dropped : Why::quantum;
            if (boosted && boosted->standing)
                waiting_.remove(0, p);
            place(p, epoch, std::min(level_[p] + 1, levels() - 1), 0);
            waiting_.push_back(level(p), p);
            return false;
        }
        yielded_ = Why::boosted;
        if (boosted) {
            // Where the boost put it: first, or behind those it found.
            if (!boosted->standing)
                return true;
            if (waiting_.first() != p)
                return false;
            waiting_.pop_first();
            return true;
        }
        assert(epoch_[p] == epoch);
        if (!boost_now)
            yielded_ = Why::higher;
        if (level_[p] > 0 && !waiting_.empty() && static_cast<std::int64_t>(waiting_.top()) < level_[p]) {
            waiting_.push_front(level(p), p);
            return false;
        }
        return true;
    }

    textbook::CurrentBursts const& bursts_;
    bool const fresh_returns_;  // round robin: one level, a return with a fresh quantum
    std::vector<std::int32_t> const& quanta_;
    std::int64_t boost_;  // 0: none
    std::vector<std::int32_t> left_;
    // Each process's level and allotment used, as of its epoch (the boosts
    // before it was placed): the top and none once a boost has come since.
    // A boost is never written into them, nor into the lists until they
    // next meet a later moment (bring_to): a placing, or a pick.
    std::vector<std::int64_t> level_, used_, epoch_;
    LevelLists waiting_;             // the waiting, by level, each level in its order
    std::int64_t lists_epoch_ = 0;   // the boosts the lists have been brought past
    std::uint32_t picked_ = 0;       // the process picked last
    std::int64_t turn_start_ = 0;    // where its turn, or an alternation, began
    bool alone_ = false;             // no other was ready then
    std::int64_t picked_at_ = 0;     // when, before any switch to it
    std::int64_t picked_epoch_ = 0;  // the boosts up to then
    bool returning_ = false;         // it ran and is unfinished, its place yet to be settled
    // The pick, boosted during its switch to it: the level at whose front
    // the boost put it, and whether it stands in the lists there yet.
    struct Boosted {
        std::size_t level;
        bool standing;
    };
    std::optional<Boosted> boosted_;
    Why yielded_ = Why::goes_on;  // why it gave way, settled at the pick after it ran
    // The last alternation: from start to end, of p and q.
    struct Pair {
        std::int64_t start = -1, end = -1;
        std::uint32_t p = 0, q = 0;
    } pair_;
};

}  // namespace

void run_mlfq(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy, RecordedSteps& steps)
{
    textbook::CurrentBursts bursts(table, entered);
    Levels ready(table, bursts, policy);
    textbook::run_by_picking(table, entered, ready, bursts, policy.switch_cost.value_or(0), steps);
}

std::vector<Standing> mlfq_standings(Trace const& trace, Policy const& policy, std::int64_t t)
{
    return textbook::standings_at<Levels>(trace, policy, t);
}
