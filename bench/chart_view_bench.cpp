// What the chart costs to draw over 8 million steps (runs of 1 to 20 units
// of random processes, with alternations, idle and switching stretches
// among them, from a fixed random stream): building it, and a view of 1000
// pixels over the whole schedule, a tenth of it, and a stretch of a few
// hundred units.  And round robin's chart counted without its steps
// (RoundsView), over a million processes under rr:1, whose schedule has
// about 5 * 10^7 steps: counting it for the chart, and the same views.
//
//   build/bench/chart_view_bench

#include "generate/random_set.hpp"
#include "policies/simulate.hpp"
#include "schedule/chart_view.hpp"
#include "schedule/rounds_view.hpp"
#include "table/read_table.hpp"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

std::vector<Step> synthetic_steps(std::size_t count)
{
    std::mt19937_64 random(41);
    std::vector<Step> steps;
    steps.reserve(count);
    std::int64_t at = 0;
    for (std::size_t k = 0; k < count; ++k) {
        auto const length = static_cast<std::int64_t>(random() % 20 + 1);
        auto const p = static_cast<std::uint32_t>(random() % 1000);
        switch (random() % 8) {
        case 0:
            steps.push_back({Step::Kind::idle, at, at + length});
            break;
        case 1:
            steps.push_back({Step::Kind::switching, at, at + 1, p});
            break;
        case 2:
            steps.push_back({Step::Kind::alternate, at, at + length + 2, p, p + 1});
            break;
        default:
            steps.push_back({Step::Kind::run, at, at + length, p});
            break;
        }
        at = steps.back().end;
    }
    return steps;
}

// Each case makes its steps once, so runs a fixed number of iterations
// rather than being called again and again to find how many.
void BM_Build(benchmark::State& state)
{
    auto const steps = synthetic_steps(8'000'000);
    for (auto _ : state) {
        ChartView chart(steps);
        benchmark::DoNotOptimize(chart.size());
    }
}
BENCHMARK(BM_Build)->Iterations(3)->Unit(benchmark::kMillisecond);

// A view of 1000 pixels over the range'th part of the schedule, from its middle.
template <class Chart>
void time_views(benchmark::State& state, Chart const& chart)
{
    std::int64_t const width = chart.end() / state.range(0);
    std::int64_t const t0 = chart.end() / 2 - width / 2;
    std::size_t items = 0;
    for (auto _ : state) {
        auto const drawn = chart.view(t0, t0 + width, 1000);
        items = drawn.size();
        benchmark::DoNotOptimize(drawn.data());
    }
    state.counters["items"] = static_cast<double>(items);
}

void BM_View(benchmark::State& state) { time_views(state, ChartView(synthetic_steps(8'000'000))); }
BENCHMARK(BM_View)->Arg(1)->Arg(10)->Arg(200'000)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// A million processes arriving over 10^6 units, of 1 to 100 units each, by
// the page's random set with key 1.
ProcessTable million()
{
    RandomSetRequest request;
    request.count = 1'000'000;
    request.arrival_low = 0;
    request.arrival_high = 1'000'000;
    request.execution_low = 1;
    request.execution_high = 100;
    request.key = 1;
    auto const text = std::get<std::string>(random_set_text(request));
    return std::get<ProcessTable>(read_process_table(text, nullptr, Fields{}));
}

RoundsView counted_chart(ProcessTable const& table)
{
    return std::get<RoundsView>(chart_counted(table, *parse_policy("rr:1")));
}

void BM_CountedBuild(benchmark::State& state)
{
    auto const table = million();
    std::size_t pieces = 0;
    for (auto _ : state) {
        auto chart = counted_chart(table);
        pieces = chart.pieces();
        benchmark::DoNotOptimize(chart.end());
    }
    state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_CountedBuild)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_CountedView(benchmark::State& state) { time_views(state, counted_chart(million())); }
BENCHMARK(BM_CountedView)->Arg(1)->Arg(10)->Arg(100'000)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
