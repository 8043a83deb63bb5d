#pragma once

#include "io/output.hpp"
#include "schedule/trace.hpp"

#include <string_view>

// RFC 4180 ends records with CR LF; Windows' text mode makes that of LF.
#ifdef _WIN32
constexpr std::string_view csv_line_end = "\n";
#else
constexpr std::string_view csv_line_end = "\r\n";
#endif

// One RFC 4180 record a process, in table order, after a header.  With
// bursts, its execution is its CPU time, and its I/O time and its count of
// CPU bursts follow its runs (io, bursts).  `with_priority`, each ends with
// the process's priority (the table's PR, which then has a row for each
// process).
void write_csv(Trace const& trace, Output& out, bool with_priority = false);

// One record a CPU burst, by input index (entered) and then burst (from
// 0), of a trace that kept its bursts' runs: when the burst joined the
// ready processes, when it first ran and ended, and how long it waited
// ready but not running, switches included.
void write_burst_csv(Trace const& trace, Output& out);
