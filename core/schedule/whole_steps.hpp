#pragma once

#include "schedule/steps.hpp"

#include <cassert>
#include <cstdint>

// Joins the steps a schedule tells, however it cuts them, into whole steps
// for `Next`, as they come:
// - a run is a maximal stretch of one process;
// - an alternation is three or more one-unit stretches of two processes in
//   turn (p, q, p, ...), as long as the turns go on; it may end on either;
// - idle stretches in a row with the same numbers waiting and away are one;
// - a switch is a step of its own, and ends whatever was before it.
// So no two neighbouring steps could be told as one, and no three one-unit
// runs in a row go p, q, p.  A whole step keeps why its first unit began,
// and a whole alternation why its later units did, where one reason holds
// for each process's.  Where two alternations share a unit
// (0 1 0 2 0 2), the first takes it.  Every step is handed on unchanged in
// time; the units it covers are those the schedule told.
//
// Held back, in time order: a pending idle step; or else the closed
// one-unit stretches that may still turn into an alternation (`group_`),
// then the last stretch, which may still grow (`open_`).
// Invariants: idle_ held only when group_ and open_ are empty; group_
// alternates a, b from its start, with no two neighbouring units of one
// process; open_ never continues the unit before it with the same process.
template <StepListener Next>
class WholeSteps {
public:
    explicit WholeSteps(Next& next) : next_(next) {}
    WholeSteps(WholeSteps const&) = delete;
    WholeSteps& operator=(WholeSteps const&) = delete;

    void step(Step const& s)
    {
        assert(s.start == end_ && s.start < s.end);  // the contract: in time order, no gaps
        end_ = s.end;
        switch (s.kind) {
        case Step::Kind::idle:
            close_open();
            close_group();
            if (idle_held_ && idle_.waiting == s.waiting && idle_.away() == s.away()) {
                idle_.end = s.end;
            } else {
                hand_on_idle();
                idle_ = s;
                idle_held_ = true;
            }
            break;
        case Step::Kind::run:
            hand_on_idle();
            add_stretch(s.p, s.start, s.end - s.start, s.why);
            break;
        case Step::Kind::switching:
            close_open();
            close_group();
            hand_on_idle();
            next_.step(s);
            break;
        case Step::Kind::alternate: {
            assert(s.p != s.q && s.end - s.start >= 2);
            hand_on_idle();
            std::int64_t const units = s.end - s.start;
            add_stretch(s.p, s.start, 1, s.why);  // may go on from the stretch before
            close_open();
            // The middle units are closed by their neighbours; the last may grow.
            add_units(s.q, s.p, s.start + 1, units - 2, s.q_why, s.p_why);
            bool const p_last = (units - 1) % 2 == 0;
            open_ = {p_last ? s.p : s.q, s.end - 1, 1, p_last ? s.p_why : s.q_why};
            open_held_ = true;
            break;
        }
        }
    }

    // A CPU burst's run is no step: it goes straight on, to a `Next` that
    // hears them.
    void burst(std::uint32_t p, std::uint32_t k, BurstRun const& run)
    {
        if constexpr (HearsBursts<Next>)
            next_.burst(p, k, run);
    }

    // The schedule goes on as long as `Next` listens.
    bool go_on() const { return next_.go_on(); }

    // Hands on what is held: the schedule has ended.
    void finish()
    {
        close_open();
        close_group();
        hand_on_idle();
    }

private:
    struct Stretch {
        std::uint32_t p;
        std::int64_t start, length;
        Why why;
    };

    void add_stretch(std::uint32_t p, std::int64_t start, std::int64_t length, Why why)
    {
        if (open_held_ && open_.p == p) {
            open_.length += length;
            return;
        }
        close_open();
        open_ = {p, start, length, why};
        open_held_ = true;
    }

    void close_open()
    {
        if (!open_held_)
            return;
        open_held_ = false;
        if (open_.length == 1) {
            add_unit(open_.p, open_.start, open_.why);
        } else {
            close_group();
            next_.step({Step::Kind::run, open_.start, open_.start + open_.length, open_.p, 0, 0, open_.why});
        }
    }

    // One closed one-unit stretch of x at `at`, begun for `why`, right
    // after the group.
    void add_unit(std::uint32_t x, std::int64_t at, Why why)
    {
        if (group_.units == 0) {
            group_ = {x, 0, at, 1, why, Why::goes_on, Why::goes_on};
        } else if (group_.units == 1) {
            group_.b = x;
            group_.units = 2;
            group_.b_why = why;
        } else if (x == (group_.units % 2 == 0 ? group_.a : group_.b)) {
            // The turns go on: one reason for all of a process's units, or
            // none.  A unit after the other's end (finished) says so itself.
            Why& all = group_.units % 2 == 0 ? group_.a_then : group_.b_why;
            if (why != Why::finished)
                all = group_.units == 2 || all == why ? why : Why::goes_on;
            ++group_.units;
        } else if (group_.units == 2) {
            // a, b, x with x != a: a stands alone; b, x may still begin turns.
            next_.step({Step::Kind::run, group_.start, group_.start + 1, group_.a, 0, 0, group_.a_why});
            group_ = {group_.b, x, group_.start + 1, 2, group_.b_why, why, Why::goes_on};
        } else {
            close_group();
            group_ = {x, 0, at, 1, why, Why::goes_on, Why::goes_on};
        }
    }

    // `count` closed one-unit stretches from `at`: x, y, x, ..., begun for
    // x_why and y_why.  After the first three the group holds at least two
    // units ending y, x (or x, y), so every later unit goes on with its
    // turns, and for a reason already told for its process.
    void add_units(std::uint32_t x, std::uint32_t y, std::int64_t at, std::int64_t count, Why x_why, Why y_why)
    {
        std::int64_t const one_by_one = count < 3 ? count : 3;
        for (std::int64_t i = 0; i < one_by_one; ++i)
            add_unit(i % 2 == 0 ? x : y, at + i, i % 2 == 0 ? x_why : y_why);
        group_.units += count - one_by_one;
    }

    void close_group()
    {
        auto const [a, b, start, units, a_why, b_why, a_then] = group_;
        group_.units = 0;
        if (units >= 3) {
            next_.step({Step::Kind::alternate, start, start + units, a, b, 0, a_why, b_why, a_then});
            return;
        }
        if (units >= 1)
            next_.step({Step::Kind::run, start, start + 1, a, 0, 0, a_why});
        if (units == 2)
            next_.step({Step::Kind::run, start + 1, start + 2, b, 0, 0, b_why});
    }

    void hand_on_idle()
    {
        if (idle_held_)
            next_.step(idle_);
        idle_held_ = false;
    }

    // Why a's first unit began; why each of b's did, and each of a's
    // after its first, where one reason holds for them all (else goes_on).
    struct Group {
        std::uint32_t a, b;
        std::int64_t start, units;
        Why a_why, b_why, a_then;
    };

    Next& next_;
    std::int64_t end_ = 0;  // where the last step told ended
    Step idle_{Step::Kind::idle, 0, 0};
    bool idle_held_ = false;
    Group group_{0, 0, 0, 0, Why::goes_on, Why::goes_on, Why::goes_on};
    Stretch open_{0, 0, 0, Why::goes_on};
    bool open_held_ = false;
};
