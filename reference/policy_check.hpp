#pragma once

#include "policies/policy.hpp"
#include "table/process_table.hpp"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Where cpusched-trace's `policy` and the policy's rules followed unit by
// unit (literal_policies.hpp) part on the processes `entered`, or "" where
// they agree: the rows, the timeline (whole, and unit by unit the rules'),
// every column, a policy that does not preempt running each process in one
// stretch, and a policy that can be counted without its steps, counted,
// against the same policy listed.
std::string policy_disagreement(ProcessTable const& entered, Policy policy);

// The same for processes with bursts (`entered` read with its bursts, and
// priorities where `policy` reads them), against the rules unit by unit
// with bursts: the timeline whole and unit by unit, each process's CPU and
// I/O time, finish, waiting, first run and stretches, the dispatches, the
// idle and the switching time.
std::string burst_disagreement(ProcessTable const& entered, Policy const& policy);

// The table with a priority for each process (PR) if `policy` reads one,
// else as it is: made up from each process's numbers and input index, as a
// fixed random stream would give them, mostly from -3 to 3 (so with ties
// and negatives), now and then the least or the largest 32-bit number.
ProcessTable with_priorities_if_read(ProcessTable table, Policy policy);

// Every policy in the table, in its order; one that takes a setting under
// each of `quanta`, and under its own form if it has one; the feedback
// queues also over several levels, with and without a boost.
std::vector<Policy> every_policy(std::initializer_list<std::int32_t> quanta);
