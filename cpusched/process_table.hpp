#pragma once

#include <cstdint>
#include <vector>

// The processes of one run, as parallel columns indexed by a process's
// position in arrival order; that position is a process's only identity.
// Input values are 32-bit; times the simulation computes are 64-bit, so no
// sum of 32-bit inputs can wrap.
struct ProcessTable {
    std::vector<std::int32_t> AT;  // arrival time, as entered
    std::vector<std::int32_t> ET;  // execution time, as entered (never negative)
    std::vector<std::int64_t> WT;  // waiting time, filled by dispatch()
    std::vector<std::int64_t> FT;  // finish time, filled by dispatch()

    std::size_t size() const { return AT.size(); }
};
