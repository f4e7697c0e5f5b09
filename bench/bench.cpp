// nevtab_ against the plain reference (the tests' oracle), in ns per point.
//
// Table: sin over [0, 10] at nxy points, equally spaced ("even") or at sorted
// uniform draws from a fixed seed with the ends at 0 and 10 ("uneven"). Batch: 750000 points
// drawn uniformly from [0, 10], sorted ascending, descending or in drawn order;
// for order 1 on 10^6 knots also shorter batches (every k-th of those points),
// where the cost of looking at the whole table would show. Two floors per
// table, for order 1: "stream" reads x0, x and y and writes y0 once in order
// (what a sorted batch cannot do without); "scatter" reads, for each drawn
// point, the two knots and the two ordinates beside it, every point
// independent of the others (what a drawn batch cannot do without; on an
// uneven table the brackets are found before the clock starts and read
// beside the points). Three peers' kinds of work at order 1, beside them:
// a bisection from scratch at each point, a linear walk from the previous
// bracket (sorted batches only), and the previous bracket where it still
// holds, else a bisection.
// Short calls: a batch of 100000 points on 10^5 knots cut into calls of m
// points each, the plain reference called the same way (each call hunting
// from the first knot, as the plain loop does).
// After the usual output a summary gives every figure next to the plain
// reference's and their ratio (medians when --benchmark_repetitions > 1).
// Then the first derivatives from the internal batch, as the R package asks
// for them (knots' rule, the table known strictly monotonic, no estimates),
// beside the values from the same batch: "batch_values" and "batch_deriv".
// Last, the division floor of the widest lanes the kernels run here (see
// divisions.h), and orders 3, 5 and 9 beside their divisions at that pace:
// a tableau of n points divides n (n - 1) / 2 times a point.

#include <benchmark/benchmark.h>

#include <alloca.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "export/platform.h"
#include "interp/checks.h"
#include "interp/dispatch.h"
#include "interp/engine.h"
#include "interp/kernels/lanes_portable.h"
#include "nevtabd.h"
#include "reference.h"

namespace portable_floor {
using L = nevtabd::kernels::portable_lanes;
#include "divisions.h"
}  // namespace portable_floor

#if NEVTABD_AVX2
#include <immintrin.h>
NEVTABD_AVX2_BEGIN
#include "interp/kernels/lanes_avx2.h"
namespace avx2_floor {
using L = nevtabd::kernels::avx2_lanes;
#include "divisions.h"
}  // namespace avx2_floor
NEVTABD_AVX2_END
#endif

namespace {

constexpr int points = 750000;
const int orders[] = {0, 1, 3, 5, 9};
const int sizes[] = {1000, 10000, 100000, 1000000, 10000000};
const int short_batches[] = {300, 3000, 10000, 30000, 250000};
constexpr int short_nxy = 1000000;
const int call_sizes[] = {1, 10, 100, 1000};
constexpr int calls_nxy = 100000;
constexpr int calls_points = 100000;

enum class arrangement { sorted, reversed, drawn };
const char* arrangement_name[] = {"sorted", "reversed", "drawn"};
const arrangement arrangements[] = {arrangement::sorted, arrangement::reversed, arrangement::drawn};

enum class spacing { even, uneven };
const char* spacing_name[] = {"even", "uneven"};
const spacing spacings[] = {spacing::even, spacing::uneven};

struct table_data {
    std::vector<double> x, y;
};

// One table per size and spacing (the largest takes 160 MB) and one batch
// per arrangement and length, each made once.
const table_data& table(int nxy, spacing sp = spacing::even) {
    static std::map<std::pair<int, spacing>, std::unique_ptr<table_data>> cache;
    auto& t = cache[{nxy, sp}];
    if (!t) {
        t = std::make_unique<table_data>();
        if (sp == spacing::even) {
            for (int i = 0; i < nxy; ++i) t->x.push_back(10.0 * i / (nxy - 1));
        } else {
            std::mt19937_64 rng(20270102 + std::uint64_t(nxy));
            std::uniform_real_distribution<double> u(0, 10);
            t->x.resize(std::size_t(nxy));
            for (auto& v : t->x) v = u(rng);
            std::sort(t->x.begin(), t->x.end());
            t->x.front() = 0;
            t->x.back() = 10;
            // Strictly ascending: a repeated draw moves up to the next double.
            for (std::size_t i = 1; i + 1 < t->x.size(); ++i)
                if (!(t->x[i] > t->x[i - 1])) t->x[i] = std::nextafter(t->x[i - 1], 11.0);
        }
        for (double v : t->x) t->y.push_back(std::sin(v));
    }
    return *t;
}

const std::vector<double>& batch(arrangement a, int count) {
    static std::map<std::pair<arrangement, int>, std::vector<double>> cache;
    auto& b = cache[{a, count}];
    if (b.empty()) {
        std::mt19937_64 rng(20261222);
        std::uniform_real_distribution<double> u(0, 10);
        std::vector<double> all(points);
        for (auto& v : all) v = u(rng);
        if (a != arrangement::drawn) std::sort(all.begin(), all.end());
        if (a == arrangement::reversed) std::reverse(all.begin(), all.end());
        for (int i = 0; i < count; ++i) b.push_back(all[std::size_t(i) * points / count]);
    }
    return b;
}

// The 0-based bracket of each point of a batch in a table, for the floor of
// a drawn batch on an uneven table.
const std::vector<std::int32_t>& brackets(const table_data& t, const std::vector<double>& x0) {
    static std::map<std::pair<const table_data*, const std::vector<double>*>,
                    std::vector<std::int32_t>>
        cache;
    auto& b = cache[{&t, &x0}];
    if (b.empty())
        for (double v : x0) {
            const auto k = std::upper_bound(t.x.begin(), t.x.end(), v) - t.x.begin() - 1;
            b.push_back(std::int32_t(std::min<std::ptrdiff_t>(
                std::max<std::ptrdiff_t>(k, 0), std::ptrdiff_t(t.x.size()) - 2)));
        }
    return b;
}

enum class who { library, reference, lerp, walk, cached, floor, batch_values, batch_deriv, indexed };
const int deriv_orders[] = {1, 3, 9};
const int deriv_sizes[] = {1000, 10000, 100000};

// The floors: the memory traffic of a batch and no arithmetic to speak of.
// Sorted: every array once, in order. Drawn: the knot pair and ordinate pair
// at each point's place in the table, found from the even spacing.
void floor_pass(const table_data& t, const std::vector<double>& x0, std::vector<double>& y0,
                bool sorted, const std::vector<std::int32_t>* at) {
    const std::size_t n = t.x.size(), m = x0.size();
    if (sorted) {
        double s = 0;
        for (std::size_t i = 0; i < n; ++i) s += t.x[i] + t.y[i];
        for (std::size_t i = 0; i < m; ++i) y0[i] = x0[i] + s;
        return;
    }
    if (at) {
        const std::int32_t* k = at->data();
        for (std::size_t i = 0; i < m; ++i)
            y0[i] = t.x[k[i]] + t.x[k[i] + 1] + t.y[k[i]] + t.y[k[i] + 1] + x0[i];
        return;
    }
    const double scale = double(n - 1) / 10.0;
    for (std::size_t i = 0; i < m; ++i) {
        std::size_t k = std::size_t(x0[i] * scale);
        if (k > n - 2) k = n - 2;
        y0[i] = t.x[k] + t.x[k + 1] + t.y[k] + t.y[k + 1];
    }
}

// A batch of `count` points cut into calls of `call` points.
void calls(benchmark::State& state, who w, int order, arrangement sorted, spacing sp, int nxy,
           int count, int call) {
    const table_data& t = table(nxy, sp);
    const std::vector<double>& x0 = batch(sorted, count);
    std::vector<double> y0(static_cast<std::size_t>(count));
    for (auto _ : state) {
        for (int i = 0; i < count; i += call) {
            int m = count - i < call ? count - i : call;
            if (w == who::library)
                nevtab_(t.x.data(), t.y.data(), x0.data() + i, y0.data() + i, &nxy, &m, &order);
            else
                reference::nevtab(t.x.data(), t.y.data(), x0.data() + i, y0.data() + i, nxy, m,
                                  order);
        }
        benchmark::DoNotOptimize(y0.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_point"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate |
                                      benchmark::Counter::kInvert);
}

void run(benchmark::State& state, who w, int order, arrangement sorted, spacing sp, int nxy,
         int count) {
    const table_data& t = table(nxy, sp);
    const std::vector<double>& x0 = batch(sorted, count);
    std::vector<double> y0(static_cast<std::size_t>(count));
    std::vector<std::uint32_t> index;
    if (w == who::indexed) {
        index.resize(std::size_t(nevtabd::engine::index_length(nxy)));
        nevtabd::engine::make_index(t.x.data(), nxy, index.data());
    }
    const std::vector<std::int32_t>* at =
        w == who::floor && sp == spacing::uneven && sorted == arrangement::drawn
            ? &brackets(t, x0)
            : nullptr;
    for (auto _ : state) {
        switch (w) {
            case who::library:
                nevtab_(t.x.data(), t.y.data(), x0.data(), y0.data(), &nxy, &count, &order);
                break;
            case who::reference:
                reference::nevtab(t.x.data(), t.y.data(), x0.data(), y0.data(), nxy, count, order);
                break;
            case who::lerp:
                reference::lerp(t.x.data(), t.y.data(), x0.data(), y0.data(), nxy, count);
                break;
            case who::walk:
                reference::walk(t.x.data(), t.y.data(), x0.data(), y0.data(), nxy, count);
                break;
            case who::cached:
                reference::cached(t.x.data(), t.y.data(), x0.data(), y0.data(), nxy, count);
                break;
            case who::floor: floor_pass(t, x0, y0, sorted != arrangement::drawn, at); break;
            case who::batch_values:
            case who::batch_deriv:
            case who::indexed: {
                nevtabd::batch b{t.x.data(), t.y.data(), x0.data(), y0.data(), nxy, count,
                                 order + 1, nevtabd::table_bounds(nevtabd::this_target, t.x[0],
                                                                  t.x[std::size_t(nxy - 1)])};
                b.strictly_monotonic = true;
                b.knots = true;
                b.deriv = w == who::batch_deriv ? 1 : 0;
                if (w == who::indexed) b.index = index.data();
                nevtabd::interpolate_batch(b);
                break;
            }
        }
        benchmark::DoNotOptimize(y0.data());
        benchmark::ClobberMemory();
    }
    // Seconds per point, shown with an SI prefix (n = ns).
    state.counters["per_point"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate |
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

std::string name(const char* who_, int order, arrangement sorted, int nxy, int count = points,
                 spacing sp = spacing::even, int call = 0) {
    char b[128];
    std::snprintf(b, sizeof b, "%s/order:%d/%s/nxy:%d", who_, order, arrangement_name[int(sorted)],
                  nxy);
    std::string r = b;
    if (sp == spacing::uneven) r += "/uneven";
    if (count != points) r += "/points:" + std::to_string(count);
    if (call) r += "/calls_of:" + std::to_string(call);
    return r;
}

void add(const char* label, who w, int order, arrangement sorted, int nxy, int count = points,
         spacing sp = spacing::even) {
    benchmark::RegisterBenchmark(
        name(label, order, sorted, nxy, count, sp).c_str(),
        [=](benchmark::State& s) { run(s, w, order, sorted, sp, nxy, count); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void add_calls(const char* label, who w, arrangement sorted, spacing sp, int call) {
    benchmark::RegisterBenchmark(
        name(label, 1, sorted, calls_nxy, calls_points, sp, call).c_str(),
        [=](benchmark::State& s) {
            calls(s, w, 1, sorted, sp, calls_nxy, calls_points, call);
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// ns per division of one lane's double, timed in a frame `depth` bytes
// below the caller's.
NEVTABD_NOINLINE double time_divisions(void (*divide)(std::int64_t), std::int64_t rounds,
                                       int divisions_a_round, std::size_t depth) {
    volatile char* below = static_cast<volatile char*>(alloca(depth + 1));
    below[0] = 0;
    const auto start = std::chrono::steady_clock::now();
    divide(rounds);
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    return took.count() / (double(rounds) * divisions_a_round);
}

// The division floor of the lanes nevtab_ runs here, as interpolate_batch
// chooses them: ns per division of one lane's double, the fastest of passes
// at several depths of the stack. On Zen 3 the same divisions took up to
// twice as long at some depths as at others (the cause was not found); the
// fastest is what the divider does.
double division_floor() {
    constexpr std::int64_t rounds = 1 << 13;
    void (*divide)(std::int64_t) = portable_floor::divisions;
    int lanes = portable_floor::L::lanes, chains = portable_floor::chains;
#if NEVTABD_AVX2
    if (nevtabd::avx2_available()) {
        divide = avx2_floor::divisions;
        lanes = avx2_floor::L::lanes;
        chains = avx2_floor::chains;
    }
#endif
    double best = HUGE_VAL;
    for (int pass = 0; pass < 3; ++pass)
        for (std::size_t depth = 0; depth < 4096; depth += 128)
            best = std::min(best, time_divisions(divide, rounds, chains * lanes, depth));
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    for (arrangement sorted : arrangements)
        for (spacing sp : spacings)
            for (int order : orders)
                for (int nxy : sizes) {
                    add("nevtab", who::library, order, sorted, nxy, points, sp);
                    add("reference", who::reference, order, sorted, nxy, points, sp);
                    if (order == 1) {
                        add("lerp_standin", who::lerp, order, sorted, nxy, points, sp);
                        // A walk through drawn points would cross the table at each.
                        if (sorted != arrangement::drawn)
                            add("walk_standin", who::walk, order, sorted, nxy, points, sp);
                        add("cached_standin", who::cached, order, sorted, nxy, points, sp);
                        add("floor", who::floor, order, sorted, nxy, points, sp);
                    }
                    if (sorted != arrangement::reversed)
                        add("indexed", who::indexed, order, sorted, nxy, points, sp);
                }
    for (arrangement sorted : arrangements)
        for (int count : short_batches) {
            add("nevtab", who::library, 1, sorted, short_nxy, count);
            add("reference", who::reference, 1, sorted, short_nxy, count);
        }
    for (arrangement sorted : {arrangement::sorted, arrangement::drawn})
        for (spacing sp : spacings)
            for (int call : call_sizes) {
                add_calls("nevtab", who::library, sorted, sp, call);
                add_calls("reference", who::reference, sorted, sp, call);
            }
    for (arrangement sorted : arrangements)
        for (int order : deriv_orders)
            for (int nxy : deriv_sizes) {
                add("batch_values", who::batch_values, order, sorted, nxy);
                add("batch_deriv", who::batch_deriv, order, sorted, nxy);
            }
    const double division = division_floor();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    summary rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    benchmark::Shutdown();

    std::printf("\nns per point; ratio = nevtab / plain reference"
                " (lerp_standin: binary search + lerp, numpy.interp's kind of work;"
                " floor: the batch's memory traffic alone;\n walk: a linear walk from the"
                " previous bracket + lerp; cached: the previous bracket if it holds, else a"
                " bisection, + lerp)\n");
    std::printf("(call: points a call, 0 for the whole batch in one call)\n");
    std::printf("%-8s %-6s %5s %8s %7s %5s %10s %10s %7s %10s %8s %10s %10s\n", "batch", "table",
                "order", "nxy", "points", "call", "nevtab", "reference", "ratio", "lerp", "floor",
                "walk", "cached");
    const auto row = [&](arrangement sorted, spacing sp, int order, int nxy, int count, int call) {
        const double lib = rep.ns(name("nevtab", order, sorted, nxy, count, sp, call));
        const double ref = rep.ns(name("reference", order, sorted, nxy, count, sp, call));
        if (std::isnan(lib) && std::isnan(ref)) return;
        std::printf("%-8s %-6s %5d %8d %7d %5d %10.3f %10.3f %7.3f", arrangement_name[int(sorted)],
                    spacing_name[int(sp)], order, nxy, count, call, lib, ref, lib / ref);
        if (order == 1 && count == points && call == 0)
            std::printf(" %10.3f %8.3f %10.3f %10.3f",
                        rep.ns(name("lerp_standin", order, sorted, nxy, count, sp)),
                        rep.ns(name("floor", order, sorted, nxy, count, sp)),
                        rep.ns(name("walk_standin", order, sorted, nxy, count, sp)),
                        rep.ns(name("cached_standin", order, sorted, nxy, count, sp)));
        std::printf("\n");
    };
    for (arrangement sorted : arrangements) {
        for (spacing sp : spacings)
            for (int order : orders)
                for (int nxy : sizes) row(sorted, sp, order, nxy, points, 0);
        for (int count : short_batches) row(sorted, spacing::even, 1, short_nxy, count, 0);
        for (spacing sp : spacings)
            for (int call : call_sizes) row(sorted, sp, 1, calls_nxy, calls_points, call);
    }

    std::printf("\nns per point, through a host's index of the table (as the packages'"
                " closures and Interpolator call); ratio = uneven / even\n");
    std::printf("%-8s %5s %8s %10s %10s %7s %14s\n", "batch", "order", "nxy", "even", "uneven",
                "ratio", "nevtab_uneven");
    for (arrangement sorted : {arrangement::sorted, arrangement::drawn})
        for (int order : orders)
            for (int nxy : sizes) {
                const double e = rep.ns(name("indexed", order, sorted, nxy));
                const double u =
                    rep.ns(name("indexed", order, sorted, nxy, points, spacing::uneven));
                if (std::isnan(e) && std::isnan(u)) continue;
                std::printf("%-8s %5d %8d %10.3f %10.3f %7.3f %14.3f\n",
                            arrangement_name[int(sorted)], order, nxy, e, u, u / e,
                            rep.ns(name("nevtab", order, sorted, nxy, points, spacing::uneven)));
            }

    std::printf("\nns per point; ratio = first derivatives / values, from the same batch\n");
    std::printf("%-8s %5s %8s %12s %12s %7s\n", "batch", "order", "nxy", "batch_values",
                "batch_deriv", "ratio");
    for (arrangement sorted : arrangements)
        for (int order : deriv_orders)
            for (int nxy : deriv_sizes) {
                const double v = rep.ns(name("batch_values", order, sorted, nxy));
                const double d = rep.ns(name("batch_deriv", order, sorted, nxy));
                if (std::isnan(v) && std::isnan(d)) continue;
                std::printf("%-8s %5d %8d %12.3f %12.3f %7.3f\n", arrangement_name[int(sorted)],
                            order, nxy, v, d, d / v);
            }

    std::printf("\nns per point beside the division floor, %.3f ns a division a point in the"
                " widest lanes here; ratio = nevtab / floor\n",
                division);
    std::printf("%-8s %-6s %5s %8s %10s %8s %7s\n", "batch", "table", "order", "nxy", "nevtab",
                "floor", "ratio");
    for (arrangement sorted : {arrangement::sorted, arrangement::drawn})
        for (spacing sp : spacings)
            for (int order : {3, 5, 9})
                for (int nxy : {1000, 100000}) {
                    const double lib = rep.ns(name("nevtab", order, sorted, nxy, points, sp));
                    if (std::isnan(lib)) continue;
                    const double floor = division * (order + 1) * order / 2;
                    std::printf("%-8s %-6s %5d %8d %10.3f %8.3f %7.3f\n",
                                arrangement_name[int(sorted)], spacing_name[int(sp)], order, nxy,
                                lib, floor, lib / floor);
                }
    return 0;
}
