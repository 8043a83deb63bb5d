/*
 * Round robin's schedule is kept as pieces: runs, idles and switches, plus pieces of whole turns
 * that stand for many quanta at once. RoundsRecorder takes them in time order and joins each run,
 * switch or idle to the one before it when they are the same. It also links every process that
 * enters the queue into one list of places and logs the joins and leaves. RoundsView takes the
 * recorder over and numbers the places along that list, so that OrderHistory can give the queue as
 * it stood at any moment. Queries find a piece by binary search over its start, find the turn
 * within whole turns by division, and find the turn's process by its rank in that history; a
 * Cursor keeps the piece and turn so that next() and previous() need no search.
 */
#include "schedule/rounds_view.hpp"

#include <algorithm>
#include <cassert>
#include <utility>

RoundsRecorder::RoundsRecorder(std::size_t processes, std::int64_t quantum, std::int64_t switch_cost)
    : quantum_(quantum), switch_cost_(switch_cost), before_(processes, none), after_(processes, none)
{
    // `none` marks an empty link, so no position may equal it.
    assert(quantum >= 1 && switch_cost >= 0 && processes < none);
}

void RoundsRecorder::joined(std::uint32_t p, std::uint32_t before)
{
    joins_.push_back(p);
    // prior is the place in front of `before`, or the list's last place when `before` is none.
    // Example: with the list A,B, joined(C,B) gives prior=A and rewires the list to A,C,B.
    std::uint32_t const prior = before == none ? last_place_ : before_[before];
    before_[p] = prior;
    after_[p] = before;
    (prior == none ? first_place_ : after_[prior]) = p;
    (before == none ? last_place_ : before_[before]) = p;
}

void RoundsRecorder::add(Piece kind, std::int64_t start, std::int64_t end, std::uint32_t who)
{
    // Pieces must touch: each starts where the one before ended.
    assert(start == end_ && start < end);
    end_ = end;
    // Each whole-turns piece keeps its own entry in rounds_, so it never joins another piece;
    // every idle has who 0, so idles always join.
    if (kind != Piece::rounds && !kinds_.empty() && kinds_.back() == kind && who_.back() == who)
        return;  // goes on with the piece before
    starts_.push_back(start);
    kinds_.push_back(kind);
    who_.push_back(who);
}

void RoundsRecorder::step(Step::Kind kind, std::int64_t start, std::int64_t end, std::uint32_t p)
{
    assert(kind != Step::Kind::alternate);
    if (kind == Step::Kind::run && !kinds_.empty() && kinds_.back() == Piece::rounds && rounds_.back().last == p) {
        // A run that goes on from the last whole turn (its process left
        // alone in the queue): that turn becomes pieces of its own.
        std::int64_t const turn = quantum_ + switch_cost_, from = end_ - turn;
        // from is where the last whole turn began. If that was the piece's only turn, the piece
        // goes entirely; otherwise end_ moving back to from shortens it by one turn.
        if (from == starts_.back()) {
            starts_.pop_back();
            kinds_.pop_back();
            who_.pop_back();
            rounds_.pop_back();
        }
        end_ = from;
        if (switch_cost_ > 0)
            add(Piece::switching, from, from + switch_cost_, p);
        // This run ends at `start`, so the add() just below joins the new run onto it, making one
        // maximal run.
        add(Piece::run, from + switch_cost_, start, p);
    }
    // Idle pieces are given who 0 so that consecutive idles join.
    add(kind == Step::Kind::run         ? Piece::run
        : kind == Step::Kind::switching ? Piece::switching
                                        : Piece::idle,
        start, end, kind == Step::Kind::idle ? 0 : p);
}

void RoundsRecorder::rounds(std::int64_t start, std::int64_t turns, std::uint32_t first, std::uint32_t rank,
                            std::uint32_t last)
{
    // There must be at least two queue members, since joins minus leaves is the queue's size, and
    // rank must fall within them.
    assert(turns >= 1 && joins_.size() - leaves_.size() >= 2 && rank < joins_.size() - leaves_.size());
    // Its first turn goes on from no run before it: it starts with a
    // switch, or follows another process.
    assert(switch_cost_ > 0 || kinds_.empty() || (kinds_.back() == Piece::run && who_.back() != first) ||
           (kinds_.back() == Piece::rounds && rounds_.back().last != first) || kinds_.back() == Piece::idle);
    // The joins and leaves counted so far fix the queue's moment, so the turns' members can be
    // recalled later.
    add(Piece::rounds, start, start + turns * (quantum_ + switch_cost_), static_cast<std::uint32_t>(rounds_.size()));
    rounds_.push_back(
        {first, last, rank, static_cast<std::uint32_t>(joins_.size()), static_cast<std::uint32_t>(leaves_.size())});
}

void RoundsRecorder::turn(std::int64_t start, std::int64_t cost, std::int64_t end, std::uint32_t p)
{
    if (cost > 0)
        step(Step::Kind::switching, start, start + cost, p);
    // Going through step() lets a run that continues the last whole turns split that turn off
    // first.
    step(Step::Kind::run, start + cost, end, p);
}

RoundsView::Places RoundsView::places_of(RoundsRecorder& told)
{
    Places places;
    std::vector<std::uint32_t> place(told.after_.size());
    // Places are numbered along the list, from first_place_ onwards.
    for (std::uint32_t p = told.first_place_; p != RoundsRecorder::none; p = told.after_[p]) {
        place[p] = static_cast<std::uint32_t>(places.process_at.size());
        places.process_at.push_back(p);
    }
    // The joins and leaves by place, in the recorder's own memory.
    for (auto* processes : {&told.joins_, &told.leaves_})
        for (auto& p : *processes)
            p = place[p];
    // The recorder is given up to the view, so its join and leave logs can be overwritten with
    // places.
    places.history = OrderHistory(static_cast<std::uint32_t>(places.process_at.size()), told.joins_, told.leaves_);
#ifndef NDEBUG
    for (auto const& r : told.rounds_)
        assert(r.rank == places.history.count_below(r.joined, r.left, place[r.first]));
#endif
    return places;
}

// Both arguments are evaluated before the delegated body moves told's pieces out, so places_of()
// sees told whole.
RoundsView::RoundsView(RoundsRecorder told) : RoundsView(told, places_of(told)) {}

RoundsView::RoundsView(RoundsRecorder& told, Places places)
    : quantum_(told.quantum_), switch_cost_(told.switch_cost_), turn_(told.quantum_ + told.switch_cost_),
      starts_(std::move(told.starts_)), kinds_(std::move(told.kinds_)), who_(std::move(told.who_)),
      rounds_(std::move(told.rounds_)), process_at_(std::move(places.process_at)), queue_(std::move(places.history))
{
    // With end_ appended, starts_[k + 1] is the end of every piece k, the last one included.
    starts_.push_back(told.end_);
    starts_.shrink_to_fit();  // no room left to grow in: the view is kept as long as it is drawn
    kinds_.shrink_to_fit();
    who_.shrink_to_fit();
    rounds_.shrink_to_fit();
    std::size_t const n = kinds_.size();
    assert(n < (std::size_t{1} << 32));
    busy_before_.reserve(n + 1);
    busy_before_.push_back(0);
    for (std::size_t k = 0; k < n; ++k) {
        std::int64_t const length = starts_[k + 1] - starts_[k];
        assert(kinds_[k] != Piece::rounds || length % turn_ == 0);
        // A run counts its length, whole turns count Q a turn, and idles and switches count
        // nothing. Example: with Q=3 and C=1, 8 units of whole turns are 2 turns and 6 busy units.
        busy_before_.push_back(busy_before_.back() + (kinds_[k] == Piece::run      ? length
                                                      : kinds_[k] == Piece::rounds ? length / turn_ * quantum_
                                                                                   : 0));
    }
    longest_ = LongestTree(n, [this](std::size_t k) { return stretch(k).length; });
}

std::vector<ChartItem> RoundsView::view(std::int64_t t0, std::int64_t t1, std::uint32_t pixels) const
{
    return chart_columns(*this, Cursor{0, 0, {}}, t0, t1, pixels);
}

std::optional<Step> RoundsView::at(std::int64_t t) const
{
    // This also covers an empty schedule, where end() is 0.
    if (t < 0 || t >= end())
        return std::nullopt;
    return holder(t, Cursor{0, 0, {}}).step;
}

RoundsView::Cursor RoundsView::holder(std::int64_t t, Cursor const& from) const
{
    assert(0 <= t && t < end() && starts_[from.piece] <= t);
    // The search stops before the end sentinel; the last start not past t is the piece that holds
    // t.
    auto const found = std::upper_bound(starts_.begin() + from.piece + 1, starts_.end() - 1, t);
    return in_piece(static_cast<std::uint32_t>(found - starts_.begin() - 1), t);
}

RoundsView::Cursor RoundsView::in_piece(std::uint32_t k, std::int64_t t) const
{
    std::int64_t const start = starts_[k];
    assert(start <= t && t < starts_[k + 1]);
    switch (kinds_[k]) {
    case Piece::run:
        return {k, 0, {Step::Kind::run, start, starts_[k + 1], who_[k]}};
    case Piece::idle:
        return {k, 0, {Step::Kind::idle, start, starts_[k + 1]}};
    case Piece::switching:
        return {k, 0, {Step::Kind::switching, start, starts_[k + 1], who_[k]}};
    case Piece::rounds:
        break;
    }
    // Each turn opens with its C units of switching. Example: with Q=3, C=1, start=10 and t=17,
    // turn=1 and from=14; t-from is 3, so the step is the run from 15 to 18.
    std::int64_t const turn = (t - start) / turn_, from = start + turn * turn_;
    std::uint32_t const p = member(k, turn);
    if (t - from < switch_cost_)
        return {k, turn, {Step::Kind::switching, from, from + switch_cost_, p}};
    return {k, turn, {Step::Kind::run, from + switch_cost_, from + turn_, p}};
}

std::uint32_t RoundsView::member(std::uint32_t k, std::int64_t turn) const
{
    auto const& r = rounds_[who_[k]];
    if (turn == 0)
        return r.first;
    std::uint32_t const members = r.joined - r.left;
    // Turn i falls to the member i places on from first's rank, wrapping round the queue. Taking
    // turn modulo members first keeps the sum small.
    auto const rank = static_cast<std::uint32_t>((r.rank + static_cast<std::uint64_t>(turn) % members) % members);
    return process_at_[queue_.kth(r.joined, r.left, rank)];
}

RoundsView::Cursor RoundsView::next(Cursor const& c) const
{
    std::int64_t const t = c.step.end;
    // The next step begins at c's end, in c's piece or the next one.
    return in_piece(t < starts_[c.piece + 1] ? c.piece : c.piece + 1, t);
}

RoundsView::Cursor RoundsView::previous(Cursor const& c) const
{
    std::int64_t const t = c.step.start - 1;
    return in_piece(t >= starts_[c.piece] ? c.piece : c.piece - 1, t);
}

std::int64_t RoundsView::busy_before(std::int64_t t, Cursor const& c) const
{
    assert(c.step.start <= t && t <= c.step.end);
    std::size_t const k = c.piece;
    std::int64_t const into = t - starts_[k];
    switch (kinds_[k]) {
    case Piece::run:
        return busy_before_[k] + into;
    case Piece::rounds:
        // In whole turns, each full turn adds Q, and the turn under way adds only the time past
        // its switch. Example: with Q=3, C=1 and into=6, 3 + max(0, 2-1) = 4.
        return busy_before_[k] + into / turn_ * quantum_ + std::max<std::int64_t>(0, into % turn_ - switch_cost_);
    default:
        return busy_before_[k];
    }
}

Stretch RoundsView::stretch(std::size_t k) const
{
    switch (kinds_[k]) {
    case Piece::run:
        return {starts_[k + 1] - starts_[k], who_[k]};
    case Piece::rounds:
        // Every turn's run is Q long, so one stretch with the first member stands for them all.
        return {quantum_, rounds_[who_[k]].first};
    default:
        return {};
    }
}

Stretch RoundsView::longest_between(Cursor const& c, Cursor const& d) const
{
    assert(c < d);
    Stretch best;
    auto const consider = [&](Stretch s) {
        if (s.length > best.length)
            best = s;
    };
    // The rest of c's piece: its next run, when c is in whole turns.
    if (kinds_[c.piece] == Piece::rounds) {
        // u is the first turn whose run has not begun by c: c's own turn while c is its switch,
        // otherwise the next turn.
        std::int64_t const u = c.step.kind == Step::Kind::switching ? c.turn : c.turn + 1;
        if (d.piece == c.piece)
            return u < d.turn ? Stretch{quantum_, member(c.piece, u)} : Stretch{};
        if (u < (starts_[c.piece + 1] - starts_[c.piece]) / turn_)
            consider({quantum_, member(c.piece, u)});
    }
    assert(d.piece > c.piece);
    // The pieces between.
    if (c.piece + 1 < d.piece)
        consider(stretch(longest_.longest(c.piece + 1, d.piece, [this](std::size_t k) { return stretch(k).length; })));
    // d's piece before d: its first run, when d is past it.
    if (kinds_[d.piece] == Piece::rounds && d.turn >= 1)
        consider(stretch(d.piece));
    return best;
}
