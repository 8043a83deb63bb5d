#include "policies/simulate.hpp"

#include "cpusched/order.hpp"
#include "schedule/step_recorder.hpp"

#include <cassert>
#include <new>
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

}  // namespace

Simulation simulate(ProcessTable entered, Policy policy, StepSink const& on_step)
{
    PolicyEntry const& entry = *policy.entry;
    try {
        Trace trace;
        auto& t = trace.table;
        t = std::move(entered);
        trace.entered = order_by_arrival_with_origins(t);
        std::size_t const n = t.size();
        assert(t.PR.empty() || t.PR.size() == n);
        assert(entry.needs.met_by({.priority = t.PR.size() == n}));
        if (!t.PR.empty())
            t.PR = in_order(t.PR, trace.entered);
        trace.first_run.assign(n, 0);
        trace.runs.assign(n, 0);
        if (!entry.fills_waiting) {
            // The run fills FT only: WT's memory makes room for its own
            // until WT is filled, below.
            std::vector<std::int64_t>().swap(t.WT);
            t.FT.assign(n, 0);
        }
        if (entry.counted && !on_step) {
            entry.counted(trace, policy.quantum);
        } else {
            StepRecorder recorder(trace, on_step);
            RecordedSteps whole(recorder);
            entry.listed(t, trace.entered, policy.quantum, whole);
            whole.finish();
            if (!recorder.go_on())
                return Stopped{};
            for (std::size_t p = 0; p < n; ++p)
                if (trace.runs[p] == 0)
                    trace.first_run[p] = t.FT[p];  // nothing to run: its first dispatch finished it
        }
        if (!entry.fills_waiting) {
            t.WT.resize(n);
            for (std::size_t p = 0; p < n; ++p)
                t.WT[p] = t.FT[p] - t.AT[p] - t.ET[p];
        }
        return trace;
    } catch (std::bad_alloc const&) {
        return out_of_memory();
    }
}
