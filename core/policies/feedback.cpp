// Feedback, as the textbooks have it: levels 0, 1, 2, ... without end,
// level i's quantum Q, or 2^i.  Arrivals join level 0, and the first
// process of the lowest level that has any runs a whole quantum, which no
// arrival cuts short.  When the quantum ends, after that moment's arrivals,
// it drops a level and joins that level's tail if any other process is
// ready, and otherwise keeps its level and runs another quantum.
//
// A process alone runs on through its quanta's ends up to the first at or
// after the next arrival, so the steps are the schedule's own stretches,
// at O(log L) each, L the levels that have processes waiting.

#include "policies/picking.hpp"
#include "policies/runs.hpp"
#include "structures/open_levels.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace {

class Feedback {
public:
    static constexpr bool preemptive = true;

    Feedback(ProcessTable const& table, textbook::CurrentBursts const& bursts, Policy const& policy)
        : bursts_(bursts), quantum_(policy.quanta.empty() ? 0 : policy.quanta.front()), left_(table.ET),
          level_(table.size(), 0), waiting_(table.size())
    {
    }

    // An arrival joins level 0; a return from I/O the level it left.
    void admit(std::uint32_t p)
    {
        if (bursts_.any())
            left_[p] = bursts_.length(p);
        join(level_[p], p);
    }

    bool empty() const { return waiting_.empty() && !returning_; }

    textbook::Picked pick(std::int64_t)
    {
        drops_ = 0;  // the turn's to set: a pick with nothing to run takes none, and drops nowhere
        if (returning_) {
            returning_ = false;
            if (waiting_.empty())
                return {picked_, left_[picked_]};  // alone: another quantum at its level
            join(++level_[picked_], picked_);
        }
        picked_ = waiting_.pop_first();
        return {picked_, left_[picked_]};
    }

    // Alone, it runs on through its quanta's ends, keeping its level; ahead
    // of the first waiting by more than a level, through its drops up to
    // that level.  Either way up to the first quantum end at or after the
    // next arrival, which then goes first.
    std::int64_t turn(std::int64_t start, std::int64_t next_arrival)
    {
        std::int64_t const level = level_[picked_], left = left_[picked_];
        std::int64_t const gap = std::max<std::int64_t>(next_arrival - start, 1);  // the turn reaches the arrival
        drops_ = 0;
        if (waiting_.empty()) {
            if (next_arrival == never)
                return left;
            std::int64_t const quantum = quantum_at(level), quanta = gap / quantum + (gap % quantum != 0);
            return quanta > left / quantum ? left : quanta * quantum;
        }
        // A quantum at each level below the first waiting's, up to the arrival.
        std::int64_t const quanta = std::max<std::int64_t>(first_level() - level, 1);
        std::int64_t units = 0, ran = 0;
        if (quantum_ > 0) {
            ran = std::min(quanta, gap / quantum_ + (gap % quantum_ != 0));
            units = ran > left / quantum_ ? left : ran * quantum_;
        } else {
            // 2^i: a few dozen levels take it past any time left.
            for (; ran < quanta && units < left && units < gap; ++ran)
                units += quantum_at(level + ran);
            units = std::min(units, left);
        }
        drops_ = ran - 1;
        return units;
    }

    // With a quantum of 1 and one other ready at the pick's level or the
    // next, every unit ends with a drop and hands the processor over.
    std::optional<textbook::Alternation> alternation(std::int64_t start, std::int64_t next_arrival)
    {
        if (quantum_ != 1 || waiting_.size() != 1)
            return std::nullopt;
        std::uint32_t const other = waiting_.first();
        std::int64_t const level = level_[picked_];
        if (first_level() != level && first_level() != level + 1)
            return std::nullopt;
        auto turns = textbook::alternation_of(left_[picked_], other, left_[other], next_arrival - start, Why::dropped);
        if (turns)
            pair_ = Pair{start, turns->units, level, first_level()};
        return turns;
    }

    // Each process's level (from 0) and quantum there at t, once the run
    // has stopped past t (textbook::UntilPast); a quantum is never cut
    // short, so a waiting process has used none of it.  Within an
    // alternation, the one waiting at t has dropped a level for each of
    // its units before t.
    std::vector<Standing> standings(std::int64_t t) const
    {
        std::vector<Standing> all;
        for (std::size_t p = 0; p < level_.size(); ++p)
            all.push_back({level_[p], quantum_at(level_[p]), 0});
        if (pair_ && pair_->start <= t && t < pair_->start + pair_->units) {
            std::int64_t const done = t - pair_->start;  // units before t, the pick's first
            std::int64_t const level = done % 2 == 0 ? pair_->other_level + done / 2 : pair_->level + (done + 1) / 2;
            all[done % 2 == 0 ? other_ : picked_first_] = {level, quantum_at(level), 0};
        }
        return all;
    }

    // A quantum ends a turn only with another ready, which drops it.
    static Why yielded() { return Why::dropped; }

    std::optional<std::uint32_t> alternated(std::int64_t units)
    {
        std::uint32_t const p = picked_, q = waiting_.pop_first();
        picked_first_ = p;
        other_ = q;
        level_[p] += (units + 1) / 2;  // a drop after each of its units
        level_[q] += units / 2;
        auto const [last, other] = textbook::alternated_pair(left_, p, q, units);
        --level_[last];  // its last drop is settled as any turn's end
        join(level_[other], other);
        if (left_[last] == 0)
            return last;
        picked_ = last;
        returning_ = true;
        return std::nullopt;
    }

    // The quanta it ran through, before the last, each dropped it a level
    // (the last's end is settled at the next pick); one that goes away for
    // I/O leaves at the level it has then, and a burst ended short of the
    // turn's last quantum ends no quantum after it.
    void ran(std::int64_t units)
    {
        left_[picked_] -= static_cast<std::int32_t>(units);
        returning_ = left_[picked_] > 0;
        std::int64_t drops = drops_;
        if (!returning_ && drops > 0) {
            std::int64_t const level = level_[picked_];
            if (quantum_ > 0) {
                drops = std::min(drops, (units - 1) / quantum_);
            } else {
                std::int64_t ended = 0, through = 0;  // quanta that end before the last unit
                while (ended < drops && through + quantum_at(level + ended) < units)
                    through += quantum_at(level + ended++);
                drops = ended;
            }
        }
        level_[picked_] += drops;
    }

private:
    static constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

    void join(std::int64_t level, std::uint32_t p) { waiting_.push_back(level, p); }

    std::int64_t first_level() const { return waiting_.top(); }

    std::int64_t quantum_at(std::int64_t level) const
    {
        if (quantum_ > 0)
            return quantum_;
        return std::int64_t{1} << std::min<std::int64_t>(level, 62);
    }

    textbook::CurrentBursts const& bursts_;
    std::int64_t quantum_;  // 0: 2^i at level i
    std::vector<std::int32_t> left_;
    std::vector<std::int64_t> level_;
    OpenLevels waiting_;        // by level, then in the order they joined it
    std::uint32_t picked_ = 0;  // the process picked last
    std::int64_t drops_ = 0;    // the levels it drops in its turn, before its last quantum's end
    bool returning_ = false;    // it ran a quantum and is unfinished, its place yet to be settled
    // The last alternation: where it began, how long, the levels the pick
    // (picked_first_) and the other (other_) had then.
    struct Pair {
        std::int64_t start, units, level, other_level;
    };
    std::optional<Pair> pair_;
    std::uint32_t picked_first_ = 0, other_ = 0;
};

}  // namespace

void run_feedback(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy,
                  RecordedSteps& steps)
{
    textbook::CurrentBursts bursts(table, entered);
    Feedback ready(table, bursts, policy);
    textbook::run_by_picking(table, entered, ready, bursts, policy.switch_cost.value_or(0), steps);
}

std::vector<Standing> feedback_standings(Trace const& trace, Policy const& policy, std::int64_t t)
{
    return textbook::standings_at<Feedback>(trace, policy, t);
}
