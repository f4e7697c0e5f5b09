// A host's batch over threads (interp/threads.h), against one thread and
// against the memory's floor for the same threads: the stream of x0 in and
// y0 out, with nothing computed. Wall-clock time: the work is on several
// cores. Points drawn at random over a table of uneven spacing, with and
// without the index of its knots that the packages' closures and
// Interpolator keep.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "interp/threads.h"

namespace {

constexpr std::int64_t knots = 100000;
constexpr std::int64_t points = 8000000;  // 64 MB in, 64 MB out: past the caches

struct inputs {
    std::vector<double> x, y, x0;
    std::vector<std::uint32_t> index;
    inputs() {
        std::mt19937_64 rng(31);
        std::uniform_real_distribution<double> u(0, 1);
        x.resize(knots);
        for (double& v : x) v = 10 * u(rng);
        std::sort(x.begin(), x.end());
        for (double v : x) y.push_back(std::sin(v));
        for (std::int64_t i = 0; i < points; ++i) x0.push_back(x.front() + (x.back() - x.front()) * u(rng));
        index.resize(std::size_t(nevtabd::engine::index_length(knots)));
        nevtabd::engine::make_index(x.data(), knots, index.data());
    }
};

const inputs& shared() {
    static const inputs in;
    return in;
}

void per_point(benchmark::State& state) {
    state.counters["ns/point"] = benchmark::Counter(double(points) * 1e-9,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void threaded(benchmark::State& state) {
    const inputs& in = shared();
    const int threads = int(state.range(0));
    nevtabd::engine::options o;
    o.order = int(state.range(1));
    o.strictly_monotonic = true;
    if (state.range(2)) o.index = in.index.data();
    const nevtabd::engine::table t{in.x.data(), in.y.data(), knots, 1, knots};
    std::vector<double> y0(static_cast<std::size_t>(points));
    for (auto _ : state) {
        const auto r = nevtabd::engine::interpolate_threads(t, in.x0.data(), points, o,
                                                            {y0.data(), nullptr, points},
                                                            threads, [] { return false; });
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    per_point(state);
}

// Each thread copies its share of x0 into y0.
void memory_floor(benchmark::State& state) {
    const inputs& in = shared();
    const int threads = int(state.range(0));
    std::vector<double> y0(static_cast<std::size_t>(points));
    for (auto _ : state) {
        std::vector<std::thread> pool;
        const std::int64_t share = (points + threads - 1) / threads;
        for (int k = 0; k < threads; ++k)
            pool.emplace_back([&, k] {
                const std::int64_t b = k * share, e = std::min(points, b + share);
                std::copy(in.x0.begin() + b, in.x0.begin() + e, y0.begin() + b);
            });
        for (auto& th : pool) th.join();
        benchmark::ClobberMemory();
    }
    per_point(state);
}

}  // namespace

BENCHMARK(threaded)
    ->ArgNames({"threads", "order", "index"})
    ->ArgsProduct({{1, 2, 4, 8}, {1, 9}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(memory_floor)->ArgName("threads")->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
