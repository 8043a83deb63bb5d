#pragma once

#include "schedule/steps.hpp"
#include "schedule/trace.hpp"

#include <cstdint>
#include <utility>
#include <vector>

// What a schedule is doing at time t, for following it step by step: the
// process running in the unit from t (none when the processor is idle or
// switching, or the schedule is over), the processes that have arrived and
// not finished but are not running, each with its time left, those that
// have not arrived yet, and those finished by t.  Processes are named by
// their positions in the table.
//
// Why the unit from t began is its step's reason where a step begins at
// t, and goes_on inside a run; inside an alternation, the reason its
// process's units began for (goes_on where they differ), or finished
// where the other process has just finished.
//
// The waiting processes are listed in the order they next run: the order in
// which the policy will take them from its ready queue (a round robin's
// queue order, the shortest first under sjf), since every one with time
// left runs again, and whoever arrives later can only come between them by
// the same rule; one with none left (an execution time of 0) comes last.
struct Moment {
    std::int64_t time = 0;
    std::int64_t running = -1;                                    // a position, or -1
    bool idle = false;                                            // the processor stands idle from t
    bool switching = false;                                       // it passes to another process from t
    std::int64_t switching_to = -1;                               // to this position, while switching
    std::int64_t in_turn_with = -1;                               // running in turn with this one, a unit each
    Why why = Why::goes_on;                                       // why the unit, idle or switch from t began
    std::vector<std::pair<std::uint32_t, std::int64_t>> waiting;  // (position, time left), by next run
    std::vector<std::uint32_t> arriving;                          // not arrived by t, in table order
    std::vector<std::uint32_t> finished;                          // in table order
    // Each position's current CPU burst (its only one without bursts): when
    // it joined the ready processes, its length, and its time left at t (0
    // once it has ended).
    std::vector<std::int64_t> joined, length, left;
    struct Away {
        std::uint32_t p;
        std::int64_t since, until;  // its CPU burst ended at `since`; it joins again at `until`
    };
    std::vector<Away> away;               // in I/O at t, in table order
    std::vector<std::uint32_t> returned;  // joined again at t, back from I/O, in table order
};

// The moment t of the schedule whose whole steps are `steps` and figures
// `trace`: one pass over the steps (and the bursts), however long they are.
Moment moment_at(Trace const& trace, std::vector<Step> const& steps, std::int64_t t);
