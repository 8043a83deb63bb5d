#pragma once

#include "cpusched/process_table.hpp"
#include "policies/policy.hpp"

#include <string>

// Where cpusched-trace's `policy` (not cpusched's rule) and the policy's
// rules followed unit by unit part on the processes `entered`, or "" where
// they agree: the rows, the timeline (whole, and unit by unit the rules'),
// every column, and round robin counted against round robin listed.
std::string policy_disagreement(ProcessTable const& entered, Policy policy);
