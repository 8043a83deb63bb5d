#pragma once

// Every policy followed one unit of time at a time, exactly as its rules
// say: slow, and the reference the program's own policies are checked
// against.

#include "policies/policy.hpp"
#include "reference/whole_timeline.hpp"
#include "table/process_table.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// Each process's bursts in table order, c1 i1 c2 ... cB: CPU bursts with
// the I/O bursts between them.
using Bursts = std::vector<std::vector<std::int32_t>>;

// One CPU burst: when it joined the ready processes, when its first unit
// began (when it was picked, for a burst of 0), and when it ended.
struct BurstRecord {
    std::int64_t ready, first_run, end;
};

struct LiteralSchedule {
    Times FT;                         // each position's finish
    std::vector<std::int64_t> units;  // what ran in each unit from 0: a position, -1 - waiting (idle) or switch_unit
    // mlfq's own: at each time a process that ran the unit before it gave
    // way unfinished, why (dropped, quantum, boosted or higher).
    std::map<std::int64_t, Why> gave_way;
    // The feedback queues', when asked for: each process's standing at each
    // time the processor runs or switches, after all that happens then.
    std::map<std::int64_t, std::vector<Standing>> standings;
    // Each process's CPU bursts (one each without bursts).
    std::vector<std::vector<BurstRecord>> bursts;
};

// Runs `policy` on a table in cpusched's order, whose positions were
// entered at the input indices `entered`; nothing for a policy that has no
// model here yet.  Under the textbook policies ties go to the earlier
// arrival, then to the lower input index; cpusched's rule is
// literal_dispatch()'s.  The priority policies read the table's PR, in
// the table's order.  Given a switching cost, each time the processor is
// given to a process other than the one that ran the last unit, that many
// switching units come first (none before the first run), through which
// the choice made before them stands.  The feedback queues' standings are
// kept only when asked for (`standings`): a table of them at every time.
//
// With `bursts`, each process alternates CPU and I/O bursts: a CPU burst
// that ends, not the last, sends its process away for the I/O burst after
// it, on a device of its own, to join the ready processes again when that
// ends (at once, for 0).  The policies' keys are then the current burst's:
// R is when it joined (the arrival, for the first), ties go to the earlier
// R and then to the lower input index; sjf and ljf go by the burst's
// length, srtf by what is left of it, hrrn by (t - R + c) / c.  mlfq puts a
// return at the tail of the level it left, with what it had used of its
// allotment there; an allotment used up drops its process a level even
// with the unit that ends its burst; a boost reaches the processes away.
// feedback puts a return at the tail of the level it left, with a fresh
// quantum.  cpusched's rule has no model with bursts.
std::optional<LiteralSchedule> literal_policy(ProcessTable const& table, std::vector<std::int32_t> const& entered,
                                              Policy policy, bool standings = false, Bursts const* bursts = nullptr);
