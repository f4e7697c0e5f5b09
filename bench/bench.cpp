// nevtab_ against a plain transcription of the routines, in ns per point.
//
// Table: sin over [0, 10] at nxy equally spaced points. Batch: 750000 points
// drawn uniformly from [0, 10], sorted ascending, descending or in drawn order.
// After the usual output a summary gives every figure next to the plain
// reference's and their ratio (medians when --benchmark_repetitions > 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "nevtabd.h"
#include "reference.h"

namespace {

constexpr int points = 750000;
const int orders[] = {0, 1, 3, 5, 9};
const int sizes[] = {1000, 10000, 100000, 1000000};

struct data {
    std::vector<double> x, y, x0;
};

enum class arrangement { sorted, reversed, drawn };
const char* arrangement_name[] = {"sorted", "reversed", "drawn"};
const arrangement arrangements[] = {arrangement::sorted, arrangement::reversed, arrangement::drawn};

const data& dataset(int nxy, arrangement a) {
    static std::map<std::pair<int, arrangement>, std::unique_ptr<data>> cache;
    auto& d = cache[{nxy, a}];
    if (!d) {
        d = std::make_unique<data>();
        for (int i = 0; i < nxy; ++i) {
            d->x.push_back(10.0 * i / (nxy - 1));
            d->y.push_back(std::sin(d->x.back()));
        }
        std::mt19937_64 rng(20261222);
        std::uniform_real_distribution<double> u(0, 10);
        d->x0.resize(points);
        for (auto& v : d->x0) v = u(rng);
        if (a != arrangement::drawn) std::sort(d->x0.begin(), d->x0.end());
        if (a == arrangement::reversed) std::reverse(d->x0.begin(), d->x0.end());
    }
    return *d;
}

enum class who { library, reference, lerp };

void run(benchmark::State& state, who w, int order, arrangement sorted, int nxy) {
    const data& d = dataset(nxy, sorted);
    std::vector<double> y0(points);
    for (auto _ : state) {
        switch (w) {
            case who::library:
                nevtab_(d.x.data(), d.y.data(), d.x0.data(), y0.data(), &nxy, &points, &order);
                break;
            case who::reference:
                reference::nevtab(d.x.data(), d.y.data(), d.x0.data(), y0.data(), nxy, points,
                                  order);
                break;
            case who::lerp:
                reference::lerp(d.x.data(), d.y.data(), d.x0.data(), y0.data(), nxy, points);
                break;
        }
        benchmark::DoNotOptimize(y0.data());
        benchmark::ClobberMemory();
    }
    // Seconds per point, shown with an SI prefix (n = ns).
    state.counters["per_point"] =
        benchmark::Counter(points, benchmark::Counter::kIsIterationInvariantRate |
                                       benchmark::Counter::kInvert);
}

// Keeps the console output and notes ns per point for the summary.
class summary : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.error_occurred || !(median || r.run_type == Run::RT_Iteration)) continue;
            const auto it = r.counters.find("per_point");
            if (it == r.counters.end()) continue;
            // A median replaces the single runs of the same name.
            auto& slot = ns_[r.run_name.function_name];
            if (median || !slot.second) slot = {it->second.value * 1e9, median};
        }
    }
    double ns(const std::string& name) const {
        const auto it = ns_.find(name);
        return it == ns_.end() ? NAN : it->second.first;
    }

private:
    std::map<std::string, std::pair<double, bool>> ns_;
};

std::string name(const char* who_, int order, arrangement sorted, int nxy) {
    char b[96];
    std::snprintf(b, sizeof b, "%s/order:%d/%s/nxy:%d", who_, order, arrangement_name[int(sorted)],
                  nxy);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    for (arrangement sorted : arrangements)
        for (int order : orders)
            for (int nxy : sizes) {
                for (who w : {who::library, who::reference}) {
                    const char* label = w == who::library ? "nevtab" : "reference";
                    benchmark::RegisterBenchmark(name(label, order, sorted, nxy).c_str(),
                                                 [=](benchmark::State& s) {
                                                     run(s, w, order, sorted, nxy);
                                                 })
                        ->Unit(benchmark::kMillisecond)
                        ->UseRealTime();
                }
                if (order == 1)
                    benchmark::RegisterBenchmark(
                        name("lerp_standin", order, sorted, nxy).c_str(),
                        [=](benchmark::State& s) { run(s, who::lerp, order, sorted, nxy); })
                        ->Unit(benchmark::kMillisecond)
                        ->UseRealTime();
            }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    summary rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    benchmark::Shutdown();

    std::printf("\nns per point; ratio = nevtab / plain reference"
                " (lerp_standin: binary search + lerp, numpy.interp's kind of work)\n");
    std::printf("%-8s %5s %8s %10s %10s %7s %10s\n", "batch", "order", "nxy", "nevtab",
                "reference", "ratio", "lerp");
    for (arrangement sorted : arrangements)
        for (int order : orders)
            for (int nxy : sizes) {
                const double lib = rep.ns(name("nevtab", order, sorted, nxy));
                const double ref = rep.ns(name("reference", order, sorted, nxy));
                if (std::isnan(lib) && std::isnan(ref)) continue;
                std::printf("%-8s %5d %8d %10.3f %10.3f %7.3f", arrangement_name[int(sorted)],
                            order, nxy, lib, ref, lib / ref);
                if (order == 1)
                    std::printf(" %10.3f", rep.ns(name("lerp_standin", order, sorted, nxy)));
                std::printf("\n");
            }
    return 0;
}
