#include "policies/simulate.hpp"

#include "schedule/step_recorder.hpp"
#include "table/order.hpp"

#include <algorithm>
#include <cassert>
#include <limits>
#include <new>
#include <string>
#include <utility>

namespace {

// A column as entered, put in the table's order: position p takes the
// value entered at `entered[p]`.
std::vector<std::int32_t> in_order(std::vector<std::int32_t> const& column, std::vector<std::int32_t> const& entered)
{
    std::vector<std::int32_t> ordered(column.size());
    for (std::size_t p = 0; p < column.size(); ++p)
        ordered[p] = column[static_cast<std::size_t>(entered[p])];
    return ordered;
}

// A trace of `entered` in cpusched's order, its figures yet to be found.
// Each process's CPU and I/O time, by position, from its bursts.
void add_up_bursts(Trace& trace)
{
    auto const& t = trace.table;
    trace.cpu.assign(t.size(), 0);
    trace.io.assign(t.size(), 0);
    for (std::size_t p = 0; p < t.size(); ++p) {
        auto const k = static_cast<std::size_t>(trace.entered[p]);
        for (auto b = t.BS[k]; b < t.BS[k + 1]; ++b)
            ((b - t.BS[k]) % 2 == 0 ? trace.cpu : trace.io)[p] += t.bursts[static_cast<std::size_t>(b)];
    }
}

Trace ordered(ProcessTable entered)
{
    Trace trace;
    auto& t = trace.table;
    t = std::move(entered);
    trace.entered = order_by_arrival_with_origins(t);
    if (!t.PR.empty())
        t.PR = in_order(t.PR, trace.entered);
    return trace;
}

}  // namespace

namespace {

// How many switches at most can come before a process's units under
// `policy`: one before each quantum for a whole quantum a turn (round
// robin, feedback with Q), one before each level's quantum for feedback's
// 2^i, at most one before each unit (the pick after a switch runs at least
// one) for the feedback queues that preempt, and, for the others, one
// before the process and one before an arrival that takes the processor
// from it.
std::int64_t most_switches(Policy const& policy, std::int64_t execution)
{
    auto const& parameter = policy.entry->parameter;
    if (!parameter)
        return 2;
    if (parameter->most_numbers > 1)
        return execution;
    if (policy.quanta.empty())
        return std::min<std::int64_t>(execution, 63);
    return (execution + policy.quanta.front() - 1) / policy.quanta.front();
}

}  // namespace

std::optional<Error> too_long(ProcessTable const& entered, Policy policy)
{
    if (auto because = too_long_because(entered, policy))
        return Error{policy_name(policy) + " " + *because};
    return std::nullopt;
}

std::uint64_t most_turns(ProcessTable const& entered, Policy const& policy)
{
    auto const& parameter = policy.entry->parameter;
    if (!parameter || policy.entry->counted != nullptr)
        return 0;
    __extension__ typedef __int128 Wide;
    // With bursts each CPU burst counts as a process would, and a
    // schedule's span takes in the I/O too.
    Wide const n =
        static_cast<Wide>(entered.BS.empty() ? entered.size() : (entered.bursts.size() + entered.size()) / 2);
    Wide turns = 3 * n + 1, latest = 0, earliest = 0, busy = 0;
    // Each process's allotments' or quanta's ends: above the bottom level
    // one a level, then one every bottom allotment (every least one, where
    // a boost brings it back to the top).
    auto const& q = policy.quanta;
    std::int64_t const upper = q.empty() ? 0 : static_cast<std::int64_t>(q.size()) - 1;
    std::int64_t const each = q.empty() ? 1 : policy.boost ? *std::min_element(q.begin(), q.end()) : q.back();
    auto const burst = [&](std::int64_t execution) {
        turns += q.empty() ? std::min<std::int64_t>(execution, 63) : upper + (execution + each - 1) / each;
        busy += execution;
    };
    for (std::size_t p = 0; p < entered.size(); ++p) {
        latest = std::max<Wide>(latest, entered.AT[p]);
        earliest = std::min<Wide>(earliest, entered.AT[p]);
        if (entered.BS.empty()) {
            burst(entered.ET[p]);
            continue;
        }
        for (auto b = entered.BS[p]; b < entered.BS[p + 1]; ++b)
            if ((b - entered.BS[p]) % 2 == 0)
                burst(entered.bursts[static_cast<std::size_t>(b)]);
            else
                busy += entered.bursts[static_cast<std::size_t>(b)];
    }
    if (policy.boost) {
        Wide const span = latest - earliest + busy + busy * policy.switch_cost.value_or(0);
        turns += std::min<Wide>(span, std::numeric_limits<std::int64_t>::max()) / *policy.boost;
    }
    return static_cast<std::uint64_t>(std::min<Wide>(turns, std::numeric_limits<std::uint64_t>::max()));
}

std::optional<std::string> turns_because(ProcessTable const& entered, Policy const& policy)
{
    if (most_turns(entered, policy) <= compare_turn_limit)
        return std::nullopt;
    return "could take more than 2^24 turns one at a time; --policy takes them";
}

std::optional<std::string> too_long_because(ProcessTable const& entered, Policy policy)
{
    bool const costly = policy.switch_cost && *policy.switch_cost > 0;
    if (!costly && entered.BS.empty())
        return std::nullopt;  // 2^31 processes of 2^31 units from 2^31 end within 2^63
    // A schedule is busy, switching, or idle until an arrival or a return
    // from I/O: a switch may come before each CPU burst's units.
    __extension__ typedef __int128 Wide;
    Wide latest = 0, earliest = 0, busy = 0, switches = 0;
    for (std::size_t p = 0; p < entered.size(); ++p) {
        latest = std::max<Wide>(latest, entered.AT[p]);
        earliest = std::min<Wide>(earliest, entered.AT[p]);
        if (entered.BS.empty()) {
            busy += entered.ET[p];
            switches += most_switches(policy, entered.ET[p]);
            continue;
        }
        for (auto b = entered.BS[p]; b < entered.BS[p + 1]; ++b) {
            std::int32_t const burst = entered.bursts[static_cast<std::size_t>(b)];
            busy += burst;
            if ((b - entered.BS[p]) % 2 == 0)
                switches += most_switches(policy, burst);
        }
    }
    Wide const bound = latest - earliest + busy + switches * policy.switch_cost.value_or(0);
    if (bound <= std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    if (!costly)
        return std::string("could run past time 2^63 - 1");
    return "with a switching cost of " + std::to_string(*policy.switch_cost) + " could run past time 2^63 - 1";
}

std::vector<std::int32_t> arrival_order(ProcessTable const& entered)
{
    ProcessTable copy;
    copy.AT = entered.AT;
    copy.ET = entered.ET;
    return order_by_arrival_with_origins(copy);
}

Simulation simulate(ProcessTable entered, Policy policy, StepSink const& on_step, bool keep_burst_runs)
{
    PolicyEntry const& entry = *policy.entry;
    assert(!policy.switch_cost || entry.switches_at_a_cost);
    assert(!policy.boost || entry.boosts);
    if (!entered.BS.empty() && !entry.takes_bursts)
        return Error{policy_name(policy) + " takes no bursts"};
    if (auto refusal = too_long(entered, policy))
        return *refusal;
    try {
        assert(entered.PR.empty() || entered.PR.size() == entered.size());
        assert(entry.needs.met_by({.priority = entered.PR.size() == entered.size()}));
        Trace trace = ordered(std::move(entered));
        auto& t = trace.table;
        std::size_t const n = t.size();
        trace.first_run.assign(n, 0);
        trace.runs.assign(n, 0);
        if (!t.BS.empty()) {
            add_up_bursts(trace);
            if (keep_burst_runs)  // every process has one CPU burst more than I/O bursts
                trace.burst_runs.resize((t.bursts.size() + n) / 2);
        }
        if (!entry.fills_waiting)
            t.FT.assign(n, 0);  // the run fills FT only; WT is filled below
        if (entry.counted && !on_step) {
            entry.counted(trace, policy);
        } else {
            StepRecorder recorder(trace, on_step);
            RecordedSteps whole(recorder);
            entry.listed(t, trace.entered, policy, whole);
            whole.finish();
            if (!recorder.go_on())
                return Stopped{};
        }
        for (std::size_t p = 0; p < n; ++p)
            if (trace.runs[p] == 0)
                trace.first_run[p] = t.FT[p];  // nothing to run: its first dispatch finished it
        // Every dispatch but the first is a switch: the process that ran the
        // last unit is never handed the processor anew.
        if (policy.switch_cost)
            trace.switching = std::int64_t{*policy.switch_cost} *
                              static_cast<std::int64_t>(trace.dispatches > 0 ? trace.dispatches - 1 : 0);
        if (!entry.fills_waiting) {
            t.WT.resize(n);
            for (std::size_t p = 0; p < n; ++p)
                t.WT[p] = t.FT[p] - t.AT[p] - t.ET[p];
        }
        if (!t.BS.empty())  // waiting is what is neither running nor away for I/O
            for (std::size_t p = 0; p < n; ++p)
                t.WT[p] = t.FT[p] - t.AT[p] - trace.cpu[p] - trace.io[p];
        return trace;
    } catch (std::bad_alloc const&) {
        return out_of_memory();
    }
}

std::variant<RoundsView, Error> chart_counted(ProcessTable entered, Policy policy)
{
    assert(policy.entry->charted != nullptr);
    if (!entered.BS.empty())
        return Error{policy_name(policy) + " is charted from its counting, which takes no bursts"};
    if (auto refusal = too_long(entered, policy))
        return *refusal;
    try {
        Trace trace = ordered(std::move(entered));
        trace.table.FT.assign(trace.table.size(), 0);
        return policy.entry->charted(trace, policy);
    } catch (std::bad_alloc const&) {
        return out_of_memory();
    }
}
