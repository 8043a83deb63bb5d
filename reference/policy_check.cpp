/*
 * Checks the program's simulate() against the slow literal models. Each check runs one policy on a
 * table, collecting the listed steps through the step callback and, where the policy has a counted
 * way of its own, making a second run without steps. It then compares the rows, the priorities,
 * the expanded timeline, each step's reasons and the per-position columns with what
 * literal_order_by_arrival and literal_policy give. burst_disagreement does the same with
 * alternating CPU and I/O bursts, and also checks each burst's record, the response figures,
 * sampled moments and the idle steps' I/O counts. Every check returns its first disagreement as a
 * message, or an empty string when all agree.
 */
#include "reference/policy_check.hpp"

#include "policies/simulate.hpp"
#include "reference/literal_policies.hpp"
#include "reference/literal_rules.hpp"
#include "reference/whole_timeline.hpp"
#include "schedule/moment.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Formats one column's mismatch as its name, the position, the program's value and then the rules'
// value; burst_disagreement holds a lambda of the same shape.
std::string column(char const* name, std::size_t p, std::int64_t got, std::int64_t want)
{
    return std::string(name) + " of position " + std::to_string(p) + ": " + std::to_string(got) + ", the rules " +
           std::to_string(want);
}

// A hash of a process's numbers and index, as a made-up priority.
std::int32_t made_up_priority(std::int32_t arrival, std::int32_t execution, std::size_t index)
{
    // Each input is scaled by its own multiplier and the three are combined by xor in unsigned
    // arithmetic, where wrapping is defined; a negative arrival converts modulo 2^32.
    std::uint32_t h = static_cast<std::uint32_t>(arrival) * 0x9e3779b1u ^
                      static_cast<std::uint32_t>(execution) * 0x85ebca6bu ^
                      static_cast<std::uint32_t>(index) * 0xc2b2ae35u;
    // The shifts and the multiply carry high bits into low ones, since the choice below reads both
    // h % 16 and h >> 8.
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    // One case in 16 gives the int32 minimum and one gives the maximum, so extreme priorities come
    // up now and then among ordinary ones.
    switch (h % 16) {
    case 0:
        return std::numeric_limits<std::int32_t>::min();
    case 1:
        return std::numeric_limits<std::int32_t>::max();
    default:
        // The other 14 cases give (h >> 8) % 7 - 3, from -3 to 3, so equal priorities and ties are
        // common; for example a remainder of 0 yields -3.
        return static_cast<std::int32_t>((h >> 8) % 7) - 3;
    }
}

// Why the process that runs `units[u]` got the processor, from the units
// and each policy's rule: the processor was free (arrived), or the process
// that ran the unit before, switches aside, finished or gave way
// unfinished, for the reason only its policy has.
Why why_by_the_rules(ProcessTable const& t, Policy const& policy, LiteralSchedule const& rules, std::size_t u)
{
    auto const& units = rules.units;
    // Steps back over any switching units before u, so the reason comes from the last unit that a
    // process or idleness held.
    std::size_t j = u;
    while (j > 0 && units[j - 1] == switch_unit)
        --j;
    // No unit before, or a negative one left after skipping the switches, means the processor was
    // free when the process got it.
    if (j == 0 || units[j - 1] < 0)
        return Why::arrived;
    auto const before = static_cast<std::size_t>(units[j - 1]);
    // Unit j - 1 spans the time from j - 1 to j. For example, units {0, 0, switch, 1} with u = 3
    // give j = 2, so position 0 stopped at time 2.
    auto const time = static_cast<std::int64_t>(j);  // when `before` stopped
    // The same process resumes, directly or after switches, so this is a continuation rather than
    // a change.
    if (before == static_cast<std::size_t>(units[u]))
        return Why::goes_on;
    // Finishing is tested before the bursts, so the end of a process's last CPU burst reads as
    // finished, not as io.
    if (rules.FT[before] == time)
        return Why::finished;
    if (before < rules.bursts.size())  // cpusched's rule keeps no bursts
        for (auto const& burst : rules.bursts[before])
            if (burst.end == time)
                return Why::io;  // a CPU burst, not its last, ended then
    std::string_view const name = policy.entry->name;
    // Like cpusched's loop, passes from `before` to the next position in table order, wrapping
    // after the last. If that position has arrived by `time`, it took over; otherwise the result
    // is first_again.
    if (name == "cpusched") {
        std::size_t const next = before + 1 == t.size() ? 0 : before + 1;
        return t.AT[next] <= time ? Why::took_over : Why::first_again;
    }
    // These policies each have a single way to take the processor from an unfinished process, so
    // any change not explained above is given that reason by name.
    if (name == "srtf")
        return Why::shorter;
    if (name == "preemptive-priority")
        return Why::more_urgent;
    if (name == "rr")
        return Why::quantum;
    if (name == "feedback")
        return Why::dropped;
    // Any other policy looks the time up in gave_way, which the model keeps for mlfq.
    auto const gave_way = rules.gave_way.find(time);
    return gave_way != rules.gave_way.end() ? gave_way->second : Why::goes_on;  // goes_on: a run cut short
}

// Where the whole steps' reasons part from the rules': each step says why
// its first unit began, a run after a switch that it was switched to; an
// alternation, why each later unit did, where it says (not goes_on).
std::string reasons_problem(ProcessTable const& t, Policy const& policy, std::vector<Step> const& steps,
                            LiteralSchedule const& rules)
{
    // Builds the message naming the unit's time, the step's reason and the rules' reason.
    auto const differ = [](std::int64_t at, Why said, Why want) {
        return "why the unit at " + std::to_string(at) + " began: " + std::string(why_name(said)) + ", the rules " +
               std::string(why_name(want));
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Step const& s = steps[i];
        // An idle step must say idle, which this default stands for.
        Why want = Why::idle;
        // A switching step's reason is that of the unit right after it, at s.end, which is the
        // first unit of the process switched to.
        if (s.kind == Step::Kind::switching)
            want = why_by_the_rules(t, policy, rules, static_cast<std::size_t>(s.end));
        else if (s.kind != Step::Kind::idle)
            want = i > 0 && steps[i - 1].kind == Step::Kind::switching
                       ? Why::switched
                       : why_by_the_rules(t, policy, rules, static_cast<std::size_t>(s.start));
        if (s.why != want)
            return differ(s.start, s.why, want);
        if (s.kind != Step::Kind::alternate)
            continue;
        // In an alternation p takes the units at even offsets from s.start and q the odd ones, and
        // each later unit is judged by the process that ran the unit before it. For example, with
        // s.start = 10, q runs 11 and p runs 12, and at 12 `other` is q.
        for (std::int64_t u = s.start + 1; u < s.end; ++u) {
            bool const p_runs = (u - s.start) % 2 == 0;
            std::uint32_t const other = p_runs ? s.q : s.p;
            // If the process giving way has finished by u, the reason must be finished; otherwise
            // it is p_why or q_why, for whichever process takes the unit. A goes_on that is said
            // is not compared.
            Why const said = rules.FT[other] <= u ? Why::finished : p_runs ? s.p_why : s.q_why;
            Why const by_rules = why_by_the_rules(t, policy, rules, static_cast<std::size_t>(u));
            if (said != Why::goes_on && said != by_rules)
                return differ(u, said, by_rules);
        }
    }
    // Every step's reasons match the rules.
    return "";
}

}  // namespace

// Takes the table by value and returns it unchanged when the policy reads no priority or every
// position already has one. Otherwise any partial PR column is replaced as a whole by made-up
// priorities, one per position in the table's current order.
ProcessTable with_priorities_if_read(ProcessTable table, Policy policy)
{
    if (!policy.entry->needs.priority || table.PR.size() == table.size())
        return table;
    table.PR.clear();
    for (std::size_t p = 0; p < table.size(); ++p)
        table.PR.push_back(made_up_priority(table.AT[p], table.ET[p], p));
    return table;
}

// Runs one policy on `entered` and returns the first way the program's output parts from the
// literal model, or an empty string. The callback appends each step in order and returns true, so
// the listing runs to the end.
std::string policy_disagreement(ProcessTable const& entered, Policy policy)
{
    std::vector<Step> steps;
    auto listed = simulate(entered, policy, [&](Step const& step) {
        steps.push_back(step);
        return true;
    });
    // A simulation that gives no Trace is a disagreement in itself.
    if (!std::holds_alternative<Trace>(listed))
        return "no trace";
    // Counted without its steps where the policy has a way of its own to;
    // otherwise that run would be the listed one again.
    std::optional<Simulation> counted;
    if (policy.entry->counted != nullptr) {
        counted = simulate(entered, policy, nullptr);
        if (!std::holds_alternative<Trace>(*counted))
            return "no trace";
    }
    auto const& trace = std::get<Trace>(listed);
    auto const& t = trace.table;
    // The model runs on the trace's own table and input indices, so its positions line up with the
    // trace's.
    auto const model = literal_policy(t, trace.entered, policy);
    if (!model)
        return "no literal model of " + std::string(policy.entry->name);
    auto const& rules = *model;

    // The rows are cpusched's, as its rules order them.
    auto ordered = entered;
    // The trace's rows must be exactly the entered table sorted by the literal exchange ordering;
    // only AT and ET are compared here.
    literal_order_by_arrival(ordered);
    if (t.AT != ordered.AT || t.ET != ordered.ET)
        return "rows";
    // Each position's priority must equal the entered one at its input index, which shows that
    // priorities moved with their rows.
    if (t.PR.size() != entered.PR.size())
        return "priorities";
    for (std::size_t p = 0; p < t.PR.size(); ++p)
        if (t.PR[p] != entered.PR[static_cast<std::size_t>(trace.entered[p])])
            return "priority of position " + std::to_string(p);

    // The steps are checked in order: first that they are whole, then expanded to one entry per
    // unit and matched to the model's units, then their reasons.
    if (auto const problem = wholeness_problem(steps); !problem.empty())
        return problem;
    if (expand(steps) != rules.units)
        return "timeline";
    if (auto const problem = reasons_problem(t, policy, steps, rules); !problem.empty())
        return problem;

    // The columns, from the units.
    std::size_t const n = t.size();
    // Every figure here comes from the model's units and finishes, so the listed and the counted
    // traces are held to the same numbers.
    auto const [first_run, runs, dispatches, idle, switching] = figures_of(rules.units, rules.FT);
    // The second entry is null when no counted run was made, and the loop skips it.
    Trace const* const listed_and_counted[] = {&trace, counted ? &std::get<Trace>(*counted) : nullptr};
    for (Trace const* traced : listed_and_counted) {
        if (traced == nullptr)
            continue;
        std::string const how = traced == &trace ? "listed: " : "counted: ";
        for (std::size_t p = 0; p < n; ++p) {
            auto const& c = traced->table;
            if (c.FT[p] != rules.FT[p])
                return how + column("finish", p, c.FT[p], rules.FT[p]);
            // Waiting must equal finish minus arrival minus execution; for example, arrival 2,
            // execution 3 and finish 9 give 4.
            if (c.WT[p] != rules.FT[p] - t.AT[p] - t.ET[p])
                return how + column("waiting", p, c.WT[p], rules.FT[p] - t.AT[p] - t.ET[p]);
            if (traced->first_run[p] != first_run[p])
                return how + column("first run", p, traced->first_run[p], first_run[p]);
            if (traced->runs[p] != runs[p])
                return how + column("runs", p, traced->runs[p], runs[p]);
            // Under a policy that does not preempt, each position may run in one stretch at most.
            if (!policy.entry->preemptive && traced->runs[p] > 1)
                return how + "position " + std::to_string(p) + " ran in " + std::to_string(traced->runs[p]) +
                       " stretches, though the policy does not preempt";
        }
        if (traced->dispatches != dispatches)
            return how + "dispatches: " + std::to_string(traced->dispatches) + ", the rules " +
                   std::to_string(dispatches);
        if (traced->idle != idle)
            return how + "idle: " + std::to_string(traced->idle) + ", the rules " + std::to_string(idle);
        // The switching figure must be present only when the policy has a switching cost, and then
        // it must equal the rules' figure.
        if (traced->switching != (policy.switch_cost ? std::optional{switching} : std::nullopt))
            return how + "switching: " + std::to_string(traced->switching.value_or(-1)) + ", the rules " +
                   std::to_string(switching);
    }
    return "";
}

namespace {

// Where the moment parts from the rules at the first 60 times and the
// edges of the first and the last 40 steps (each moment costs a pass over
// the steps, so a long schedule is sampled at its start and its end): who runs, each process's
// current CPU burst (when it joined, its length), who waits with how much
// of it left (by their next unit, those with none left last), who is away
// for I/O since and until when, who came back, who has not arrived and who
// has finished.
std::string burst_moment_problem(Trace const& trace, std::vector<Step> const& steps, LiteralSchedule const& rules,
                                 Bursts const& bursts)
{
    auto const& t = trace.table;
    auto const& units = rules.units;
    // The schedule's length in units; at any time at or past it, nothing runs.
    auto const end = static_cast<std::int64_t>(units.size());
    std::vector<std::int64_t> times;
    // Every time from 0 to 60 is checked, or up to end if that comes sooner.
    for (std::int64_t time = 0; time <= std::min<std::int64_t>(end, 60); ++time)
        times.push_back(time);
    // Each of the first and last 40 steps adds its start, its last unit and its end; with 80 steps
    // or fewer, every step does.
    for (std::size_t s = 0; s < steps.size(); ++s)
        if (s < 40 || s + 40 >= steps.size())
            times.insert(times.end(), {steps[s].start, steps[s].end - 1, steps[s].end});
    // Sorting and removing duplicates leaves each time checked once, at the cost of one moment_at
    // each.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    for (std::int64_t const time : times) {
        auto const moment = moment_at(trace, steps, time);
        // Gives -1 when the time is at or past end or its unit is negative.
        std::int64_t const running = time < end && units[time] >= 0 ? units[time] : -1;
        std::string const at = "moment at " + std::to_string(time) + ": ";
        if (moment.running != running)
            return at + "running " + std::to_string(moment.running) + ", the rules " + std::to_string(running);
        decltype(moment.waiting) waiting;
        decltype(moment.away) away;
        std::vector<std::uint32_t> finished, arriving, returned;
        // Scanning backward leaves each process's earliest unit at or after `time`. A process that
        // never runs again keeps end, so it sorts last among those waiting.
        std::vector<std::int64_t> next(t.size(), end);  // each one's next unit from `time`
        for (std::int64_t u = end - 1; u >= time; --u)
            if (units[u] >= 0)
                next[units[u]] = u;
        for (std::uint32_t p = 0; p < t.size(); ++p) {
            auto const& runs = rules.bursts[p];
            std::size_t k = 0;
            // k becomes the latest CPU burst that has joined by `time`; burst 0 is taken even
            // before arrival.
            while (k + 1 < runs.size() && runs[k + 1].ready <= time)
                ++k;
            std::int64_t ran = 0;  // of burst k, before `time`
            // Counts p's units in burst k before `time`, from when the burst joined, clamped at 0
            // because the units start at time 0.
            for (std::int64_t u = std::max<std::int64_t>(runs[k].ready, 0); u < time; ++u)
                ran += units[u] == p;
            // Left is 0 once the burst has ended, and otherwise its length (CPU bursts sit at even
            // indices) less what has run; for example, length 5 with 2 run leaves 3.
            std::int64_t const left = runs[k].end <= time ? 0 : bursts[p][2 * k] - ran;
            // Every process's current burst, its joining time and its length, is checked whether
            // it runs or not; time left is checked only for the runner.
            if (moment.joined[p] != runs[k].ready || moment.length[p] != bursts[p][2 * k])
                return at + "position " + std::to_string(p) + "'s burst joined at " + std::to_string(moment.joined[p]) +
                       ", of " + std::to_string(moment.length[p]) + "; the rules " + std::to_string(runs[k].ready) +
                       ", of " + std::to_string(bursts[p][2 * k]);
            if (static_cast<std::int64_t>(p) == running && moment.left[p] != left)
                return at + "the runner's time left " + std::to_string(moment.left[p]) + ", the rules " +
                       std::to_string(left);
            // A later burst that joins exactly at `time` counts as back from I/O.
            if (k > 0 && runs[k].ready == time)
                returned.push_back(p);
            // Each process falls into exactly one class, tested in this order: finished, not yet
            // arrived, away between an ended burst and its next one joining, or else waiting if it
            // is not running.
            if (rules.FT[p] <= time)
                finished.push_back(p);
            else if (t.AT[p] > time)
                arriving.push_back(p);
            else if (runs[k].end <= time)
                away.push_back({p, runs[k].end, runs[k + 1].ready});
            else if (static_cast<std::int64_t>(p) != running)
                waiting.emplace_back(p, left);
        }
        // Orders those waiting by their next unit; stable_sort keeps position order where these
        // tie, such as among those that never run again.
        std::stable_sort(waiting.begin(), waiting.end(),
                         [&](auto const& a, auto const& b) { return next[a.first] < next[b.first]; });
        if (moment.waiting != waiting)
            return at + "waiting";
        // The away entries are compared field by field on p, since and until.
        if (moment.away.size() != away.size() ||
            !std::equal(away.begin(), away.end(), moment.away.begin(), [](auto const& a, auto const& b) {
                return a.p == b.p && a.since == b.since && a.until == b.until;
            }))
            return at + "away for I/O";
        if (moment.returned != returned)
            return at + "back from I/O";
        if (moment.arriving != arriving || moment.finished != finished)
            return at + "not arrived or finished";
    }
    return "";
}

}  // namespace

// Like policy_disagreement, but runs with bursts (the final true) and also checks burst records,
// response figures, moments and idle steps. Returns the first disagreement, or an empty string.
std::string burst_disagreement(ProcessTable const& entered, Policy const& policy)
{
    std::vector<Step> steps;
    auto const listed = simulate(
        entered, policy,
        [&](Step const& step) {
            steps.push_back(step);
            return true;
        },
        true);
    if (!std::holds_alternative<Trace>(listed))
        return "no trace";
    auto const& trace = std::get<Trace>(listed);
    auto const& t = trace.table;
    Bursts bursts;  // in table order
    for (std::size_t p = 0; p < t.size(); ++p) {
        auto const k = static_cast<std::size_t>(trace.entered[p]);
        // A process's bursts are the slice of t.bursts from BS at its input index up to BS at the
        // next index, so BS needs one entry more than there are processes.
        bursts.emplace_back(t.bursts.begin() + t.BS[k], t.bursts.begin() + t.BS[k + 1]);
    }
    // Standings are not asked for, and the model is given the same bursts that the program ran.
    auto const rules = literal_policy(t, trace.entered, policy, false, &bursts);
    if (!rules)
        return "no model";
    if (auto const problem = wholeness_problem(steps); !problem.empty())
        return problem;
    if (expand(steps) != rules->units)
        return "timeline";
    if (auto const problem = reasons_problem(t, policy, steps, *rules); !problem.empty())
        return problem;
    auto const column = [](char const* name, std::size_t p, std::int64_t got, std::int64_t want) {
        return std::string(name) + " of position " + std::to_string(p) + ": " + std::to_string(got) + ", the rules " +
               std::to_string(want);
    };
    auto const [first_run, runs, dispatches, idle, switching] = figures_of(rules->units, rules->FT);
    for (std::size_t p = 0; p < t.size(); ++p) {
        std::int64_t cpu = 0, io = 0;
        // Even indices hold CPU bursts and odd ones I/O bursts; for example, {3, 4, 2} gives 5 of
        // CPU and 4 of I/O.
        for (std::size_t k = 0; k < bursts[p].size(); ++k)
            (k % 2 == 0 ? cpu : io) += bursts[p][k];
        // Both totals are reported packed into one number, CPU times 1000 plus I/O.
        if (trace.cpu[p] != cpu || trace.io[p] != io)
            return column("CPU and I/O time", p, trace.cpu[p] * 1000 + trace.io[p], cpu * 1000 + io);
        if (t.FT[p] != rules->FT[p])
            return column("finish", p, t.FT[p], rules->FT[p]);
        // Waiting counts neither CPU nor I/O time: it is the finish less the arrival and both
        // totals.
        if (t.WT[p] != rules->FT[p] - t.AT[p] - cpu - io)
            return column("waiting", p, t.WT[p], rules->FT[p] - t.AT[p] - cpu - io);
        if (trace.first_run[p] != first_run[p])
            return column("first run", p, trace.first_run[p], first_run[p]);
        if (trace.runs[p] != runs[p])
            return column("runs", p, trace.runs[p], runs[p]);
    }
    if (trace.dispatches != dispatches)
        return "dispatches: " + std::to_string(trace.dispatches) + ", the rules " + std::to_string(dispatches);
    if (trace.idle != idle)
        return "idle: " + std::to_string(trace.idle) + ", the rules " + std::to_string(idle);
    if (trace.switching != (policy.switch_cost ? std::optional{switching} : std::nullopt))
        return "switching: " + std::to_string(trace.switching.value_or(-1)) + ", the rules " +
               std::to_string(switching);
    // Each CPU burst's run, by input index, and the responses' figures.
    std::vector<std::size_t> position(t.size());
    // Inverts trace.entered, mapping each input index to its table position.
    for (std::size_t p = 0; p < t.size(); ++p)
        position[static_cast<std::size_t>(trace.entered[p])] = p;
    // The trace's burst_runs are expected in input order and, within each process, in burst order;
    // r walks through them, and at() throws if the trace holds fewer.
    std::size_t r = 0;
    std::uint64_t count = 0;
    __extension__ __int128 sum = 0;
    std::int64_t largest = 0;
    for (std::size_t k = 0; k < t.size(); ++k)
        for (std::size_t b = 0; b < rules->bursts[position[k]].size(); ++b, ++r) {
            auto const& want = rules->bursts[position[k]][b];
            auto const& got = trace.burst_runs.at(r);
            if (got != BurstRun{want.ready, want.first_run, want.end})
                return "burst " + std::to_string(b) + " of input " + std::to_string(k) + ": ready, first run, end " +
                       std::to_string(got.ready) + " " + std::to_string(got.first_run) + " " + std::to_string(got.end) +
                       ", the rules " + std::to_string(want.ready) + " " + std::to_string(want.first_run) + " " +
                       std::to_string(want.end);
            ++count;
            // A burst's response runs from its joining to its first unit; for example, ready 4 and
            // first run 7 give 3.
            sum += want.first_run - want.ready;
            largest = std::max(largest, want.first_run - want.ready);
        }
    // Extra burst records in the trace count as a disagreement as well.
    if (r != trace.burst_runs.size())
        return "burst runs: " + std::to_string(trace.burst_runs.size()) + ", the rules " + std::to_string(r);
    auto const& response = trace.burst_response;
    if (response.count != count || response.sum != sum || response.largest != largest)
        return "response per burst: count, sum, largest " + std::to_string(response.count) + " " +
               std::to_string(static_cast<std::int64_t>(response.sum)) + " " + std::to_string(response.largest) +
               ", the rules " + std::to_string(count) + " " + std::to_string(static_cast<std::int64_t>(sum)) + " " +
               std::to_string(largest);
    // Round robin counted without its quanta: the same figures.
    if (policy.entry->counted != nullptr) {
        // The counted run must match the listed run on every figure, including the burst records.
        auto const counted = simulate(entered, policy, nullptr, true);
        if (!std::holds_alternative<Trace>(counted))
            return "counted: no trace";
        auto const& c = std::get<Trace>(counted);
        for (std::size_t p = 0; p < t.size(); ++p) {
            if (c.table.FT[p] != t.FT[p])
                return "counted: " + column("finish", p, c.table.FT[p], t.FT[p]);
            if (c.table.WT[p] != t.WT[p])
                return "counted: " + column("waiting", p, c.table.WT[p], t.WT[p]);
            if (c.first_run[p] != trace.first_run[p])
                return "counted: " + column("first run", p, c.first_run[p], trace.first_run[p]);
            if (c.runs[p] != trace.runs[p])
                return "counted: " + column("runs", p, c.runs[p], trace.runs[p]);
        }
        if (c.dispatches != trace.dispatches || c.idle != trace.idle || c.switching != trace.switching)
            return "counted: dispatches, idle, switching " + std::to_string(c.dispatches) + " " +
                   std::to_string(c.idle) + " " + std::to_string(c.switching.value_or(-1)) + ", listed " +
                   std::to_string(trace.dispatches) + " " + std::to_string(trace.idle) + " " +
                   std::to_string(trace.switching.value_or(-1));
        if (c.burst_runs != trace.burst_runs)
            return "counted: the bursts' runs differ from the listed ones";
        if (c.burst_response.count != count || c.burst_response.sum != sum || c.burst_response.largest != largest)
            return "counted: response per burst";
    }
    // Moments are checked only after every figure agrees.
    if (auto const problem = burst_moment_problem(trace, steps, *rules, bursts); !problem.empty())
        return problem;
    // An idle step counts the processes away for I/O when it begins: those
    // whose CPU burst, not their last, has ended and whose next has not joined.
    for (auto const& step : steps) {
        if (step.kind != Step::Kind::idle)
            continue;
        // Burst b counts as away when it ended by the step's start and burst b + 1 had not yet
        // joined; the last burst has no such gap.
        std::uint32_t away = 0;
        for (auto const& runs : rules->bursts)
            for (std::size_t b = 0; b + 1 < runs.size(); ++b)
                away += runs[b].end <= step.start && step.start < runs[b + 1].ready;
        if (step.away() != away)
            return "idle from " + std::to_string(step.start) + ": " + std::to_string(step.away()) +
                   " in I/O, the rules " + std::to_string(away);
    }
    return "";
}

// Lists the settings to check. An entry without a parameter appears once; an entry with one
// appears once per given quantum, once with no numbers when its `also` is non-empty, and in five
// level setups when it takes more than one number. The boost is set only when positive, and the
// other optional field is always left empty.
std::vector<Policy> every_policy(std::initializer_list<std::int32_t> quanta)
{
    std::vector<Policy> policies;
    for (auto const& entry : policy_table()) {
        if (!entry.parameter) {
            policies.push_back(Policy{&entry, {}, std::nullopt, std::nullopt});
            continue;
        }
        for (std::int32_t quantum : quanta)
            policies.push_back(Policy{&entry, {quantum}, std::nullopt, std::nullopt});
        if (!entry.parameter->also.empty())
            policies.push_back(Policy{&entry, {}, std::nullopt, std::nullopt});
        if (entry.parameter->most_numbers > 1) {
            // Levels of rising, falling and equal allotments, with boosts
            // now and then, often, and after every unit.
            for (auto const& [levels, boost] : {std::pair<std::vector<std::int32_t>, std::int32_t>{{1, 2, 4}, 0},
                                                {{3, 1, 2}, 0},
                                                {{1, 2, 4}, 5},
                                                {{2, 3}, 2},
                                                {{1, 1}, 1}})
                policies.push_back(Policy{&entry, levels, std::nullopt,
                                          boost > 0 ? std::optional<std::int32_t>(boost) : std::nullopt});
        }
    }
    return policies;
}
