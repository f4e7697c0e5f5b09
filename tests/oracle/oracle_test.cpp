// The oracle on the routines' worked cases (include/nevtabd.h and the
// tableau worked by hand), exactly: everything else is held to it.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/oracle/oracle.h"

namespace {

using nevtabd::target;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// What no result is: a slot still holding it was not written.
constexpr double unwritten = -123456.75;

const std::vector<double> sq_x = {1, 2, 3, 4, 5}, sq_y = {1, 4, 9, 16, 25};

TEST(Oracle, HuntAtKnotsDependsOnThePath) {
    const std::vector<double> up = {1, 2, 3, 4, 5, 6, 7, 8}, down = {8, 7, 6, 5, 4, 3, 2, 1};
    struct row {
        const std::vector<double>* xx;
        double x;
        int guess, j;
    };
    const row rows[] = {
        {&up, 4.5, 1, 4},   {&up, 4.5, 8, 4}, {&up, 4.5, 0, 4}, {&up, 4.5, INT_MAX, 4},
        {&up, 4, 4, 4},     {&up, 4, 0, 3},   {&up, 1, 0, 0},   {&up, 1, 1, 1},
        {&up, 8, 0, 7},     {&up, 8, 8, 8},   {&up, 0.5, 5, 0}, {&up, 9, 1, 8},
        {&down, 4.5, 1, 4}, {&down, 9, 5, 0}, {&down, 0, 5, 8},
    };
    for (const row& r : rows)
        EXPECT_EQ(oracle::hunt(r.xx->data(), int(r.xx->size()), r.x, r.guess), r.j)
            << r.x << " from " << r.guess;
    EXPECT_EQ(oracle::hunt(nullptr, 0, 1, 1), 0);
}

TEST(Oracle, PolintValuesCorrectionsAndRefusals) {
    struct row {
        std::vector<double> xa, ya;
        int n;
        double x;
        int code;
        oracle::step at;
        double y, dy;  // unwritten where the call leaves them
    };
    const std::vector<double> eleven(11, 1);
    const row rows[] = {
        {{0, 1}, {0, 2}, 2, 0.25, 0, {}, 0.5, 0.5},
        {{1, 2, 3}, {1, 4, 9}, 3, 2.5, 0, {}, 6.25, 0.75},
        // Midway the lower index starts the path: up through c, or down through d.
        {{0, 2}, {10, 20}, 2, 1, 0, {}, 15, 5},
        {{2, 0}, {20, 10}, 2, 1, 0, {}, 15, -5},
        {{3}, {7}, 1, 100, 0, {}, 7, unwritten},
        {{1}, {9}, 0, 5, 0, {}, 9, unwritten},
        {{1}, {9}, INT_MIN, 5, 0, {}, 9, unwritten},
        {eleven, eleven, 11, 5, 98, {}, unwritten, unwritten},
        {{1, 2, 2}, {5, 6, 7}, 3, 1.5, 99, {2, 1}, unwritten, unwritten},
        // (1e-20 - 1) - (2e-20 - 1) is zero though the abscissas differ.
        {{1e-20, 2e-20, 1}, {1, 2, 3}, 3, 1, 99, {1, 1}, unwritten, unwritten},
        // A failure in the second column leaves the first column's correction.
        {{0, 1, 0}, {1, 2, 3}, 3, 0.25, 99, {1, 2}, unwritten, 0.25},
    };
    for (const row& r : rows) {
        double y = unwritten, dy = unwritten;
        const oracle::outcome o = oracle::polint(r.xa.data(), r.ya.data(), r.n, r.x, &y, &dy);
        SCOPED_TRACE("n " + std::to_string(r.n) + " x " + std::to_string(r.x));
        EXPECT_EQ(o.code, r.code);
        EXPECT_EQ(o.at.i, r.at.i);
        EXPECT_EQ(o.at.m, r.at.m);
        EXPECT_EQ(y, r.y);
        EXPECT_EQ(dy, r.dy);
    }
}

TEST(Oracle, RangeBoundsOnEachTarget) {
    struct row {
        double x1, xn;
        oracle::bounds linux_rule, others;
    };
    const row rows[] = {
        {1, 5, {5, 1}, {5, 1}},   {5, 1, {5, 1}, {5, 1}},       {3, 3, {3, 3}, {3, 3}},
        {nan, 5, {5, 5}, {5, 5}}, {1, nan, {nan, nan}, {1, 1}}, {nan, nan, {nan, nan}, {nan, nan}},
    };
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (const row& r : rows)
        for (target t : {target::gnu_linux, target::windows, target::macos}) {
            const oracle::bounds b = oracle::range_of(t, r.x1, r.xn);
            const oracle::bounds& want = t == target::gnu_linux ? r.linux_rule : r.others;
            EXPECT_TRUE(same(b.max, want.max) && same(b.min, want.min))
                << r.x1 << " " << r.xn << " on target " << int(t);
        }
}

// y = x^2 at x = 1..5, the header's own table.
TEST(Oracle, BatchValuesWithAndWithoutKnotWindows) {
    struct row {
        std::vector<double> x0;
        int order;
        std::vector<double> y0, with_knots;
    };
    const row rows[] = {
        {{2.5, 4.5, 1, 5}, 2, {6.25, 20.25, 1, 25}, {6.25, 20.25, 1, 25}},
        {{2.5}, 1, {6.5}, {6.5}},
        {{2.5, 1}, 0, {4, 1}, {4, 1}},
        {{5}, 0, {16}, {25}},
        {{4.5, 5}, 0, {16, 25}, {16, 25}},
        {{3}, 0, {4}, {9}},
        {{3.5, 3}, 0, {9, 9}, {9, 9}},
        // The second hunt starts at bracket 2 either way, so it ends in 3.
        {{3, 3}, 0, {4, 9}, {9, 9}},
        {{2.5, 1, 5, 3, 3}, -3, {4, 1, 16, 9, 9}, {4, 1, 25, 9, 9}},
        {{1, 1.5, 4.75, 5}, 4, {1, 2.25, 22.5625, 25}, {1, 2.25, 22.5625, 25}},
    };
    for (const row& r : rows)
        for (bool knots : {false, true}) {
            std::vector<double> y0(r.x0.size(), unwritten);
            int m = 0;
            ASSERT_EQ(oracle::check_counts(5, int(r.x0.size()), r.order, &m), 0);
            oracle::batch b{sq_x.data(), sq_y.data(),      r.x0.data(), y0.data(),
                            5,           int(r.x0.size()), m,           {5, 1}};
            b.knots = knots;
            EXPECT_EQ(oracle::interpolate(b).code, 0);
            EXPECT_EQ(y0, knots ? r.with_knots : r.y0)
                << "order " << r.order << (knots ? " knots" : "");
        }
    const std::vector<double> down_x = {5, 4, 3, 2, 1}, down_y = {25, 16, 9, 4, 1};
    std::vector<double> y0(4, unwritten);
    const std::vector<double> x0 = {2.5, 4.5, 1, 5};
    const oracle::outcome o = oracle::nevtab(down_x.data(), down_y.data(), x0.data(), y0.data(), 5,
                                             4, 2, target::gnu_linux);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(y0, (std::vector<double>{6.25, 20.25, 1, 25}));
    // From 8 down to 4 the bisection ends in bracket 3, from 4.5 up to 8 in 7.
    const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8}, y = {10, 20, 30, 40, 50, 60, 70, 80};
    const std::vector<double> at = {8, 4, 4.5, 8};
    for (bool knots : {false, true}) {
        oracle::batch b{x.data(), y.data(), at.data(), y0.data(), 8, 4, 1, {8, 1}};
        b.knots = knots;
        EXPECT_EQ(oracle::interpolate(b).code, 0);
        EXPECT_EQ(y0, knots ? (std::vector<double>{80, 40, 40, 80})
                            : (std::vector<double>{80, 30, 40, 70}));
    }
}

// Above order 0 a knot's own window is taken only with estimates: an
// infinite ordinate beyond the knot shows which window was used.
// A point on a knot takes that knot's window for every result, so asking
// for estimates never changes its value: here x(3..4), which holds the Inf,
// where the hunt's bracket x(2..3) would give 9.
TEST(Oracle, KnotWindowsForValuesAndEstimatesAlike) {
    const std::vector<double> y = {1, 4, 9, std::numeric_limits<double>::infinity(), 25};
    const double x0 = 3;
    double y0 = unwritten, dy = unwritten;
    oracle::batch b{sq_x.data(), y.data(), &x0, &y0, 5, 1, 2, {5, 1}};
    EXPECT_EQ(oracle::interpolate(b).code, 0);
    EXPECT_EQ(y0, 9);
    b.knots = true;
    EXPECT_EQ(oracle::interpolate(b).code, 0);
    EXPECT_TRUE(std::isnan(y0));
    b.dy = &dy;
    EXPECT_EQ(oracle::interpolate(b).code, 0);
    EXPECT_TRUE(std::isnan(y0));
}

TEST(Oracle, BatchRefusals) {
    struct row {
        std::vector<double> x, x0;
        int order;
        oracle::outcome want;
        std::vector<double> y0;
    };
    const auto range = [](int point, double x0, double max, double min) {
        oracle::outcome o;
        o.code = oracle::out_of_range;
        o.point = point;
        o.x0 = x0;
        o.range = {max, min};
        return o;
    };
    const auto duplicate = [](int point, int window, int i, int m) {
        oracle::outcome o;
        o.code = oracle::duplicate_points;
        o.point = point;
        o.window = window;
        o.at = {i, m};
        return o;
    };
    const row rows[] = {
        {sq_x, {2.5, 6}, 1, range(2, 6, 5, 1), {6.5, unwritten}},
        {{5, 4, 3, 2, 1}, {0.5}, 1, range(1, 0.5, 5, 1), {unwritten}},
        // NaN points pass the range check; the refusal is the next point's.
        {sq_x, {nan, -1}, 1, range(2, -1, 5, 1), {nan, unwritten}},
        // Bracket 4, window 3..5 over the repeated knot.
        {{1, 2, 3, 3, 5}, {2.5, 4}, 2, duplicate(2, 3, 1, 1), {6.25, unwritten}},
    };
    for (const row& r : rows) {
        std::vector<double> y(r.x.size());
        for (std::size_t i = 0; i < y.size(); ++i) y[i] = r.x[i] * r.x[i];
        std::vector<double> y0(r.x0.size(), unwritten);
        const oracle::outcome o =
            oracle::nevtab(r.x.data(), y.data(), r.x0.data(), y0.data(), int(r.x.size()),
                           int(r.x0.size()), r.order, target::gnu_linux);
        EXPECT_EQ(o.code, r.want.code);
        EXPECT_EQ(o.point, r.want.point);
        EXPECT_EQ(o.window, r.want.window);
        EXPECT_EQ(o.at.i, r.want.at.i);
        EXPECT_EQ(o.at.m, r.want.at.m);
        EXPECT_EQ(o.x0, r.want.x0);
        EXPECT_EQ(o.range.max, r.want.range.max);
        EXPECT_EQ(o.range.min, r.want.range.min);
        for (std::size_t i = 0; i < y0.size(); ++i)
            EXPECT_TRUE(y0[i] == r.y0[i] || (std::isnan(y0[i]) && std::isnan(r.y0[i])))
                << "slot " << i;
    }
}

// The Windows rule's bounds: a NaN last knot leaves x(1) for both.
TEST(Oracle, NaNTableEndOnEachTarget) {
    const std::vector<double> x = {1, 2, nan}, y = {1, 4, 9}, x0 = {1.5};
    double y0 = unwritten;
    const oracle::outcome l =
        oracle::nevtab(x.data(), y.data(), x0.data(), &y0, 3, 1, 0, target::gnu_linux);
    EXPECT_EQ(l.code, 0);
    EXPECT_NE(y0, unwritten);
    for (target t : {target::windows, target::macos}) {
        const oracle::outcome o = oracle::nevtab(x.data(), y.data(), x0.data(), &y0, 3, 1, 0, t);
        EXPECT_EQ(o.code, oracle::out_of_range);
        EXPECT_EQ(o.range.max, 1);
        EXPECT_EQ(o.range.min, 1);
    }
}

TEST(Oracle, CountsInTheirOrder) {
    const double x[] = {1, 2}, y[] = {1, 2}, x0[] = {1.5};
    double y0 = unwritten;
    struct row {
        int nxy, nx0y0, order;
        bool limits;
        int code;
    };
    const row rows[] = {
        {1, 0, 0, false, 94},       {1, 1, 0, false, 92},      {2, 1, 2, false, 93},
        {2, 1, INT_MAX, false, 93}, {20, 1, 10, false, 93},    {100001, 1, 0, true, 91},
        {2, 750001, 0, true, 91},   {2, 1, INT_MIN, false, 0}, {2, 1, 1, true, 0},
    };
    for (const row& r : rows) {
        // The arrays hold two points: a refused call reads none of them.
        const oracle::outcome o =
            oracle::nevtab(x, y, x0, &y0, r.nxy, r.nx0y0, r.order, target::gnu_linux, r.limits);
        EXPECT_EQ(o.code, r.code) << r.nxy << " " << r.nx0y0 << " " << r.order;
    }
}

TEST(Oracle, ColumnsAndEstimates) {
    // Column 1 is x^2, column 2 is 2x; one window each.
    const std::vector<double> y = {1, 4, 9, 16, 25, 2, 4, 6, 8, 10};
    const std::vector<double> x0 = {2.5, 3.5};
    struct row {
        int m;
        std::vector<double> y0, dy;
    };
    const row rows[] = {
        {2, {6.5, 12.5, 5, 7}, {2.5, 3.5, 1, 1}},
        {1, {4, 9, 4, 6}, {nan, nan, nan, nan}},
    };
    for (const row& r : rows) {
        std::vector<double> y0(4, unwritten), dy(4, unwritten);
        oracle::batch b{sq_x.data(), y.data(), x0.data(), y0.data(), 5, 2, r.m, {5, 1}};
        b.dy = dy.data();
        b.columns = 2;
        EXPECT_EQ(oracle::interpolate(b).code, 0);
        EXPECT_EQ(y0, r.y0);
        for (std::size_t i = 0; i < dy.size(); ++i)
            EXPECT_TRUE(dy[i] == r.dy[i] || (std::isnan(dy[i]) && std::isnan(r.dy[i])))
                << "m " << r.m << " slot " << i;
    }
    // No columns: the range is still checked, nothing is written.
    std::vector<double> y0(2, unwritten);
    const std::vector<double> far = {2.5, 9};
    oracle::batch b{sq_x.data(), y.data(), far.data(), y0.data(), 5, 2, 2, {5, 1}};
    b.columns = 0;
    EXPECT_EQ(oracle::interpolate(b).point, 2);
    EXPECT_EQ(y0, (std::vector<double>{unwritten, unwritten}));
}

}  // namespace
