#pragma once

#include "table/process_table.hpp"

// Simulates one processor serving the table (in arrival order) in slices
// of one time unit until every process has finished, and fills WT and FT.
//
// After each slice that leaves the process unfinished, the next process is
// the first unfinished one in table order if the process after the one
// that ran has not arrived yet; otherwise it is the last arrived position
// whose remaining time is above 0 and at most that of position 0 (or, when
// none is, the same process again).  A process whose remainder is at most
// one slice runs to its end, and then the next unfinished position in
// table order follows.  When the process looked at has not arrived, the
// clock jumps to its arrival.  The engine is in
// core/policies/cpusched_engine.hpp.
void dispatch(ProcessTable& table);
