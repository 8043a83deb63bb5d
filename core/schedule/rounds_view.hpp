#pragma once

// Round robin's chart without a list of its steps: its counting
// (round_robin.cpp) tells its schedule as it finds it, in pieces, and the
// pieces answer what ChartView answers, item for item, at any size.

#include "schedule/chart_columns.hpp"
#include "schedule/steps.hpp"
#include "structures/order_history.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

// What round robin's counting tells, in time order from 0:
// - step(): a stretch of one run, idle or switching step, maybe a part of
//   one (what follows goes on with it when it can);
// - rounds(): whole turns round the ready queue as it stands, each a
//   switch of C (when C > 0) and a run of Q, of the members in queue order
//   from `first`, `rank` places from the queue's first (see below), with
//   `last` the member of the last turn: with two members or more, so that
//   no turn goes on from the one before;
// - turn(): a turn of its own, a switch of `cost` (when above 0) and a run;
// - joined() and left(): a process comes into the queue in front of
//   `before` (none: at the end of the order, below), and leaves it.
// The queue keeps its order: a process comes in at a place and leaves from
// it, so every process that was ever in it has one place in one order
// (the list below), and the queue at any moment is the processes of that
// order that were in it then (OrderHistory).
class RoundsRecorder {
public:
    static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
    static constexpr bool records = true;

    RoundsRecorder(std::size_t processes, std::int64_t quantum, std::int64_t switch_cost);

    void joined(std::uint32_t p, std::uint32_t before);
    void left(std::uint32_t p) { leaves_.push_back(p); }
    void step(Step::Kind kind, std::int64_t start, std::int64_t end, std::uint32_t p);
    void rounds(std::int64_t start, std::int64_t turns, std::uint32_t first, std::uint32_t rank, std::uint32_t last);
    void turn(std::int64_t start, std::int64_t cost, std::int64_t end, std::uint32_t p);

private:
    friend class RoundsView;

    enum class Piece : std::uint8_t { run, idle, switching, rounds };
    struct Rounds {
        std::uint32_t first, last;
        std::uint32_t rank;          // first's place in the queue from its lowest
        std::uint32_t joined, left;  // the queue's moment: joins and leaves before
    };

    void add(Piece kind, std::int64_t start, std::int64_t end, std::uint32_t who);

    std::int64_t quantum_, switch_cost_;
    // The pieces in time order, each until the next starts or end_.
    std::vector<std::int64_t> starts_;
    std::vector<Piece> kinds_;
    std::vector<std::uint32_t> who_;  // run, switching: the process; rounds: its index in rounds_
    std::vector<Rounds> rounds_;
    std::int64_t end_ = 0;
    // The order of places: a list through every process that came in.
    std::vector<std::uint32_t> before_, after_;
    std::uint32_t first_place_ = none, last_place_ = none;
    std::vector<std::uint32_t> joins_, leaves_;  // processes, in the order they came in and left
};

// The counting's pieces, held for drawing: view() cuts them into items as
// chart_columns.hpp says, and at() gives the step holding a time, as
// ChartView's do for the listed steps (an alternation of ChartView's is
// here its one-unit runs, which draw the same).
//
// Memory: 29 bytes a piece, and 20 more for a piece of whole turns; 4
// bytes a process and 4 log2(n) bits for the queue's history (about 2.8
// million pieces and 120 MB in all for rr:1 over a million processes).  A
// piece's step is found by a search over the pieces, and within whole
// turns by arithmetic and O(log n) for whose turn it is: view() takes
// O((1 + items) log n).
//
// Invariant: busy_before_[k] is the units run before piece k; longest_ is
// over the pieces' stretches (a run's length, Q for whole turns, else 0);
// a piece of whole turns lasts a whole number of them.
class RoundsView {
public:
    explicit RoundsView(RoundsRecorder told);

    std::int64_t end() const { return starts_.back(); }
    std::size_t pieces() const { return kinds_.size(); }

    std::vector<ChartItem> view(std::int64_t t0, std::int64_t t1, std::uint32_t pixels) const;
    std::optional<Step> at(std::int64_t t) const;

    // The steps as chart_columns() reads them: a cursor is a step with the
    // piece and the turn it is in.
    struct Cursor {
        std::uint32_t piece;
        std::int64_t turn;
        Step step;

        friend bool operator<(Cursor const& c, Cursor const& d) { return c.step.start < d.step.start; }
    };
    Cursor holder(std::int64_t t, Cursor const& from) const;
    Step const& step(Cursor const& c) const { return c.step; }
    Cursor next(Cursor const& c) const;
    Cursor previous(Cursor const& c) const;
    std::int64_t busy_before(std::int64_t t, Cursor const& c) const;
    Stretch longest_between(Cursor const& c, Cursor const& d) const;

private:
    using Piece = RoundsRecorder::Piece;

    // The step of piece k holding t.
    Cursor in_piece(std::uint32_t k, std::int64_t t) const;
    // The process whose turn is `turn` of the whole turns of piece k.
    std::uint32_t member(std::uint32_t k, std::int64_t turn) const;
    Stretch stretch(std::size_t k) const;

    // The processes by their places in the queue's order, and the queue's
    // history by place.
    struct Places {
        std::vector<std::uint32_t> process_at;
        OrderHistory history;
    };
    static Places places_of(RoundsRecorder& told);
    RoundsView(RoundsRecorder& told, Places places);

    std::int64_t quantum_, switch_cost_, turn_;
    std::vector<std::int64_t> starts_;  // and where the last piece ends
    std::vector<Piece> kinds_;
    std::vector<std::uint32_t> who_;
    std::vector<RoundsRecorder::Rounds> rounds_;
    std::vector<std::int64_t> busy_before_;
    LongestTree longest_;
    std::vector<std::uint32_t> process_at_;  // the process at each place of the order
    OrderHistory queue_;
};
