#pragma once

#include "io/output.hpp"
#include "schedule/steps.hpp"

// The timeline for a person: a header, then one tab-separated line a step.
void write_timeline_header(Output& out);
void write_step(Step const& step, Output& out);
