#pragma once

#include "cpusched/process_table.hpp"
#include "io/output.hpp"
#include "io/result.hpp"
#include "policies/policy.hpp"
#include "writers/summary.hpp"

#include <functional>
#include <optional>
#include <vector>

// The policies compared for an input that carries what `given` says: every
// one whose needs it meets, in the table's order, those that take a
// quantum under `quantum`; given a switching cost, only those that switch
// at a cost, each under it.
std::vector<Policy> compared_policies(std::int32_t quantum, PolicyNeeds given = {},
                                      std::optional<std::int32_t> switch_cost = std::nullopt);

// One policy's figures in a comparison.
struct Compared {
    Policy policy;
    Summary summary;
};

// The same processes under each of compared_policies().  `done(k, of)`, when given, is told as each of
// the `of` policies is done.  Running out of memory, or a schedule that
// could run too long (too_long()), comes back as an Error.
Result<std::vector<Compared>> compare_policies(ProcessTable const& entered, std::int32_t quantum,
                                               PolicyNeeds given = {},
                                               std::optional<std::int32_t> switch_cost = std::nullopt,
                                               std::function<void(std::size_t, std::size_t)> const& done = {});

// For a person: a header line, then a row a policy, in aligned columns;
// the rows' switching time after their idle time, if they were given a
// switching cost.
void write_comparison(std::vector<Compared> const& rows, Output& out);

// The same as RFC 4180 CSV, with a header.
void write_comparison_csv(std::vector<Compared> const& rows, Output& out);
