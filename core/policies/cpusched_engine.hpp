#pragma once

// The dispatcher's engine, with a listener for its steps: dispatch() runs
// it with one that listens to nothing, which compiles away.

#include "schedule/steps.hpp"
#include "structures/remaining_times.hpp"
#include "structures/unfinished.hpp"
#include "table/process_table.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>

// The dispatcher's rules, followed slice by slice, cost a table scan per
// slice.  This engine gives the same result in O((n + arrivals) log n)
// whatever the size of the times, from these facts (execution times are
// never negative, so the clock never moves backwards):
//
// 1. A process that has run has been waiting since a time at or before the
//    clock, and one that has not since its arrival; so "has arrived" is
//    "AT <= clock", which holds for exactly a prefix of the table.
// 2. The scan after a slice picks the last arrived position with
//    1 <= RT <= RT[0]: one search in a min-tree over the remainders.
//    Once position 0 has finished (RT[0] = 0), no position qualifies, and
//    the scan never changes the choice again.
// 3. WT telescopes: a process waits from its arrival to its finish except
//    while it runs, so WT = FT - AT - ET.  Only finish times are simulated.
// 4. Between one arrival or finish and the next, the choices after the
//    slices repeat one of two patterns, each advanced in one step up to
//    the slice before the next arrival or a final dispatch:
//    - the same process again and again (advance_repeating);
//    - position 0 and the last arrived in turn (advance_alternating).
//
// The steps it tells (steps.hpp) are cut where its choices fall: a run
// from one choice to the next, `alternate` for the rounds of fact 4 (an
// even number of units, position 0 first), `idle` where the clock jumps
// to the arrival of the position looked at.  WholeSteps joins them.
template <StepListener Steps>
class Dispatcher {
public:
    Dispatcher(ProcessTable& table, Steps& steps)
        : AT_(table.AT), FT_(table.FT), n_(table.size()), RT_(table.ET), unfinished_(n_), steps_(steps)
    {
        assert(std::is_sorted(AT_.begin(), AT_.end()));
        assert(std::none_of(table.ET.begin(), table.ET.end(), [](std::int32_t e) { return e < 0; }));
        assert(FT_.size() == n_);
        move_clock(0);
    }

    // Runs the table to its last finish, or until the steps' listener
    // stops listening.
    void run()
    {
        while (finished_ < n_ && steps_.go_on()) {
            if (AT_[cur_] > clock_)
                idle_until(AT_[cur_]);  // only a process that has not run yet
            if (RT_[cur_] <= 1) {
                run_to_end();  // the final dispatch
                continue;
            }
            std::size_t const ran = cur_;
            run_slices(ran, 1);
            bool const back_to_start = choose_next(ran);
            why_ = cur_ == ran ? Why::goes_on : back_to_start ? Why::first_again : Why::took_over;
            if (cur_ == ran || (!back_to_start && next_has_arrived(cur_)))
                advance_repeating();
            else if (back_to_start && cur_ == 0 && RT_[ran] < RT_[0])
                advance_alternating(ran);
        }
    }

private:
    // Positions fit 32 bits (process_table.hpp).
    static std::uint32_t position(std::size_t p) { return static_cast<std::uint32_t>(p); }

    void move_clock(std::int64_t to)
    {
        clock_ = to;
        while (arrived_ < n_ && AT_[arrived_] <= clock_)
            ++arrived_;
    }

    // Slices that end before the next arrival, which changes the choices.
    std::int64_t slices_before_arrival() const
    {
        return arrived_ < n_ ? std::int64_t{AT_[arrived_]} - 1 - clock_ : std::numeric_limits<std::int64_t>::max();
    }

    // Whether the position after p (round to 0) has arrived.
    bool next_has_arrived(std::size_t p) const { return (p + 1 == n_ ? 0 : p + 1) < arrived_; }

    void idle_until(std::int64_t to)
    {
        steps_.step({Step::Kind::idle, clock_, to, 0, 0, static_cast<std::uint32_t>(arrived_ - finished_), Why::idle});
        move_clock(to);
        why_ = Why::arrived;
    }

    // `count` slices of p, none of them its last.
    void run_slices(std::size_t p, std::int64_t count)
    {
        assert(count >= 1 && count < RT_[p]);
        steps_.step({Step::Kind::run, clock_, clock_ + count, position(p), 0, 0, why_});
        why_ = Why::goes_on;
        RT_.lower(p, RT_[p] - count);
        move_clock(clock_ + count);
    }

    // Runs cur for all it has left, which no choice comes between; then the
    // next unfinished position in table order is looked at.
    void run_to_end()
    {
        std::int64_t const left = RT_[cur_];
        if (left > 0) {
            steps_.step({Step::Kind::run, clock_, clock_ + left, position(cur_), 0, 0, why_});
            why_ = Why::finished;
        }
        move_clock(clock_ + left);
        FT_[cur_] = clock_;
        RT_.clear(cur_);
        if (cur_ == 0)
            RT_.stop_searching();  // fact 2: no scan matches any more
        unfinished_.finish(cur_);
        if (++finished_ < n_)
            cur_ = unfinished_.first_from(cur_ + 1);
    }

    // The choice after a slice of `ran` that left it unfinished: if the
    // position after it has not arrived, the first unfinished position
    // (the rules go back to position 0 and skip finished ones); otherwise
    // what the scan picks, or `ran` again when nothing qualifies.  Returns
    // whether it went back to the start.
    bool choose_next(std::size_t ran)
    {
        if (!next_has_arrived(ran)) {
            assert(ran + 1 == arrived_);  // fact 1: ran is the last arrived
            cur_ = unfinished_.first_from(0);
            return true;
        }
        if (std::size_t p = RT_.last_within(arrived_, RT_[0]); p != RemainingTimes::none)
            cur_ = p;
        return false;
    }

    // cur will be chosen again after each of its slices until the next
    // arrival: it is the process that just ran and was chosen again, or
    // the scan's pick with the position after it arrived.  Either way the
    // scan keeps picking it (nothing after it qualifies, its own remainder
    // only falls, and RT[0] falls only when it is position 0), and going
    // back to the start keeps landing on it.  So its slices run back to
    // back: through its final dispatch, if every slice before that ends
    // before the next arrival, or else up to the last slice that does.
    void advance_repeating()
    {
        std::int64_t const slack = slices_before_arrival();
        if (RT_[cur_] - 1 <= slack)
            run_to_end();
        else if (slack > 0)
            run_slices(cur_, slack);
    }

    // Back at position 0 after a slice of `ran`, the last arrived, which
    // has less left than position 0.  A round is one slice of each: after
    // position 0's slice the scan picks `ran` (the last arrived, and its
    // remainder is still at most RT[0]), and after the slice of `ran` the
    // position after it has still not arrived, so back to position 0.
    // rounds = min(RT[ran] - 1, slack / 2): `ran` keeps at least one unit,
    // so neither reaches its final dispatch (RT[0] > RT[ran] holds
    // throughout), and the 2 * rounds slices end before the next arrival.
    void advance_alternating(std::size_t ran)
    {
        assert(cur_ == 0 && ran + 1 == arrived_ && RT_[ran] < RT_[0]);
        std::int64_t const rounds = std::min(RT_[ran] - 1, slices_before_arrival() / 2);
        if (rounds <= 0)
            return;
        steps_.step({Step::Kind::alternate, clock_, clock_ + 2 * rounds, 0, position(ran), 0, why_, Why::took_over,
                     Why::first_again});
        why_ = Why::first_again;  // back from `ran` to position 0
        RT_.lower(ran, RT_[ran] - rounds);
        RT_.lower(0, RT_[0] - rounds);
        move_clock(clock_ + 2 * rounds);
    }

    std::vector<std::int32_t> const& AT_;
    Times& FT_;
    std::size_t const n_;
    RemainingTimes RT_;
    Unfinished unfinished_;
    Steps& steps_;
    std::int64_t clock_ = 0;
    std::size_t arrived_ = 0;  // positions [0, arrived_) have AT <= clock_
    std::size_t cur_ = 0;      // the position looked at
    std::size_t finished_ = 0;
    Why why_ = Why::arrived;  // why cur_ runs next, if it is not the process that ran last
};

// Fills FT, then WT (fact 3), telling `steps` what the processor does;
// when `steps` stops listening, the rows not reached mean nothing.
template <StepListener Steps>
void dispatch_with_steps(ProcessTable& table, Steps& steps)
{
    std::size_t const n = table.size();
    // Not cleared: a whole run writes every row.
    table.FT.resize(n);
    table.WT.resize(n);
    if (n == 0)
        return;
    Dispatcher<Steps>(table, steps).run();
    for (std::size_t p = 0; p < n; ++p)
        table.WT[p] = table.FT[p] - table.AT[p] - table.ET[p];
}
