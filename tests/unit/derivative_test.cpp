// Derivatives of each point's polynomial: held to an independent
// computation of the window polynomial's derivative (divided differences
// and a differentiated Horner scheme, in binary128), and every kernel path
// held to the plain loop bit for bit, refusals included. In-process: a
// refused batch returns its refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "interp/checks.h"
#include "interp/dispatch.h"
#include "interp/hunt.h"
#include "interp/neville.h"

namespace {

#if defined(__x86_64__) || defined(__i386__)
using quad = __float128;
#else
// Where binary128 is the C++ long double (aarch64 and s390x Linux).
using quad = long double;
static_assert(std::numeric_limits<quad>::digits == 113, "no binary128 type on this target");
#endif
using nevtabd::kernel_path;

// The k-th derivative at x of the polynomial through (xa(i), ya(i)), from
// its Newton form: another formula than the tableau's, in 113 bits.
quad newton_derivative(const double* xa, const double* ya, int n, double x, int k) {
    quad a[nevtabd::polint_capacity];
    for (int i = 0; i < n; ++i) a[i] = ya[i];
    for (int j = 1; j < n; ++j)
        for (int i = n - 1; i >= j; --i) a[i] = (a[i] - a[i - 1]) / (quad(xa[i]) - xa[i - j]);
    // b[r]: the r-th Taylor coefficient at x of the nested form so far.
    quad b[nevtabd::polint_capacity + 1] = {};
    for (int j = n - 1; j >= 0; --j) {
        const quad t = quad(x) - xa[j];
        for (int r = std::min(k, n - 1); r >= 1; --r) b[r] = b[r] * t + b[r - 1];
        b[0] = b[0] * t + a[j];
    }
    quad f = 1;
    for (int r = 2; r <= k; ++r) f *= r;
    return k < n ? b[k] * f : quad(0);
}

quad qabs(quad v) { return v < 0 ? -v : v; }

double ulp(double v) {
    v = std::fabs(v);
    return v >= 0x1p-1022 ? std::ldexp(1.0, std::ilogb(v) - 52) : 0x1p-1074;
}

// Whether the last correction is the window less its last point (c), else
// less its first (d): where the value's path ends.
bool last_drops_last_point(const double* xa, int n, double x) {
    int ns = 0;
    for (int i = 1; i < n; ++i)
        if (std::fabs(x - xa[i]) < std::fabs(x - xa[ns])) ns = i;
    for (int m = 1; m < n - 1; ++m)
        if (!(2 * ns < n - m)) --ns;
    return 2 * ns < 1;
}

// How far the k-th derivative at x can move when each ordinate moves by
// its own last place: sum |ya(i)| |L_i^(k)(x)|, L_i the Lagrange basis. No
// binary64 computation from the ordinates can do better than a unit or so
// of this; it is the derivative's own magnitude where the window is well
// placed around x, and larger near the window's ends and beyond.
double sensitivity(const double* xa, const double* ya, int n, double x, int k) {
    double s = 0;
    for (int i = 0; i < n; ++i) {
        double e[nevtabd::polint_capacity] = {};
        e[i] = 1;
        s += std::fabs(ya[i]) * std::fabs(double(newton_derivative(xa, e, n, x, k)));
    }
    return s;
}

struct worst {
    double derivative = 0, estimate = 0, middle = 0;  // in ulps
};

// neville_derivative on the window against the binary128 derivative, and
// its estimate against the derivative of the last correction, in ulps of
// the sensitivity; with `middle` (x in the window's central bracket, where
// the batch puts its points) the first derivative also in ulps of its
// magnitude over the window.
void measure(const std::vector<double>& xa, const std::vector<double>& ya, double x, int k,
             bool middle, worst& w) {
    const int n = int(xa.size());
    double y = 0, dy = 0;
    ASSERT_EQ(nevtabd::neville_derivative(xa.data(), ya.data(), n, x, k, &y, &dy).m, 0);
    SCOPED_TRACE("order " + std::to_string(n - 1) + " k " + std::to_string(k));
    if (k > n - 1) {
        EXPECT_EQ(y, 0.0);
        EXPECT_EQ(dy, 0.0);
        return;
    }
    const quad exact = newton_derivative(xa.data(), ya.data(), n, x, k);
    const double err = double(qabs(quad(y) - exact));
    w.derivative = std::max(w.derivative, err / ulp(sensitivity(xa.data(), ya.data(), n, x, k)));
    const int drop = last_drops_last_point(xa.data(), n, x) ? 0 : 1;
    const quad without = newton_derivative(xa.data() + drop, ya.data() + drop, n - 1, x, k);
    const double around = sensitivity(xa.data(), ya.data(), n, x, k) +
                          sensitivity(xa.data() + drop, ya.data() + drop, n - 1, x, k);
    w.estimate = std::max(w.estimate, double(qabs(quad(dy) - (exact - without))) / ulp(around));
    if (middle && k == 1) {
        double size = 0;
        for (double t : xa)
            size = std::max(size, std::fabs(double(newton_derivative(xa.data(), ya.data(), n, t, 1))));
        w.middle = std::max(w.middle, err / ulp(size));
    }
}

// Smooth tables at unit spacing, either way, orders 1 to 9 and every
// derivative, at points in the window's central bracket, at its knots and
// two spacings beyond its ends.
TEST(Derivatives, MatchTheWindowPolynomialWithinAFewUlps) {
    std::mt19937_64 rng(20261224);
    std::uniform_real_distribution<double> u(0, 1);
    worst w;
    for (int order = 1; order <= 9; ++order)
        for (int rep = 0; rep < 40; ++rep) {
            const int n = order + 1;
            std::vector<double> xa(static_cast<std::size_t>(n)), ya(static_cast<std::size_t>(n));
            double t = 10 * u(rng) - 5;
            for (int i = 0; i < n; ++i) {
                xa[std::size_t(i)] = t;
                t += (rep % 2 == 1 ? -1 : 1) * (0.5 + u(rng));
            }
            for (int i = 0; i < n; ++i) {
                const double s = xa[std::size_t(i)];
                ya[std::size_t(i)] = rep % 3 == 0 ? std::exp(0.3 * s) : std::sin(0.7 * s) + 0.2 * s;
            }
            const double a = xa[std::size_t((n - 1) / 2)], b = xa[std::size_t((n - 1) / 2 + 1)];
            const double step = xa[1] - xa[0];
            for (int k = 1; k <= 9; ++k) {
                for (int p = 0; p < 4; ++p) measure(xa, ya, a + (b - a) * u(rng), k, true, w);
                for (double x : {xa[std::size_t(rng() % std::uint64_t(n))], xa.front() - 2 * step,
                                 xa.back() + 2 * step})
                    measure(xa, ya, x, k, false, w);
            }
        }
    EXPECT_LE(w.derivative, 4);
    EXPECT_LE(w.estimate, 4);
    EXPECT_LE(w.middle, 4);
    std::printf("worst: %.2f ulps of the sensitivity (estimates %.2f), first derivatives in the "
                "middle %.2f ulps of their magnitude\n",
                w.derivative, w.estimate, w.middle);
}

// A polynomial of degree d <= order, tabulated exactly: its own derivative,
// from its coefficients, up to rounding; beyond its degree, 0 up to
// rounding.
TEST(Derivatives, OfAPolynomialAreItsOwn) {
    const double coef[] = {3, -2, 0.5, 1, -0.25, 0.125, -1, 0.5, 0.25, -0.125};
    double worst = 0;
    for (int d = 0; d <= 9; ++d)
        for (int order = std::max(d, 1); order <= 9; ++order) {
            const int n = order + 1;
            std::vector<double> xa(static_cast<std::size_t>(n)), ya(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                const double s = 0.5 * (i - n / 2);  // dyadic: every value exact
                xa[std::size_t(i)] = s;
                quad p = 0;
                for (int j = d; j >= 0; --j) p = p * s + coef[j];
                ya[std::size_t(i)] = double(p);
                ASSERT_TRUE(quad(ya[std::size_t(i)]) == p);
            }
            for (double x : {-0.3, 0.0, 0.8125, 3.0})
                for (int k = 1; k <= d + 1 && k <= order; ++k) {
                    quad exact = 0;
                    for (int j = d; j >= k; --j) {
                        quad f = 1;
                        for (int q = j - k + 1; q <= j; ++q) f *= q;
                        exact = exact * x + coef[j] * f;
                    }
                    double y = 0, dy = 0;
                    ASSERT_EQ(
                        nevtabd::neville_derivative(xa.data(), ya.data(), n, x, k, &y, &dy).m, 0);
                    const double err = double(qabs(quad(y) - exact)) /
                                       ulp(sensitivity(xa.data(), ya.data(), n, x, k));
                    worst = std::max(worst, err);
                    EXPECT_LE(err, 4) << "degree " << d << " order " << order << " k " << k
                                      << " x " << x;
                }
        }
    std::printf("worst: %.2f ulps of the sensitivity\n", worst);
}

// ---- every path against the plain loop

struct call {
    std::vector<double> x, y, x0;  // y: `columns` columns of x.size() ordinates
    int order = 3, deriv = 1, columns = 1;
    bool estimates = true, strict = false, knots = false;
};

struct outcome {
    nevtabd::refusal r;
    std::vector<double> y0, dy;
};

constexpr double unwritten = -1234.5;

outcome run(const call& c, kernel_path path) {
    outcome o;
    const std::size_t slots = c.x0.size() * std::size_t(c.columns);
    o.y0.assign(slots, unwritten);
    o.dy.assign(slots, unwritten);
    nevtabd::batch b{c.x.data(), c.y.data(), c.x0.data(), o.y0.data(), int(c.x.size()),
                     int(c.x0.size()), c.order + 1,
                     nevtabd::table_bounds(nevtabd::this_target, c.x.front(), c.x.back())};
    b.dy = c.estimates ? o.dy.data() : nullptr;
    b.columns = c.columns;
    b.strictly_monotonic = c.strict;
    b.knots = c.knots;
    b.deriv = c.deriv;
    o.r = nevtabd::interpolate_batch(b, path);
    return o;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

long first_difference(const std::vector<double>& a, const std::vector<double>& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same_bits(a[i], b[i])) return long(i);
    return -1;
}

std::vector<kernel_path> fast_paths() {
    std::vector<kernel_path> p = {kernel_path::portable};
    if (nevtabd::avx2_available()) p.push_back(kernel_path::avx2);
    return p;
}

// Every path against the plain loop; returns the plain loop's result.
outcome check_paths(const call& c, const std::string& what) {
    SCOPED_TRACE(what + " order " + std::to_string(c.order) + " deriv " +
                 std::to_string(c.deriv) + " columns " + std::to_string(c.columns) +
                 (c.estimates ? " estimates" : "") + (c.strict ? " strict" : "") +
                 (c.knots ? " knots" : ""));
    const outcome plain = run(c, kernel_path::plain);
    for (kernel_path p : fast_paths()) {
        const outcome fast = run(c, p);
        const char* name = p == kernel_path::avx2 ? "avx2" : "portable";
        EXPECT_EQ(fast.r.code, plain.r.code) << name;
        EXPECT_EQ(fast.r.point, plain.r.point) << name;
        EXPECT_EQ(fast.r.window, plain.r.window) << name;
        EXPECT_EQ(fast.r.step.i, plain.r.step.i) << name;
        EXPECT_EQ(fast.r.step.m, plain.r.step.m) << name;
        EXPECT_EQ(first_difference(fast.y0, plain.y0), -1) << name;
        EXPECT_EQ(first_difference(fast.dy, plain.dy), -1) << name;
    }
    return plain;
}

std::vector<double> table_x(int n, bool ascending, double scale, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<double> x(static_cast<std::size_t>(n));
    double t = (u(rng) * 20 - 10) * scale;
    for (auto& v : x) {
        v = t;
        t += (ascending ? 1 : -1) * (0.05 + u(rng)) * scale;
    }
    return x;
}

// Random tables at several scales, both directions, every order and
// derivative, batches sorted either way and shuffled with knots and ends
// among the points, of lengths that leave spare lanes.
TEST(DerivativePaths, AgreeBitForBit) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    int cases = 0;
    for (int order = 0; order <= 9; ++order)
        for (int rep = 0; rep < 6; ++rep) {
            call c;
            c.order = order;
            c.deriv = 1 + int(rng() % 9);
            if (rep == 0) c.deriv = std::min(order + 1, 9);  // just beyond the order
            if (rep == 1) c.deriv = 1;
            c.columns = 1 + int(rng() % 3);
            c.estimates = rep % 3 != 2;
            c.strict = rep % 2 == 0;
            c.knots = rep % 4 < 2;
            const double scale = std::ldexp(1.0, int(rng() % 41) - 20);
            const int nxy = order + 1 + int(rng() % 60);
            c.x = table_x(nxy, rep % 2 == 0, scale, rng);
            for (int col = 0; col < c.columns; ++col)
                for (double v : c.x) c.y.push_back(std::sin(v / scale + col) * (1 + 100 * col));
            const double lo = std::min(c.x.front(), c.x.back());
            const double hi = std::max(c.x.front(), c.x.back());
            const int n0 = 1 + int(rng() % 301);
            for (int p = 0; p < n0; ++p)
                c.x0.push_back(p % 7 == 0 ? c.x[std::size_t(rng() % std::uint64_t(nxy))]
                                          : lo + (hi - lo) * u(rng));
            c.x0.push_back(lo);
            c.x0.push_back(hi);
            for (int arrangement = 0; arrangement < 3; ++arrangement) {
                if (arrangement == 0) std::sort(c.x0.begin(), c.x0.end());
                if (arrangement == 1) std::reverse(c.x0.begin(), c.x0.end());
                if (arrangement == 2) std::shuffle(c.x0.begin(), c.x0.end(), rng);
                const outcome plain = check_paths(c, "arrangement " + std::to_string(arrangement));
                ASSERT_FALSE(plain.r);
                ++cases;
            }
        }
    EXPECT_EQ(cases, 10 * 6 * 3);
}

// The plain loop is neville_derivative on each point's window, and with
// the knots' rule no point's result depends on the others: each point alone
// gives the same bits, with estimates asked for or not (without them the
// knots' rule must still hold for derivatives).
TEST(DerivativePaths, APointAloneGivesTheSameBits) {
    std::mt19937_64 rng(11);
    for (bool estimates : {true, false})
        for (int order : {1, 2, 5, 9}) {
            call c;
            c.order = order;
            c.deriv = order == 1 ? 1 : 2;
            c.estimates = estimates;
            c.knots = true;
            c.x = table_x(30, order % 2 == 0, 1, rng);
            for (double v : c.x) c.y.push_back(std::exp(0.1 * v));
            for (std::size_t i = 0; i < c.x.size(); i += 3) c.x0.push_back(c.x[i]);
            for (std::size_t i = 0; i + 1 < c.x.size(); i += 2)
                c.x0.push_back(0.5 * (c.x[i] + c.x[i + 1]));
            std::shuffle(c.x0.begin(), c.x0.end(), rng);
            const outcome all = check_paths(c, "all points");
            for (std::size_t p = 0; p < c.x0.size(); ++p) {
                call one = c;
                one.x0 = {c.x0[p]};
                const outcome alone = check_paths(one, "point " + std::to_string(p));
                EXPECT_TRUE(same_bits(alone.y0[0], all.y0[p])) << "point " << p;
                EXPECT_TRUE(same_bits(alone.dy[0], all.dy[p])) << "point " << p;
            }
        }
}

// Two equal abscissas in a window: every path refuses the same point at the
// same step, with the same results stored before it, as for values.
TEST(DerivativePaths, RefuseAZeroDenWhereTheValuesDo) {
    for (int order : {2, 3, 6, 9})  // a window of two points never holds both
        for (int deriv : {0, 1, 3}) {
            call c;
            c.order = order;
            c.deriv = deriv;
            c.columns = 2;
            for (int i = 0; i < 40; ++i) c.x.push_back(i < 20 ? i : i - 1);  // x(20) = x(21)
            for (int col = 0; col < 2; ++col)
                for (double v : c.x) c.y.push_back(v * v * (col + 1));
            for (int p = 0; p < 120; ++p) c.x0.push_back(0.3 * p);
            const outcome plain = check_paths(c, "repeated knot");
            EXPECT_EQ(plain.r.code, nevtabd::duplicate_points);
            double y = 0, dy = 0, v = 0, e = 0;
            const int k = plain.r.window - 1;
            const double x = c.x0[std::size_t(plain.r.point - 1)];
            const nevtabd::tableau_step values =
                nevtabd::neville(c.x.data() + k, c.y.data() + k, order + 1, x, &v, &e);
            const nevtabd::tableau_step derivs = nevtabd::neville_derivative(
                c.x.data() + k, c.y.data() + k, order + 1, x, deriv, &y, &dy);
            EXPECT_EQ(derivs.i, values.i);
            EXPECT_EQ(derivs.m, values.m);
            EXPECT_NE(values.m, 0);
        }
}

}  // namespace
