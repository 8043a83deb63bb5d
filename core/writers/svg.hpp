#pragma once

#include "io/output.hpp"
#include "schedule/steps.hpp"
#include "schedule/trace.hpp"
#include "writers/process_names.hpp"
#include "writers/summary.hpp"

#include <string>
#include <string_view>
#include <vector>

// The most processes and steps a chart shows; past them, it would not be
// legible.
constexpr std::size_t chart_limit = 500;
constexpr std::size_t chart_step_limit = 10000;

// The rows' colours, a categorical palette, so that neighbouring rows are
// never alike: row k (from 0) takes colour k modulo ten.
inline constexpr std::string_view chart_palette[] = {"#4e79a7", "#f28e2b", "#e15759", "#76b7b2", "#59a14f",
                                                     "#edc948", "#b07aa1", "#ff9da7", "#9c755f", "#bab0ac"};

// Why a schedule of `processes` processes and `steps` whole steps gets no
// chart, as every front end says it ("the schedule has more than 10000
// steps, more than a chart shows legibly"); empty when the chart is drawn.
std::string chart_refusal(std::size_t processes, std::size_t steps);

// The I/O stretches a chart of `entered`, with bursts, draws besides its
// steps: one a nonzero I/O burst.  They count toward chart_step_limit.
std::size_t chart_io_stretches(ProcessTable const& entered);

// A Gantt chart as SVG, the same bytes for the same input: one row per
// process, a time axis from 0 to the last finish, the steps as bars (idle
// stretches shaded across every row, an alternation striped in both of its
// rows; with bursts, each process's I/O dotted in its row, from its
// trace's burst runs), and the key figures in the title, with the policy's name unless
// `policy` is empty (cpusched's rule).  The processes are named by `names`
// and drawn in its rows: in arrival order, or in input order by input line.
// At most chart_limit processes and chart_step_limit steps.
void write_svg(Trace const& trace, Summary const& summary, std::vector<Step> const& steps, std::string_view policy,
               Output& out, ProcessNames names);
