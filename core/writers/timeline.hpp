#pragma once

#include "io/output.hpp"
#include "schedule/steps.hpp"
#include "writers/process_names.hpp"

// The timeline for a person: a header, then one tab-separated line a step,
// its processes named by `names` ("run 3", or "run P4" by input line).
// With bursts (`io`), an idle line counts the processes away for I/O too.
void write_timeline_header(Output& out);
void write_step(Step const& step, Output& out, ProcessNames names, bool io = false);
