#pragma once

#include "output.hpp"
#include "steps.hpp"
#include "summary.hpp"
#include "trace.hpp"

#include <vector>

// The most processes a chart shows; past it, a chart would not be legible.
constexpr std::size_t chart_limit = 500;

// A Gantt chart as SVG, the same bytes for the same input: one row per
// process, a time axis from 0 to the last finish, the steps as bars (idle
// stretches shaded across every row, an alternation striped in both of its
// rows), and the key figures in the title.  At most chart_limit processes.
void write_svg(Trace const& trace, Summary const& summary, std::vector<Step> const& steps, Output& out);
