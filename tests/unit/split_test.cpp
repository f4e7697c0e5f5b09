// A batch split over threads gives one call's bits, and one call's refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "interp/threads.h"

namespace {

using namespace nevtabd::engine;

// Seeded input, the same on each run. The 1234 points past three times points_per_range leave an
// uneven remainder to divide. The steps are at least 0.01, so x strictly increases.
struct fixture {
    std::vector<double> x, y, x0;
    std::int64_t n0 = 3 * points_per_range + 1234;
    fixture() {
        std::mt19937_64 rng(29);
        std::uniform_real_distribution<double> u(0, 1);
        double at = 0;
        for (int i = 0; i < 500; ++i) x.push_back(at += 0.01 + u(rng));
        // Columns lie one after the other: column 1 starts at y[500] and holds twice column 0's
        // values.
        for (int c = 0; c < 2; ++c)
            for (double v : x) y.push_back(std::sin(v) * (c + 1));
        // Points run from -20 to 20 past the last abscissa, so the rules for both sides get used.
        for (std::int64_t i = 0; i < n0; ++i) x0.push_back(-20 + (x.back() + 40) * u(rng));
    }
    // Holds pointers into this fixture's vectors, so the fixture must outlive the table.
    table tab() const { return {x.data(), y.data(), std::int64_t(x.size()), 2, std::int64_t(x.size())}; }
};

// Comparing bytes lets equal NaN results match and tells -0 from 0. The size test comes first, so
// memcmp stays within both vectors.
bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(Threads, EverySplitGivesOneCallsBits) {
    const fixture f;
    struct row {
        int order, deriv;
        outside below, above;
    };
    const row rows[] = {{0, 0, outside::nearest, outside::nan},
                        {3, 0, outside::extrapolate, outside::constant},
                        {9, 2, outside::extrapolate, outside::extrapolate}};
    for (const row& w : rows) {
        options o;
        o.order = w.order;
        o.deriv = w.deriv;
        o.rule[0] = w.below;
        o.rule[1] = w.above;
        // Matters only to the row whose upper rule is outside::constant; there, points above the
        // table take this value.
        o.constant[1] = -7.5;
        o.strictly_monotonic = true;
        const std::size_t size = std::size_t(2 * f.n0);
        std::vector<double> y1(size), d1(size);
        ASSERT_FALSE(interpolate(f.tab(), f.x0.data(), f.n0, o, {y1.data(), d1.data(), f.n0}));
        for (int threads : {1, 2, 3, 8}) {
            // Fresh zeroed arrays for each thread count, so results of an earlier run can't hide a
            // slot left unwritten.
            std::vector<double> yt(size), dt(size);
            const threaded_result r = interpolate_threads(
                f.tab(), f.x0.data(), f.n0, o, {yt.data(), dt.data(), f.n0}, threads,
                [] { return false; });
            EXPECT_FALSE(r.why);
            EXPECT_FALSE(r.interrupted);
            EXPECT_TRUE(same_bits(y1, yt)) << "order " << w.order << ", " << threads << " threads";
            EXPECT_TRUE(same_bits(d1, dt)) << "order " << w.order << ", " << threads << " threads";
        }
    }
}

// One call refuses a point beyond the table before a collapse at an
// earlier point: so do the ranges, on any number of threads.
TEST(Threads, RefusalIsOneCalls) {
    // The first two abscissas are distinct, but both vanish when subtracted from 0.5, so a window
    // over them collapses there. At 4.5 the order 3 window lies at the other end, clear of them.
    const std::vector<double> x{1e-20, 2e-20, 1, 2, 3, 4, 5}, y{1, 2, 3, 4, 5, 6, 7};
    const table tab{x.data(), y.data(), 7, 1, 7};
    const std::int64_t n0 = 3 * points_per_range + 99;
    std::vector<double> x0(static_cast<std::size_t>(n0), 4.5);
    options o;  // refuses beyond the table
    o.order = 3;
    std::vector<double> y0(static_cast<std::size_t>(n0));
    struct row {
        std::int64_t collapse, beyond;  // -1: none
        int code;
        std::int64_t point;
    };
    const std::int64_t late = 3 * points_per_range + 7, mid = points_per_range + 9;
    // In the first row the collapse at point 5 comes long before the point beyond the table, yet
    // 991 at the later point wins. With neither, the code is 0 and the point -1.
    const row rows[] = {{5, late, 991, late},  // beyond, in the last range
                        {late, mid, 991, mid},
                        {mid, -1, 99, mid},
                        {-1, -1, 0, -1}};
    for (const row& w : rows) {
        // Clears the points planted by the previous row, which would otherwise be refused again
        // here.
        std::fill(x0.begin(), x0.end(), 4.5);
        if (w.collapse >= 0) x0[std::size_t(w.collapse)] = 0.5;  // 0.5 - 1e-20 == 0.5 - 2e-20
        if (w.beyond >= 0) x0[std::size_t(w.beyond)] = 1e9;
        const refusal one = interpolate(tab, x0.data(), n0, o, {y0.data(), nullptr, n0});
        ASSERT_EQ(one.code, w.code);
        ASSERT_EQ(one.point, w.point);
        for (int threads : {1, 2, 4}) {
            const threaded_result r = interpolate_threads(tab, x0.data(), n0, o, {y0.data(), nullptr, n0},
                                                          threads, [] { return false; });
            EXPECT_EQ(r.why.code, one.code) << threads << " threads";
            EXPECT_EQ(r.why.point, one.point) << threads << " threads";
            EXPECT_EQ(r.why.x0, one.x0) << threads << " threads";
        }
    }
}

TEST(Threads, StopEndsTheBatchEarly) {
    const fixture f;
    options o;
    // Points outside the table become NaN instead of refusals, so the stop is what ends the batch
    // and r.why stays empty.
    o.rule[0] = o.rule[1] = outside::nan;
    std::vector<double> y(std::size_t(2 * f.n0));
    for (int threads : {1, 2}) {
        int asked = 0;
        const threaded_result r = interpolate_threads(f.tab(), f.x0.data(), f.n0, o,
                                                      {y.data(), nullptr, f.n0}, threads,
                                                      [&] { return ++asked > 1; });
        // The callback says go on once, then stop, so this holds only if it is asked at least
        // twice, even on one thread.
        EXPECT_TRUE(r.interrupted) << threads << " threads";
        EXPECT_FALSE(r.why);
    }
}

}  // namespace
