// The batch kernels' error estimates and shared columns against the plain
// loop, bit for bit.
//
// As in fastpath_test.cpp, each call runs on every path, and refused calls
// are compared too: the refusal, field for field, and every value and
// estimate stored before the refused point, the rest unwritten. The plain
// loop is held in turn to the oracle (tests/oracle), refusals and unwritten
// slots included, and to single-column calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "batch_call.h"
#include "interp/checks.h"
#include "interp/dispatch.h"
#include "interp/hunt.h"
#include "interp/neville.h"
#include "tests/oracle/as_refusal.h"
#include "tests/oracle/oracle.h"

namespace {

using nevtabd::kernel_path;

struct call {
    std::vector<double> x, y, x0;  // y: `columns` columns of x.size() ordinates
    int order = 3;
    int columns = 1;
    bool estimates = true;
    bool strict = false;  // tell the kernels the table is strictly monotonic
    bool knots = false;   // points on knots take the knot's window
};

using nevtabd_test::describe;
using nevtabd_test::first_difference;
using nevtabd_test::outcome;
using nevtabd_test::same_bits;
using nevtabd_test::unwritten;

outcome run(const call& c, kernel_path path) {
    nevtabd::batch b{c.x.data(), c.y.data(), c.x0.data(), nullptr, int(c.x.size()),
                     int(c.x0.size()), std::max(c.order + 1, 1),
                     nevtabd::table_bounds(nevtabd::this_target, c.x.front(), c.x.back())};
    b.columns = c.columns;
    b.strictly_monotonic = c.strict;
    b.knots = c.knots;
    return nevtabd_test::run(b, path, c.estimates);
}

// The plain loop's results against the oracle's, every slot; a completed
// call's values also against single-column calls.
void expect_plain_is_sound(const call& c, const outcome& plain) {
    const int nxy = int(c.x.size()), m = std::max(c.order + 1, 1);
    const std::size_t n0 = c.x0.size();
    outcome e;
    e.y0.assign(plain.y0.size(), unwritten);
    e.dy.assign(plain.dy.size(), unwritten);
    oracle::batch b{c.x.data(), c.y.data(), c.x0.data(), e.y0.data(), nxy, int(n0), m,
                    oracle::range_of(nevtabd::this_target, c.x.front(), c.x.back())};
    b.dy = c.estimates ? e.dy.data() : nullptr;
    b.columns = c.columns;
    b.knots = c.knots;
    EXPECT_EQ(describe(plain.refusal), describe(oracle::as_refusal(oracle::interpolate(b))));
    EXPECT_EQ(first_difference(plain.y0, e.y0), -1) << "values";
    // A single point makes no correction: its estimate is a NaN of any kind.
    EXPECT_EQ(first_difference(plain.dy, e.dy, m == 1 ? nevtabd_test::same_or_both_nan
                                                      : same_bits),
              -1)
        << "estimates";
    if (plain.refusal) return;
    for (int col = 0; col < c.columns; ++col) {
        call one = c;
        one.columns = 1;
        // Estimates kept: with them a point on a knot takes the knot's window.
        one.y.assign(c.y.begin() + long(col) * nxy, c.y.begin() + long(col + 1) * nxy);
        const outcome single = run(one, kernel_path::plain);
        ASSERT_FALSE(single.refusal);
        const std::vector<double> mine(plain.y0.begin() + long(col * n0),
                                       plain.y0.begin() + long((col + 1) * n0));
        EXPECT_EQ(first_difference(mine, single.y0), -1) << "column " << col;
    }
}

// Every path against the plain loop; returns the plain loop's refusal.
nevtabd::refusal check_call(const call& c, const std::string& what) {
    SCOPED_TRACE(what + " order " + std::to_string(c.order) + " columns " +
                 std::to_string(c.columns) + (c.estimates ? " with estimates" : "") +
                 (c.strict ? " strict" : "") + (c.knots ? " knots" : ""));
    const outcome plain = run(c, kernel_path::plain);
    expect_plain_is_sound(c, plain);
    for (kernel_path p : nevtabd_test::fast_paths()) {
        const outcome fast = run(c, p);
        const char* name = nevtabd_test::name(p);
        EXPECT_EQ(describe(fast.refusal), describe(plain.refusal)) << name;
        EXPECT_EQ(first_difference(fast.y0, plain.y0), -1) << name;
        EXPECT_EQ(first_difference(fast.dy, plain.dy), -1) << name;
    }
    return plain.refusal;
}

std::vector<double> strictly_ascending(int n, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<double> x(std::size_t(n), 0.0);
    double t = u(rng) * 4 - 2;
    for (auto& v : x) v = t += 0.01 + u(rng);
    return x;
}

// Columns unlike each other, so that a column read at the wrong offset shows.
std::vector<double> columns_of(const std::vector<double>& x, int columns) {
    std::vector<double> y;
    for (int c = 0; c < columns; ++c)
        for (double v : x) y.push_back(std::sin(v * (c + 1)) + 0.25 * c * v);
    return y;
}

std::vector<double> points(const std::vector<double>& x, int count, bool sorted,
                           std::mt19937_64& rng) {
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    std::uniform_real_distribution<double> u(*lo, *hi);
    std::vector<double> x0(std::size_t(count), 0.0);
    for (auto& v : x0) v = rng() % 5 == 0 ? x[std::size_t(rng() % x.size())] : u(rng);
    if (sorted) std::sort(x0.begin(), x0.end());
    return x0;
}

TEST(Estimates, RandomTablesColumnsAndOrders) {
    std::mt19937_64 rng(1212);
    int failures = 0, completions = 0;
    for (int n : {2, 5, 12, 300})
        for (int shape = 0; shape < 3; ++shape)  // ascending, descending, repeated knots
            for (bool sorted : {true, false}) {
                call c;
                c.x = strictly_ascending(n, rng);
                if (shape == 1) std::reverse(c.x.begin(), c.x.end());
                if (shape == 2 && n > 2) c.x[std::size_t(n / 2)] = c.x[std::size_t(n / 2 - 1)];
                // Past one block of located points, and a short last group.
                c.x0 = points(c.x, 1 + int(rng() % 700), sorted, rng);
                for (int order = 0; order <= std::min(9, n - 1); ++order)
                    for (int columns : {1, 3})
                        for (bool estimates : {true, false})
                            for (bool knots : {false, true}) {
                                if (columns == 1 && !estimates) continue;  // fastpath_test's
                                c.order = order;
                                c.columns = columns;
                                c.estimates = estimates;
                                c.knots = knots;
                                c.y = columns_of(c.x, columns);
                                c.strict = shape != 2 && order % 2 == 0;
                                (check_call(c, "nxy " + std::to_string(n) + " shape " +
                                                   std::to_string(shape))
                                     ? failures
                                     : completions) += 1;
                            }
            }
    EXPECT_GT(failures, 10);
    EXPECT_GT(completions, 100);
}

TEST(Estimates, LargeSortedTableKnownStrict) {
    // Enough points beside the table for the located runs of sorted batches,
    // with the table's monotonicity told and looked for.
    std::mt19937_64 rng(7);
    call c;
    c.x = strictly_ascending(3000, rng);
    c.x0 = points(c.x, 20000, true, rng);
    c.columns = 2;
    c.y = columns_of(c.x, 2);
    for (int order : {1, 4, 9})
        for (bool strict : {false, true})
            for (bool knots : {false, true}) {
                c.order = order;
                c.strict = strict;
                c.knots = knots;
                EXPECT_FALSE(check_call(c, "large"));
            }
}

TEST(Estimates, FailuresStoreWhatThePlainLoopStores) {
    std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    x[6] = x[5];  // windows over knots 6 and 7 fail
    struct row {
        std::vector<double> x0;
        const char* what;
    };
    std::vector<double> many(1000, 2.5);
    many[700] = 6.5;
    std::vector<double> far_out(1000, 2.5);
    far_out[700] = 20;
    const row rows[] = {
        {{1.5, 2.5, 6.5, 1.5, 99}, "tableau before range"},
        {{1.5, 6.5, 6.5, 6.5, 6.5, 6.5, 6.5, 1.5, 2.5}, "tableau in lane two"},
        {{1.5, 2.5, 3.5, 11, 4.5}, "range after three"},
        {many, "tableau at point 701"},
        {far_out, "range at point 701"},
        // On the repeated knot and beside it: its own window fails or not.
        {{2, 8, 6, 5, 4, 6}, "points on knots"},
    };
    for (const row& r : rows)
        for (int columns : {1, 4}) {
            call c;
            c.x = x;
            c.x0 = r.x0;
            c.columns = columns;
            c.y = columns_of(x, columns);
            for (int order : {1, 3, 9})
                for (bool knots : {false, true}) {
                    c.order = order;
                    c.knots = knots;
                    check_call(c, r.what);
                }
        }
}

TEST(Estimates, NoColumnsStillChecksTheRange) {
    call c;
    c.x = {1, 2, 3, 4};
    c.x0 = {1.5, 5};
    c.columns = 0;
    const nevtabd::refusal r = check_call(c, "no columns");
    EXPECT_EQ(r.code, nevtabd::out_of_range);
    EXPECT_EQ(r.point, 2);
    for (kernel_path p : {kernel_path::plain, kernel_path::portable, kernel_path::avx2}) {
        const outcome o = run(c, p);
        for (std::size_t i = 0; i < o.y0.size(); ++i)
            EXPECT_TRUE(same_bits(o.y0[i], unwritten) && same_bits(o.dy[i], unwritten))
                << "slot " << i << " written";
    }
}

}  // namespace
