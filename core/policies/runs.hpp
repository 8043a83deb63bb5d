#pragma once

// Each policy's runs, as its entry in the table (policy.cpp) names them;
// each is defined in the policy's own file.

#include "policies/policy.hpp"
#include "schedule/step_recorder.hpp"
#include "schedule/trace.hpp"
#include "table/process_table.hpp"

#include <cstdint>
#include <vector>

// cpusched's own rule, by its engine (cpusched.cpp); fills WT as well.
void run_cpusched(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy,
                  RecordedSteps& steps);

// The textbook policies (fcfs.cpp, sjf.cpp, srtf.cpp, ljf.cpp, hrrn.cpp).
void run_fcfs(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy,
              RecordedSteps& steps);
void run_sjf(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy, RecordedSteps& steps);
void run_srtf(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy,
              RecordedSteps& steps);
void run_ljf(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy, RecordedSteps& steps);
void run_hrrn(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy,
              RecordedSteps& steps);

// The feedback queues (mlfq.cpp, feedback.cpp).
void run_mlfq(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy,
              RecordedSteps& steps);
void run_feedback(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy,
                  RecordedSteps& steps);
// Each process's standing at t, for one that waits then.
std::vector<Standing> mlfq_standings(Trace const& trace, Policy const& policy, std::int64_t t);
std::vector<Standing> feedback_standings(Trace const& trace, Policy const& policy, std::int64_t t);

// The policies by priority, which read the table's PR column
// (priority.cpp, preemptive_priority.cpp).
void run_priority(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy,
                  RecordedSteps& steps);
void run_preemptive_priority(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy,
                             RecordedSteps& steps);

class RoundsView;  // schedule/rounds_view.hpp

// Round robin (round_robin.cpp), listed quantum by quantum as the feedback
// queues of one level.
void run_round_robin(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy,
                     RecordedSteps& steps);
// Round robin counted without its quanta (round_robin.cpp): fills FT,
// first_run, runs, dispatches and idle of `trace` as policy.hpp says, whose
// table is in cpusched's order with `entered` filled, in O(n log n)
// whatever the times, the quantum and the switching cost.
void count_round_robin(Trace& trace, Policy const& policy);
// The same, keeping the schedule for its chart.
RoundsView chart_round_robin(Trace& trace, Policy const& policy);
