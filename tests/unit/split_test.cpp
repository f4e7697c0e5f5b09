// A batch split over threads gives one call's bits, and one call's refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "interp/threads.h"

namespace {

using namespace nevtabd::engine;

struct fixture {
    std::vector<double> x, y, x0;
    std::int64_t n0 = 3 * points_per_range + 1234;
    fixture() {
        std::mt19937_64 rng(29);
        std::uniform_real_distribution<double> u(0, 1);
        double at = 0;
        for (int i = 0; i < 500; ++i) x.push_back(at += 0.01 + u(rng));
        for (int c = 0; c < 2; ++c)
            for (double v : x) y.push_back(std::sin(v) * (c + 1));
        for (std::int64_t i = 0; i < n0; ++i) x0.push_back(-20 + (x.back() + 40) * u(rng));
    }
    table tab() const { return {x.data(), y.data(), std::int64_t(x.size()), 2, std::int64_t(x.size())}; }
};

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
        o.constant[1] = -7.5;
        o.strictly_monotonic = true;
        const std::size_t size = std::size_t(2 * f.n0);
        std::vector<double> y1(size), d1(size);
        ASSERT_FALSE(interpolate(f.tab(), f.x0.data(), f.n0, o, {y1.data(), d1.data(), f.n0}));
        for (int threads : {2, 3, 8}) {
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

TEST(Threads, RefusalIsTheFirstRefusedPoints) {
    fixture f;
    // Beyond the table in the last range and, later, in the second.
    f.x0[std::size_t(f.n0 - 5)] = 1e9;
    f.x0[std::size_t(points_per_range + 7)] = -1e9;
    f.x0[std::size_t(points_per_range + 9)] = 1e9;
    options o;  // refuses beyond the table
    std::vector<double> y(std::size_t(2 * f.n0));
    const refusal one = interpolate(f.tab(), f.x0.data(), f.n0, o, {y.data(), nullptr, f.n0});
    ASSERT_TRUE(one);
    for (int threads : {2, 4}) {
        const threaded_result r = interpolate_threads(
            f.tab(), f.x0.data(), f.n0, o, {y.data(), nullptr, f.n0}, threads, [] { return false; });
        EXPECT_EQ(r.why.code, one.code);
        EXPECT_EQ(r.why.point, one.point);
        EXPECT_EQ(r.why.x0, one.x0);
    }
}

TEST(Threads, StopEndsTheBatchEarly) {
    const fixture f;
    options o;
    o.rule[0] = o.rule[1] = outside::nan;
    std::vector<double> y(std::size_t(2 * f.n0));
    int asked = 0;
    const threaded_result r = interpolate_threads(f.tab(), f.x0.data(), f.n0, o,
                                                  {y.data(), nullptr, f.n0}, 2,
                                                  [&] { return ++asked > 1; });
    EXPECT_TRUE(r.interrupted);
    EXPECT_FALSE(r.why);
}

}  // namespace
