#pragma once

// The policies by which cpusched-trace and the page can share the
// processor: one table, from which everything that lists, names, describes
// or runs a policy is made.  Adding a policy is its own file, which
// defines its run (declared in runs.hpp), its entry in the table
// (policy.cpp), its literal model (reference/literal_policies.cpp) and its
// cases in the tests.

#include "schedule/step_recorder.hpp"
#include "schedule/trace.hpp"
#include "table/process_table.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class RoundsView;  // schedule/rounds_view.hpp

// What a policy reads of each process besides its arrival and execution
// times, or what an input carries: `priority`, the table's PR column;
// `bursts`, CPU bursts with I/O between them, which an input may carry for
// the policies that take them (PolicyEntry::takes_bursts) and none needs.
struct PolicyNeeds {
    bool priority = false;
    bool bursts = false;

    // Whether what `given` carries is all these needs ask for.
    bool met_by(PolicyNeeds given) const { return !priority || given.priority; }
};

// What a policy is given after its name and a colon: one whole number
// ("rr:4"), a list of them ("mlfq:1,2,4"), or a form of its own
// ("feedback:2^i").  Every place that reads, describes or offers a policy's
// setting (the command line, --help, the manual's list, --compare, the
// page's controls and address) is made from this declaration.
struct Parameter {
    std::string_view name = {};          // "quantum", "quanta": --compare's option, the page's control
    std::string_view form = {};          // as --help writes it after the colon: "Q", "Q1,...,Qk"
    std::size_t most_numbers = 1;        // 1 for a whole number; a list takes 1 to this many
    std::int32_t least = 1;              // each number from this to 2147483647
    std::string_view also = {};          // a form taken instead of numbers ("2^i"), or none
    std::string_view compare_text = {};  // its setting under --compare unless given

    bool operator==(Parameter const&) const = default;
};

struct Policy;

// What a policy orders its waiting processes by, as the step-through shows
// beside each: its time left, when it joined the ready processes (its
// arrival, or its return from I/O), the length of its CPU burst, its
// priority, its response ratio, (waiting + execution) / execution, or its
// level and what is left of its allotment there (the entry's `standings`).
enum class WaitingKey { time_left, joined, burst_length, priority, response_ratio, level };

// A process's place under the feedback queues at some time: its level, as
// the policy numbers them (mlfq from 1, feedback from 0), and its
// allotment there with how much of it is used.
struct Standing {
    std::int64_t level, allotment, used;
};

// A policy's entry in the table.
// - `listed` fills FT of a table in cpusched's order (with `entered`, each
//   position's input index, for its ties), telling its steps in time order
//   and stopping when they are no longer listened to (steps.hpp).
// - `counted`, where there is one, fills FT, first_run (but of processes
//   with nothing to run, whose first run is their end), runs, dispatches
//   and idle of a Trace without telling any step: for a policy whose steps
//   can be far more than its processes; `charted` does the same and keeps
//   what a chart of the schedule needs, still without its steps.
struct PolicyEntry {
    using Listed = void (*)(ProcessTable& table, std::vector<std::int32_t> const& entered, Policy const& policy,
                            RecordedSteps& steps);
    using Counted = void (*)(Trace& trace, Policy const& policy);
    using Charted = RoundsView (*)(Trace& trace, Policy const& policy);
    using Standings = std::vector<Standing> (*)(Trace const& trace, Policy const& policy, std::int64_t t);

    std::string_view name;  // as --policy takes it, with ":" and its parameter after it if it has one
    std::optional<Parameter> parameter = std::nullopt;
    bool boosts = false;        // takes --boost S: every S units, every process back to the top level
    bool preemptive;            // may take the processor from a process before its end
    bool switches_at_a_cost;    // can be given a cost for passing from one process to another
    bool takes_bursts = false;  // follows processes through CPU bursts with I/O between them
    PolicyNeeds needs;          // what it reads of each process
    std::string_view summary;   // one line, for --help and the page: "first come, first served"
    std::string_view note;      // what --help adds on its rules, or nothing
    std::string_view rule;      // the rule in a sentence, for a person choosing a policy on the page
    std::string_view ties;      // how it breaks ties, in a sentence, for a person working a schedule out
    WaitingKey key = WaitingKey::time_left;
    Listed listed;
    Counted counted = nullptr;
    Charted charted = nullptr;
    bool fills_waiting = false;  // `listed` fills WT too; for the others WT follows from FT
    // Where the key is the level: each process's standing at t, for one
    // that waits then (of a trace `listed` made), by running it again up
    // to t.
    Standings standings = nullptr;
};

// Every policy, in the order --help and --compare list them; the first,
// cpusched's own rule, is the default.
std::span<PolicyEntry const> policy_table();

// One policy as chosen: its entry; its parameter's numbers as given (a
// quantum, or one a level), none when it takes none or was given the
// parameter's own form (feedback's "2^i"); the units each switch from one
// process to another costs, if it was given a cost (only an entry that
// switches_at_a_cost is); and the period of its boost, if it boosts and was
// given one.
struct Policy {
    PolicyEntry const* entry = &policy_table().front();
    std::vector<std::int32_t> quanta;
    std::optional<std::int32_t> switch_cost;
    std::optional<std::int32_t> boost;

    bool operator==(Policy const&) const = default;
};

// A parameter's setting as written: its own form (no numbers), or 1 to
// most_numbers whole numbers from `least` to 2147483647, digits only,
// separated by commas.
std::optional<std::vector<std::int32_t>> parse_setting(Parameter const& parameter, std::string_view text);

// Why `text` is no setting of `parameter`, for a message:
// "\"0\" is not a whole number from 1 to 2147483647".
std::string setting_refusal(Parameter const& parameter, std::string_view text);

// A switching cost as written: a whole number from 0 to 2147483647, digits
// only.
std::optional<std::int32_t> parse_switch_cost(std::string_view text);

// A boost's period as written: a whole number from 1 to 2147483647, digits
// only.
std::optional<std::int32_t> parse_boost(std::string_view text);

// A policy as named: an entry's name, followed by ":" and a setting of its
// parameter for one that has one.
std::optional<Policy> parse_policy(std::string_view name);

// Its name, as parse_policy() reads it: "rr:4", "mlfq:1,2,4".
std::string policy_name(Policy const& policy);

// How a policy is written where its setting is yet to be chosen: "fcfs",
// "rr:Q", "mlfq:Q1,...,Qk".
std::string policy_form(PolicyEntry const& entry);

// What a parameter takes, in words: "Q from 1 to 2147483647",
// "1 to 16 quanta Q1,...,Qk, each from 1 to 2147483647".
std::string parameter_range(Parameter const& parameter);

// The name a chart's title gives the policy, with its boost and switching
// cost if it was given them ("rr:2 switching at a cost of 1"): none for
// the default, whose chart cpusched-trace draws unless asked for another.
std::string policy_title(Policy const& policy);
