// What the chart costs to draw over 8 million steps (runs of 1 to 20 units
// of random processes, with alternations, idle and switching stretches
// among them, from a fixed random stream): building it, and a view of 1000
// pixels over the whole schedule, a tenth of it, and a stretch of a few
// hundred units.
//
//   build/bench/chart_view_bench

#include "schedule/chart_view.hpp"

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
void BM_View(benchmark::State& state)
{
    ChartView const chart(synthetic_steps(8'000'000));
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
BENCHMARK(BM_View)->Arg(1)->Arg(10)->Arg(200'000)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
