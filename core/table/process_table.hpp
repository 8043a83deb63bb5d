#pragma once

#include "table/column_memory.hpp"

#include <cstdint>
#include <vector>

// The processes of one run, as parallel columns indexed by a process's
// position in arrival order; that position is a process's only identity.
// Input values are 32-bit; times the simulation computes are 64-bit, so no
// sum of 32-bit inputs can wrap.  The count is read as a non-negative
// 32-bit number, so there are fewer than 2^31 rows: the engine keeps
// positions in 32 bits.
struct ProcessTable {
    std::vector<std::int32_t> AT;  // arrival time, as entered
    std::vector<std::int32_t> ET;  // execution time, as entered (never negative)
    // Priority, as entered: read only when asked for (cpusched-trace
    // --priorities), and then one a row; otherwise empty.  Lower is more
    // urgent.  The ordering leaves it as entered: whoever orders a table
    // with priorities puts them in its order (by the permutation it hands
    // over).
    std::vector<std::int32_t> PR;
    // Bursts, as entered: read only when asked for (cpusched-trace
    // --bursts), and otherwise empty.  Each process's bursts c1 i1 c2 ...
    // cB (CPU bursts, with the I/O bursts between them) in one column, the
    // process entered k-th (from 0) holding bursts[BS[k]] up to
    // bursts[BS[k + 1]].  The ordering leaves them in input order, as PR.
    // ET is then each process's first CPU burst.
    std::vector<std::int32_t> bursts;
    std::vector<std::int64_t> BS;
    // The outcome, a row each, written by whoever runs the table (cpusched's
    // dispatch, or a policy): the columns above are never written there.
    Times WT;  // waiting time
    Times FT;  // finish time

    std::size_t size() const { return AT.size(); }
};
