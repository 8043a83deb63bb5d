#pragma once

#include "cpusched/process_table.hpp"
#include "io/output.hpp"
#include "io/result.hpp"
#include "policies/policy.hpp"
#include "writers/summary.hpp"

#include <vector>

// One policy's figures in a comparison.
struct Compared {
    Policy policy;
    Summary summary;
};

// The same processes under every policy whose needs what the input
// carries (`given`) meets, in the table's order, those that take a quantum
// under `quantum`.  Running out of memory comes back as an Error.
Result<std::vector<Compared>> compare_policies(ProcessTable const& entered, std::int32_t quantum,
                                               PolicyNeeds given = {});

// For a person: a header line, then a row a policy, in aligned columns.
void write_comparison(std::vector<Compared> const& rows, Output& out);

// The same as RFC 4180 CSV, with a header.
void write_comparison_csv(std::vector<Compared> const& rows, Output& out);
