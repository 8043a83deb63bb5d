#pragma once

// Each policy run over one process set, for a comparison: which policies,
// under what settings, and each one's figures or why it has none.

#include "io/result.hpp"
#include "policies/policy.hpp"
#include "table/process_table.hpp"
#include "writers/summary.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the policies are compared under: the setting given for each
// parameter, by the parameter's name ("quantum", "quanta"; its declared
// compare_text where none is given), and the switching cost and the boost,
// for every policy that takes them.
struct CompareSettings {
    std::vector<std::pair<std::string, std::string>> given;
    std::optional<std::int32_t> switch_cost;
    std::optional<std::int32_t> boost;
};

// The setting `settings` gives `parameter`, as written: the one given for
// its name if `parameter` takes it, else its own compare_text (a form
// that one policy takes and another does not, feedback's 2^i, leaves the
// other, rr, its own).
std::string setting_of(CompareSettings const& settings, Parameter const& parameter);

// Why `settings` gives a parameter's name a setting that no policy whose
// parameter has that name takes, in the words of the option that names it
// ("--quantum: \"0\" is not ..."), or "" when each is some policy's.
std::string compare_refusal(CompareSettings const& settings);

// The policies compared for an input that carries what `given` says: every
// one whose needs it meets (and that takes bursts, if it carries them), in
// the table's order, each under its setting;
// given a switching cost, only those that switch at a cost, each under it.
// `settings` must set every parameter (compare_refusal()).
std::vector<Policy> compared_policies(CompareSettings const& settings, PolicyNeeds given = {});

// One policy's figures in a comparison, or why it has none: its schedule
// could run too long (too_long_because(), which follows the policy's name
// in `why_none`).
struct Compared {
    Policy policy;
    std::optional<Summary> summary;
    std::string why_none;
};

// The processes under one of compared_policies(): its figures, or why
// they cannot be computed.  Running out of memory comes back as an Error.
Result<Compared> compare_one(ProcessTable const& entered, Policy const& policy);

// The same processes under each of compared_policies(), every one that
// can be computed, and the others with why they cannot.  Running out of
// memory comes back as an Error.
Result<std::vector<Compared>> compare_policies(ProcessTable const& entered, CompareSettings const& settings,
                                               PolicyNeeds given = {});
