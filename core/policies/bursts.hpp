#pragma once

// Processes that alternate CPU bursts with I/O bursts (ProcessTable::bursts),
// as the picking loop follows them.  A process's CPU burst that is not its
// last sends it away for the I/O burst after it, on a device of its own, and
// it joins the ready processes again when that ends, for its next CPU burst.
// Without bursts a process's one CPU burst is ET, joined at its arrival.

#include "policies/arrivals.hpp"
#include "schedule/steps.hpp"
#include "table/process_table.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

namespace textbook {

// Each position's current CPU burst: its length, and when it joined the
// ready processes (its arrival, for the first).  What one process's burst
// needs is kept in one record, so that following it touches one place.
// Invariant: with bursts, state_[p].next indexes p's I/O burst after its
// current CPU burst in table.bursts, `io` holds that burst when there is
// one, and `left` counts the CPU bursts after the current one.  Keeping
// `io` here lets a burst's end say when its process is back from the record
// alone, without waiting for the table's numbers to be read.
class CurrentBursts {
public:
    CurrentBursts(ProcessTable const& table, std::vector<std::int32_t> const& entered) : table_(table)
    {
        if (table.BS.empty())
            return;
        std::size_t const n = table.size();
        state_.resize(n);
        for (std::size_t p = 0; p < n; ++p) {
            auto const k = static_cast<std::size_t>(entered[p]);
            auto const left = static_cast<std::uint32_t>((table.BS[k + 1] - table.BS[k]) / 2);
            std::int32_t const io = left > 0 ? table.bursts[static_cast<std::size_t>(table.BS[k] + 1)] : 0;
            state_[p] = {table.AT[p], not_run, table.BS[k] + 1, table.ET[p], io, 0, left};
        }
    }

    bool any() const { return !state_.empty(); }

    // The length of p's current CPU burst: what the policies' keys are of.
    std::int32_t length(std::uint32_t p) const { return any() ? state_[p].length : table_.ET[p]; }
    // When p's current burst joined the ready processes.
    std::int64_t joined(std::uint32_t p) const { return any() ? state_[p].joined : table_.AT[p]; }

    // p's first unit of its current burst may begin at `time`, after any
    // switch to it.
    void runs(std::uint32_t p, std::int64_t time)
    {
        if (any() && state_[p].first_run == not_run)
            state_[p].first_run = time;
    }

    // p's current burst is reached for the first time at `time`: as
    // runs(), for a caller that knows it has not run yet.
    void reached(std::uint32_t p, std::int64_t time)
    {
        assert(any() && state_[p].first_run == not_run);
        state_[p].first_run = time;
    }

    // p's current burst may end soon: its record is fetched ahead of use.
    void prefetch(std::uint32_t p) const
    {
        assert(any());
        __builtin_prefetch(&state_[p]);
    }

    // Whether p's current burst has had its first run.
    bool has_run(std::uint32_t p) const { return any() && state_[p].first_run != not_run; }

    // Which of p's CPU bursts is its current one, from 0.
    std::uint32_t number(std::uint32_t p) const
    {
        assert(any());
        return state_[p].number;
    }

    // The run of p's current CPU burst, ending at `time`: with a first run
    // then if it never ran (a burst of 0).
    BurstRun run_of(std::uint32_t p, std::int64_t time) const
    {
        assert(any());
        auto const& s = state_[p];
        return {s.joined, s.first_run == not_run ? time : s.first_run, time};
    }

    // p's current CPU burst has ended at `time`: when p joins again, for its
    // next one, or nothing when it was its last.
    std::optional<std::int64_t> ended(std::uint32_t p, std::int64_t time)
    {
        if (!any() || state_[p].left == 0)
            return std::nullopt;
        auto& s = state_[p];
        auto const k = static_cast<std::size_t>(s.next);
        std::int64_t const back = time + s.io;
        std::int32_t const io = s.left > 1 ? table_.bursts[k + 2] : 0;
        s = {back, not_run, s.next + 2, table_.bursts[k + 1], io, s.number + 1, s.left - 1};
        return back;
    }

private:
    static constexpr std::int64_t not_run = std::numeric_limits<std::int64_t>::min();

    struct State {
        std::int64_t joined, first_run, next;  // first_run: of the current burst, or not_run
        std::int32_t length, io;
        std::uint32_t number, left;
    };

    ProcessTable const& table_;
    std::vector<State> state_;  // by position, with bursts
};

// The processes that join the ready processes, in the order the textbook
// policies break ties in: by the time they join, then by input index.
// Arrivals come from the table in arrival order; returns from I/O from a
// heap of those away.  Arrivals before 0 are admitted at 0, in the order of
// their arrival times, before any return.
class Joins {
public:
    Joins(ProcessTable const& table, std::vector<std::int32_t> const& entered)
        : arrivals_(table, entered), entered_(entered)
    {
    }

    bool empty() const { return arrivals_.empty() && away_.empty(); }

    // How many processes are away for I/O.
    std::uint32_t away_count() const { return static_cast<std::uint32_t>(away_.size()); }

    // The next join's time; there must be one.
    std::int64_t next_time() const
    {
        assert(!empty());
        if (away_.empty())
            return arrivals_.next_time();
        std::int64_t const back = std::get<0>(away_.front());
        return arrivals_.empty() ? back : std::min(back, arrivals_.next_time());
    }

    // The next join's time, or the largest time when none is left.
    std::int64_t next_time_or_never() const { return empty() ? std::numeric_limits<std::int64_t>::max() : next_time(); }

    // p is away for I/O until `back`.
    void away(std::uint32_t p, std::int64_t back)
    {
        away_.push_back({back, entered_[p], p});
        std::push_heap(away_.begin(), away_.end(), later);
    }

    // Hands `admit` every process that joins by `clock`, in order.
    template <class Admit>
    void admit_until(std::int64_t clock, Admit&& admit)
    {
        if (away_.empty()) {  // arrivals alone: no merging
            arrivals_.admit_until(clock, admit);
            return;
        }
        while (!empty() && next_time() <= clock) {
            bool const returns = !away_.empty() && (arrivals_.empty() || returns_first());
            if (!returns) {
                arrivals_.admit_one(admit);
                continue;
            }
            std::pop_heap(away_.begin(), away_.end(), later);
            std::uint32_t const p = std::get<2>(away_.back());
            away_.pop_back();
            admit(p);
        }
    }

private:
    using Away = std::tuple<std::int64_t, std::int32_t, std::uint32_t>;  // back, input index, position
    static bool later(Away const& a, Away const& b) { return a > b; }

    // Whether the first return goes before the next arrival: by time, then
    // input index.
    bool returns_first() const
    {
        auto const& [back, index, p] = away_.front();
        std::uint32_t const next = arrivals_.next_position();
        return std::pair{back, index} < std::pair{arrivals_.next_time(), entered_[next]};
    }

    Arrivals arrivals_;
    std::vector<std::int32_t> const& entered_;
    std::vector<Away> away_;  // a heap, the first return at the front
};

}  // namespace textbook
