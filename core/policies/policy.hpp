#pragma once

// The policies by which cpusched-trace and the page can share the
// processor: one table, from which everything that lists, names, describes
// or runs a policy is made.  Adding a policy is its own file, which
// defines its run (declared in runs.hpp), its entry in the table
// (policy.cpp), its literal model (reference/literal_policies.cpp) and its
// cases in the tests.

#include "cpusched/process_table.hpp"
#include "schedule/step_recorder.hpp"
#include "schedule/trace.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class RoundsView;  // schedule/rounds_view.hpp

// What a policy reads of each process besides its arrival and execution
// times, or what an input carries: `priority`, the table's PR column.
struct PolicyNeeds {
    bool priority = false;

    // Whether what `given` carries is all these needs ask for.
    bool met_by(PolicyNeeds given) const { return !priority || given.priority; }
};

// A policy's entry in the table.
// - `listed` fills FT of a table in cpusched's order (with `entered`, each
//   position's input index, for its ties), telling its steps in time order
//   and stopping when they are no longer listened to (steps.hpp); a policy
//   that takes no quantum is handed 1, one that is given no switching cost
//   0.
// - `counted`, where there is one, fills FT, first_run (but of processes
//   with nothing to run, whose first run is their end), runs, dispatches
//   and idle of a Trace without telling any step: for a policy whose steps
//   can be far more than its processes; `charted` does the same and keeps
//   what a chart of the schedule needs, still without its steps.
struct PolicyEntry {
    using Listed = void (*)(ProcessTable& table, std::vector<std::int32_t> const& entered, std::int32_t quantum,
                            std::int32_t switch_cost, RecordedSteps& steps);
    using Counted = void (*)(Trace& trace, std::int32_t quantum, std::int32_t switch_cost);
    using Charted = RoundsView (*)(Trace& trace, std::int32_t quantum, std::int32_t switch_cost);

    std::string_view name;     // as --policy takes it, or with ":Q" after it
    bool takes_quantum;        // named "name:Q", Q from 1 to 2147483647
    bool preemptive;           // may take the processor from a process before its end
    bool switches_at_a_cost;   // can be given a cost for passing from one process to another
    PolicyNeeds needs;         // what it reads of each process
    std::string_view summary;  // one line, for --help and the page: "first come, first served"
    std::string_view note;     // what --help adds on its rules, or nothing
    std::string_view rule;     // the rule in a sentence, for a person choosing a policy on the page
    Listed listed;
    Counted counted = nullptr;
    Charted charted = nullptr;
    bool fills_waiting = false;  // `listed` fills WT too; for the others WT follows from FT
};

// Every policy, in the order --help and --compare list them; the first,
// cpusched's own rule, is the default.
std::span<PolicyEntry const> policy_table();

// One policy as chosen: its entry, its quantum if it takes one (1 if it
// takes none), and the units each switch from one process to another costs,
// if it was given a cost (only an entry that switches_at_a_cost is).
struct Policy {
    PolicyEntry const* entry = &policy_table().front();
    std::int32_t quantum = 1;
    std::optional<std::int32_t> switch_cost;

    bool operator==(Policy const&) const = default;
};

// The entry under its quantum: `quantum` is kept only if it takes one.
Policy with_quantum(PolicyEntry const& entry, std::int32_t quantum);

// A quantum as written: a whole number from 1 to 2147483647, digits only.
std::optional<std::int32_t> parse_quantum(std::string_view text);

// A switching cost as written: a whole number from 0 to 2147483647, digits
// only.
std::optional<std::int32_t> parse_switch_cost(std::string_view text);

// A policy as named: an entry's name, followed by ":Q" for one that takes
// a quantum.
std::optional<Policy> parse_policy(std::string_view name);

// Its name, as parse_policy() reads it.
std::string policy_name(Policy policy);

// How a policy is written where the quantum is yet to be chosen: "fcfs",
// "rr:Q".
std::string policy_form(PolicyEntry const& entry);

// The name a chart's title gives the policy, with its switching cost if it
// was given one ("rr:2 switching at a cost of 1"): none for the default,
// whose chart cpusched-trace draws unless asked for another.
std::string policy_title(Policy policy);
