// Round robin in its three forms: listed quantum by quantum (the feedback
// queues of one level), counted without its quanta, and charted from that
// counting.

#include "policies/runs.hpp"

#include "policies/arrivals.hpp"
#include "policies/bursts.hpp"
#include "schedule/rounds_view.hpp"
#include "schedule/step_recorder.hpp"
#include "structures/member_tree.hpp"
#include "structures/position_set.hpp"

#include <algorithm>
#include <cassert>
#include <limits>
#include <optional>
#include <vector>

// How round robin is counted without taking its quanta one by one.  The
// queue is a circle read from its head: a turn ends and its process goes
// to the tail, which is where the head was, so the circle stays as it is
// and only the head moves on; arrivals go in where the tail meets the head.
// While no process arrives, the head goes round and round: with k members
// and the least time left L, every member takes (L - 1) / Q whole quanta
// ("rounds") before anyone can end, and then the first member from the
// head with at most one quantum left ends in its next turn.  Every turn
// before that end is a whole quantum, so when it falls follows from the
// rounds and that member's place.  An arrival stops the rounds where the
// quantum under way at its time is: the members before that one have had
// one turn more, and the head has moved on by that many places.
//
// With bursts a member is a process's current CPU burst: its end sends the
// process away for I/O, and its return joins as an arrival does, stopping
// the rounds in the same way; so the ends are never drained in one sort.
// A member is reached once a burst, which sets that burst's first run.
//
// A member's time left is then its execution time less a quantum for each
// time the head passed it, which the circle (below) keeps as laps; so
// nothing is written when the head moves, and each event costs a few
// descents of a tree (member_tree.hpp).  Once nothing more arrives, the
// order of the ends follows from one sort (drain, below).  First runs are
// set as members are reached, each once (with bursts, a burst's as it is
// reached and its process's as the first burst that ran ends); runs are each process's quanta,
// ceil(ET / Q) (a sum over its CPU bursts, with bursts), less those that go
// on from its own last one, which happens only to a process alone in the
// queue and is counted where it happens.  Dispatches are the runs, less
// those of a process that comes back from I/O to the processor it left
// idle, with nothing in between (`rerun`).
//
// A switch of C comes before a turn when another process ran the last
// unit, and belongs to that turn: what arrives during it goes in behind
// the head, as during the quantum.  With k >= 2 members, every turn with
// time to run follows one by another process (a member with nothing left
// ends in no time, at its turn), so each takes its switch: a whole turn
// lasts T = Q + C and a last one C more than it runs, while the time left
// still goes down by Q a turn.  A member alone goes on with no switch, T =
// Q.  The turn whose switch is not that of its circle (the schedule's
// first run, or the first of a member left alone after another ran) is
// taken by itself, as the turn under way, and the rounds go on after it.
//
// For a chart (chart_round_robin), the same counting tells a recorder
// what it finds (rounds_view.hpp): the stretches it takes one by one, each
// stretch of whole turns round the circle as it stands, with the member of
// its first turn and that member's rank, and every process that joins or
// leaves the circle; a recorder that records nothing costs nothing.

namespace {

constexpr std::int64_t never = std::numeric_limits<std::int64_t>::min();  // first_run of a process yet to run

// The ready queue as a circle of members by rank, read from rank `head_`.
// Invariant: a member's time left is its key less Q times its turns, which
// are laps_ for every member and one more for those ranked before the
// head: the head has passed them in the lap under way.
class Circle {
public:
    struct Member {
        std::size_t rank;
        std::uint32_t p;
        std::int64_t rest;
    };

    Circle(std::size_t processes, std::int64_t quantum) : members_(processes), quantum_(quantum) {}

    std::size_t size() const { return members_.size(); }

    // The process a coming member goes in front of, in rank order: the
    // head's, or none at the first rank (it goes after the last).
    std::uint32_t joins_before() const { return head_ == 0 ? RoundsRecorder::none : at(0).p; }

    // The head's rank, from the first.
    std::size_t head_rank() const { return head_; }

    // The member `place` places from the head, with its time left.  The
    // head is asked for several times an event, so it is kept once found.
    Member at(std::size_t place) const
    {
        if (place != 0)
            return with_rest(members_.at(rank_of(place)));
        if (!head_member_)
            head_member_ = members_.at(head_);
        return with_rest(*head_member_);
    }

    // The place from the head of the member at `rank`.
    std::size_t place_of(std::size_t rank) const { return (rank + size() - head_) % size(); }

    // At most the least time left, and no more than a quantum less; at
    // the cost of no descent.  The circle is not empty.
    std::int64_t least_or_less() const { return members_.least() - quantum_ * (laps_ + 1); }

    // The least time left; the circle is not empty.
    std::int64_t least() const
    {
        auto const [passed, ahead] = members_.least_around(head_);
        return std::min(passed == MemberTree<>::none ? passed : passed - quantum_ * (laps_ + 1),
                        ahead == MemberTree<>::none ? ahead : ahead - quantum_ * laps_);
    }

    // A process comes in behind every member: just before the head, or
    // after the last rank when the head is at the first, so that members
    // coming in one after another are put in one after another.
    void join(std::uint32_t p, std::int64_t rest, bool has_run = false)
    {
        if (head_ == 0) {
            members_.insert(size(), p, rest + quantum_ * laps_, !has_run);
        } else {
            members_.insert(head_, p, rest + quantum_ * (laps_ + 1), !has_run);
            ++head_;
            if (head_member_)
                head_member_->rank = head_;
        }
    }

    // Calls visit(p, place, rest) for every member, from the head.
    template <class Visit>
    void for_each(Visit&& visit) const
    {
        auto const at_place = [&](std::uint32_t p, std::size_t rank, std::int64_t key) {
            visit(p, place_of(rank), with_rest({rank, p, key}).rest);
        };
        members_.for_each(head_, size(), at_place);
        members_.for_each(0, head_, at_place);
    }

    // Empties the circle, giving its memory back.
    void clear() { *this = Circle(0, quantum_); }

    // Every member has `rounds` turns.
    void go_round(std::int64_t rounds) { laps_ += rounds; }

    // The `places` members from the head have a turn each; fewer than all.
    void move_on(std::size_t places)
    {
        assert(places < size() || places == 1);
        if (places > 0)
            head_member_.reset();
        head_ += places;
        if (head_ >= size()) {
            head_ -= size();
            ++laps_;
        }
    }

    // Takes out the member at the head; the next one becomes the head.
    std::uint32_t finish_head()
    {
        std::uint32_t const p = members_.erase(head_).p;
        head_member_.reset();
        if (head_ == size()) {
            head_ = 0;
            ++laps_;
        }
        return p;
    }

    // The first member within `places` of the head with at most `bound`
    // left.
    std::optional<Member> first_at_most(std::size_t places, std::int64_t bound) const
    {
        std::size_t const end = head_ + std::min(places, size());
        if (auto const found = members_.first_at_most(head_, std::min(end, size()), bound + quantum_ * laps_))
            return with_rest(*found);
        if (end <= size())
            return std::nullopt;
        if (auto const found = members_.first_at_most(0, end - size(), bound + quantum_ * (laps_ + 1)))
            return with_rest(*found);
        return std::nullopt;
    }

    // Calls reached(p, place, rest) for each member within `places` of
    // the head that has not run yet, and marks it run.
    template <class Reached>
    void first_runs(std::size_t places, Reached&& reached)
    {
        std::size_t const end = head_ + std::min(places, size());
        auto const at_place = [&](std::uint32_t p, std::size_t rank, std::int64_t key) {
            reached(p, place_of(rank), with_rest({rank, p, key}).rest);
        };
        members_.first_runs(head_, std::min(end, size()), at_place);
        if (end > size())
            members_.first_runs(0, end - size(), at_place);
    }

private:
    std::size_t rank_of(std::size_t place) const { return (head_ + place) % size(); }

    Member with_rest(MemberTree<>::Member m) const
    {
        return {m.rank, m.p, m.key - quantum_ * (laps_ + (m.rank < head_ ? 1 : 0))};
    }

    MemberTree<> members_;
    std::int64_t quantum_;
    std::size_t head_ = 0;
    std::int64_t laps_ = 0;
    mutable std::optional<MemberTree<>::Member> head_member_;  // the member at rank head_, once read
};

// Once nothing more arrives the circle only shrinks, and its members end
// in the order of the lap in which each ends, then of its place from the
// head: a member with r left has ceil(r / Q) turns (one if r is 0), all
// whole quanta but its last.  So they are sorted once, and the time
// between two ends is a whole turn, T = Q + C, for each turn taken in
// between, by the members still there, counted from their places.  The
// first lap reaches every member, which sets the first runs still to be
// set.  With k >= 2 members, no turn under way and a head with time left
// that takes a switch, this ends all but one, and returns that one with its
// time left; the circle is left empty.  Every turn with time to run takes
// its switch: the members with nothing left end in the first lap, and
// until the last end another member with time left is always in between.
struct LastOne {
    std::uint32_t p;
    std::int64_t rest;
};

template <class Recorder>
LastOne drain(Trace& trace, Circle& queue, std::int64_t Q, std::int64_t C, std::int64_t& clock, std::uint32_t& last,
              std::int64_t& last_end, Recorder& recorder)
{
    auto& FT = trace.table.FT;  // each member's time left, until it ends
    std::size_t const k = queue.size();
    assert(k >= 2);
    std::size_t const head = queue.head_rank();
    std::vector<std::uint32_t> at_place(k);
    std::int64_t reached = clock;
    queue.for_each([&](std::uint32_t p, std::size_t place, std::int64_t rest) {
        at_place[place] = p;
        FT[p] = rest;
        if (trace.first_run[p] == never)
            trace.first_run[p] = reached + C;
        reached += rest == 0 ? 0 : C + std::min(rest, Q);
    });
    queue.clear();

    std::vector<std::uint64_t> order(k);  // (lap of its end, place), as one number
    for (std::size_t place = 0; place < k; ++place) {
        std::int64_t const rest = FT[at_place[place]];
        auto const laps = static_cast<std::uint64_t>(rest == 0 ? 1 : (rest + Q - 1) / Q);
        order[place] = laps << 32 | place;
    }
    std::sort(order.begin(), order.end());

    PositionSet there(k, true);  // the places of the members still there
    std::int64_t members = static_cast<std::int64_t>(k);
    // Where the last end was: before the first place of the first lap,
    // to begin with.
    std::int64_t lap = 1;
    std::size_t place = 0;
    for (std::size_t i = 0; i + 1 < k; ++i) {
        // The members are read in no order that memory would follow: ask
        // for them a few ends ahead.
        if (i + 16 < k)
            __builtin_prefetch(&at_place[order[i + 16] & 0xffffffffu]);
        if (i + 8 < k)
            __builtin_prefetch(&FT[at_place[order[i + 8] & 0xffffffffu]]);
        auto const its_lap = static_cast<std::int64_t>(order[i] >> 32);
        auto const its_place = static_cast<std::size_t>(order[i] & 0xffffffffu);
        std::uint32_t const p = at_place[its_place];
        std::int64_t const final_turn = FT[p] - (its_lap - 1) * Q;
        std::int64_t const before_it = there.count_below(its_place);
        std::int64_t const up_to_last = i > 0 ? there.count_below(place) : 0;
        std::int64_t const turns = its_lap == lap ? before_it - up_to_last
                                                  : members * (its_lap - lap - 1) + (members - up_to_last) + before_it;
        if constexpr (Recorder::records) {
            // From the member after the last to end, to the one before this.
            std::size_t const first = there.kth(static_cast<std::uint32_t>(up_to_last < members ? up_to_last : 0));
            std::uint32_t const before =
                at_place[there.kth(static_cast<std::uint32_t>(before_it > 0 ? before_it - 1 : members - 1))];
            // First's rank among the members still there: the places from
            // k - head on wrapped round to the first ranks.
            std::size_t const wrap = k - head;
            std::int64_t rank = there.count_below(first);
            if (head > 0)
                rank += first >= wrap ? -std::int64_t{there.count_below(wrap)} : members - there.count_below(wrap);
            if (turns > 0)
                recorder.rounds(clock, turns, at_place[first], static_cast<std::uint32_t>(rank), before);
            if (final_turn > 0)
                recorder.turn(clock + turns * (Q + C), C, clock + turns * (Q + C) + C + final_turn, p);
            recorder.left(p);
        }
        clock += turns * (Q + C) + (final_turn > 0 ? C + final_turn : 0);
        FT[p] = clock;
        if (final_turn > 0) {
            last = p;
            last_end = clock;
        } else if (turns > 0) {
            last = at_place[there.kth(static_cast<std::uint32_t>(before_it - 1))];  // the turn just before
            last_end = clock;
        }
        there.erase(its_place);
        --members;
        lap = its_lap;
        place = its_place;
    }
    std::size_t const its_place = there.kth(0);
    std::int64_t const turns = lap - 1 + (its_place < place ? 1 : 0);
    return {at_place[its_place], FT[at_place[its_place]] - turns * Q};
}

// The member that can end first, from the head, if it can end by turn
// `turns` from now (from 0): after `rounds` turns each, the first member
// with at most a quantum left.  An end after that turn cannot come before
// an arrival during it.  The circle is not empty.
struct FirstEnd {
    std::int64_t rounds;
    std::optional<Circle::Member> member;
};

FirstEnd first_end(Circle const& queue, std::int64_t turns, std::int64_t Q)
{
    auto const k = static_cast<std::int64_t>(queue.size());
    auto const rounds_before = [&](std::int64_t least) { return least >= 1 ? (least - 1) / Q : 0; };
    // Found first with a bound on the least time left that costs no
    // descent: the rounds it gives are right or one too few.
    std::int64_t rounds = rounds_before(queue.least_or_less());
    if (turns - (rounds + 1) * k >= k - 1) {
        // The whole circle is searched either way, and one too few
        // rounds find no one.
        if (auto const member = queue.first_at_most(queue.size(), (rounds + 1) * Q))
            return {rounds, member};
        return {rounds + 1, queue.first_at_most(queue.size(), (rounds + 2) * Q)};
    }
    if (turns - rounds * k < 0)
        return {rounds, std::nullopt};
    // A bound at 0 or below puts the least time left within a quantum:
    // no whole rounds either way, and no descent to find it.
    if (queue.least_or_less() > 0) {
        rounds = rounds_before(queue.least());
        if (turns - rounds * k < 0)
            return {rounds, std::nullopt};
    }
    auto const within = static_cast<std::size_t>(std::min(turns - rounds * k, k - 1)) + 1;
    return {rounds, queue.first_at_most(within, (rounds + 1) * Q)};
}

// Tells nothing, at no cost.
struct NoRecorder {
    static constexpr bool records = false;
    void joined(std::uint32_t, std::uint32_t) {}
    void left(std::uint32_t) {}
    void step(Step::Kind, std::int64_t, std::int64_t, std::uint32_t) {}
    void rounds(std::int64_t, std::int64_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
    void turn(std::int64_t, std::int64_t, std::int64_t, std::uint32_t) {}
};

template <class Recorder>
void count(Trace& trace, std::int32_t quantum, std::int32_t switch_cost, Recorder& recorder)
{
    __extension__ typedef __int128 Wide;  // an end yet to be weighed against the next arrival
    auto& t = trace.table;
    std::size_t const n = t.size();
    std::int64_t const Q = quantum, C = switch_cost;
    assert(Q >= 1 && C >= 0);
    trace.first_run.assign(n, never);
    trace.runs.resize(n);
    textbook::CurrentBursts bursts(t, trace.entered);
    assert(!bursts.any() || !Recorder::records);
    for (std::size_t p = 0; p < n; ++p) {  // its quanta
        auto const quanta = [&](std::int64_t execution) { return static_cast<std::uint64_t>((execution + Q - 1) / Q); };
        if (!bursts.any()) {
            trace.runs[p] = quanta(t.ET[p]);
            continue;
        }
        auto const k = static_cast<std::size_t>(trace.entered[p]);
        trace.runs[p] = 0;
        for (auto b = t.BS[k]; b < t.BS[k + 1]; b += 2)
            trace.runs[p] += quanta(t.bursts[static_cast<std::size_t>(b)]);
    }
    // Runs that follow the same process's last one after idle time: no
    // dispatch comes before them.
    std::uint64_t rerun = 0;

    Circle queue(n, Q);
    // Arrivals, and with bursts returns from I/O, which join as arrivals do.
    textbook::Joins arrivals(t, trace.entered);
    std::int64_t clock = 0;
    // The turn under way, when there is one: its process is at the head,
    // with `switch_left` of its switch to pass, then `quantum_left` of its
    // quantum, and `runner_rest` left.
    bool running = false;
    std::uint32_t runner = 0;
    std::int64_t runner_rest = 0, quantum_left = 0, switch_left = 0;
    // The process that ran the last unit, and when (never before the first
    // run); a turn of it that starts then goes on with it, with no switch.
    std::uint32_t last = 0;
    std::int64_t last_end = never;

    auto const join = [&] {
        arrivals.admit_until(clock, [&](std::uint32_t p) {
            if constexpr (Recorder::records)
                recorder.joined(p, queue.joins_before());
            queue.join(p, bursts.length(p));
        });
    };
    // The members within `places` of the head not reached yet: turns of
    // `turn` each come before theirs, which runs after a switch of `cost`.
    auto const first_runs = [&](std::size_t places, std::int64_t turn, std::int64_t cost) {
        // A member not reached yet has all of its burst left.  A process's
        // first run is set as its first burst that runs ends (finish_head).
        queue.first_runs(places, [&](std::uint32_t p, std::size_t place, std::int64_t rest) {
            std::int64_t const time = clock + static_cast<std::int64_t>(place) * turn + cost;
            if (!bursts.any())
                trace.first_run[p] = time;
            else if (rest > 0)  // a burst of 0 ends as it is reached, and runs nothing
                bursts.reached(p, time);
        });
    };
    // The head's CPU burst ends: it finishes, or goes away for I/O.
    // Answers whether it finished.
    auto const finish_head = [&] {
        std::uint32_t const p = queue.finish_head();
        if (bursts.any()) {
            BurstRun const run = bursts.run_of(p, clock);
            if (bursts.has_run(p) && trace.first_run[p] == never)
                trace.first_run[p] = run.first_run;
            record_burst_run(trace, p, bursts.number(p), run);
            if (auto const back = bursts.ended(p, clock)) {
                arrivals.away(p, *back);
                return false;
            }
        }
        t.FT[p] = clock;
        recorder.left(p);
        return true;
    };
    // `turns` whole turns from the head, of `turn` each, told to the
    // recorder: one run when the head is alone.
    auto const tell_turns = [&](std::int64_t turns, std::int64_t turn) {
        if constexpr (Recorder::records) {
            if (turns == 0)
                return;
            auto const k = static_cast<std::int64_t>(queue.size());
            if (k == 1)
                recorder.step(Step::Kind::run, clock, clock + turns * turn, queue.at(0).p);
            else
                recorder.rounds(clock, turns, queue.at(0).p, static_cast<std::uint32_t>(queue.head_rank()),
                                queue.at(static_cast<std::size_t>((turns - 1) % k)).p);
        }
    };
    auto const start_turn = [&](Circle::Member const& head, std::int64_t cost) {
        running = true;
        runner = head.p;
        runner_rest = head.rest;
        quantum_left = Q;
        switch_left = cost;
    };

    join();
    for (std::size_t finished = 0; finished < n;) {
        std::int64_t const next_arrival = arrivals.next_time_or_never();
        if (running && switch_left > 0) {
            // The switch of the turn under way, up to its end or the next
            // arrival, which goes in behind the head.
            std::int64_t const passed = std::min(switch_left, next_arrival - clock);
            recorder.step(Step::Kind::switching, clock, clock + passed, runner);
            switch_left -= passed;
            clock += passed;
            join();
            continue;
        }
        if (running) {
            // On with the turn under way, up to its end, the process's end
            // or the next arrival, whichever comes first.
            std::int64_t const ran = std::min({quantum_left, runner_rest, next_arrival - clock});
            recorder.step(Step::Kind::run, clock, clock + ran, runner);
            runner_rest -= ran;
            quantum_left -= ran;
            clock += ran;
            last = runner;
            last_end = clock;
            // A burst that ends goes first, so that a return from I/O of
            // nothing joins in its order among the arrivals at its time.
            if (runner_rest == 0) {
                finished += finish_head();
                running = false;
            }
            join();
            if (running && quantum_left == 0) {
                queue.move_on(1);  // now behind every process arrived up to now
                running = false;
            }
            continue;
        }
        if (queue.size() == 0) {
            std::int64_t const next = arrivals.next_time();
            recorder.step(Step::Kind::idle, clock, next, 0);
            trace.idle += next - clock;
            clock = next;
            join();
            continue;
        }

        std::size_t const k = queue.size();
        auto const head = queue.at(0);
        if (head.rest == 0) {  // nothing to run: ends as it is reached, with no switch
            finished += finish_head();
            join();  // back at once from I/O of nothing
            continue;
        }
        // The head starts a turn.  Only a process alone in the queue can
        // follow itself, and then it goes on from its own last quantum;
        // with bursts, it may also come back to the processor it left idle,
        // with no dispatch.
        if (head.p == last && clock == last_end)
            --trace.runs[head.p];
        else if (head.p == last && last_end != never)
            ++rerun;
        std::int64_t const switch_due = last_end != never && head.p != last ? C : 0;
        std::int64_t const S = k >= 2 ? C : 0;  // the switch of each turn round the circle
        if (switch_due != S) {
            first_runs(1, 0, switch_due);
            start_turn(head, switch_due);
            continue;
        }
        if (arrivals.empty() && k >= 2 && !bursts.any()) {
            auto const left = drain(trace, queue, Q, C, clock, last, last_end, recorder);
            finished += k - 1;
            queue.join(left.p, left.rest, true);
            continue;
        }

        std::int64_t const T = Q + S;  // a whole turn
        // The next arrival comes during turn `turns` from now (from 0).
        std::int64_t const turns = (next_arrival - clock - 1) / T;
        auto const [rounds, ending] = first_end(queue, turns, Q);
        if (ending) {
            // Its burst's record is read as it ends: now or, when something
            // joins first, most likely a few events on.  In a large circle
            // it would by then have to come from memory.
            if (bursts.any()) {
                bursts.prefetch(ending->p);
                __builtin_prefetch(&trace.first_run[ending->p]);
            }
            std::size_t const place = queue.place_of(ending->rank);
            std::int64_t const final_turn = ending->rest - rounds * Q;  // at most a quantum
            Wide const end = Wide{clock} +
                             Wide{rounds * static_cast<std::int64_t>(k) + static_cast<std::int64_t>(place)} * T +
                             (final_turn > 0 ? S + final_turn : 0);
            // An arrival at the end comes first where the turn that ends
            // then is not a last one: its owner goes behind it.
            if (end < next_arrival || (end == next_arrival && final_turn > 0)) {
                std::int64_t const whole = rounds * static_cast<std::int64_t>(k) + static_cast<std::int64_t>(place);
                tell_turns(whole, T);
                if (final_turn > 0)
                    recorder.turn(clock + whole * T, S, static_cast<std::int64_t>(end), ending->p);
                first_runs(rounds >= 1 ? k : place + 1, T, S);
                if (k == 1)
                    trace.runs[ending->p] -= static_cast<std::uint64_t>(rounds);  // its turns go on from each other
                if (final_turn > 0 || place > 0) {
                    last = final_turn > 0 ? ending->p : queue.at(place - 1).p;
                    last_end = static_cast<std::int64_t>(end);
                }
                queue.go_round(rounds);
                queue.move_on(place);
                clock = static_cast<std::int64_t>(end);
                finished += finish_head();
                join();
                continue;
            }
        }

        // The arrival comes first, during a turn that starts `turns` whole
        // turns from now: the turns round the queue before it are taken, and
        // its owner is the process whose turn is under way then.
        std::int64_t const turned = turns / static_cast<std::int64_t>(k);
        auto const places = static_cast<std::size_t>(turns % static_cast<std::int64_t>(k));
        first_runs(turned >= 1 ? k : places + 1, T, S);
        tell_turns(turns, T);
        queue.go_round(turned);
        queue.move_on(places);
        auto const owner = queue.at(0);
        if (k == 1)
            trace.runs[owner.p] -= static_cast<std::uint64_t>(turns);  // its turns go on from each other
        clock += turns * T;
        start_turn(owner, S);
    }
    trace.dispatches = 0;
    for (auto runs : trace.runs)
        trace.dispatches += runs;
    trace.dispatches -= rerun;
}

}  // namespace

void run_round_robin(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy,
                     RecordedSteps& steps)
{
    // With one level, mlfq:Q is rr:Q, but for what a return from I/O
    // takes: a whole quantum under round robin (mlfq.cpp).
    run_mlfq(table, entered, policy, steps);
}

void count_round_robin(Trace& trace, Policy const& policy)
{
    NoRecorder none;
    count(trace, policy.quanta.front(), policy.switch_cost.value_or(0), none);
}

RoundsView chart_round_robin(Trace& trace, Policy const& policy)
{
    std::int32_t const quantum = policy.quanta.front(), switch_cost = policy.switch_cost.value_or(0);
    RoundsRecorder recorder(trace.table.size(), quantum, switch_cost);
    count(trace, quantum, switch_cost, recorder);
    return RoundsView(std::move(recorder));
}
