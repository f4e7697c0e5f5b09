// The reference path of the numerics: the call's checks, the plain batch
// loop and Neville's tableau. Nothing here reports; a refusal is returned.
#include <cmath>
#include <limits>

#include "interp/fast.h"
#include "interp/nevtabd_impl.h"

namespace nevtabd {

stop_code check_counts(std::int32_t nxy, std::int32_t nx0y0, std::int32_t order,
                       std::int32_t* m) {
    if (nx0y0 <= 0) return negative_count;
    if (nxy <= 1) return short_table;
    // 64 bits: order + 1 must not overflow at INT32_MAX.
    const std::int64_t wide_m = std::int64_t(order) + 1 <= 0 ? 1 : std::int64_t(order) + 1;
    if (wide_m > nxy || wide_m > polint_capacity) return window_too_big;
    *m = std::int32_t(wide_m);
    return accepted;
}

refusal interpolate(const double* x, const double* y, const double* x0, double* y0,
                    std::int32_t nxy, std::int32_t nx0y0, std::int32_t order, target t) {
    std::int32_t m = 0;
    if (const stop_code c = check_counts(nxy, nx0y0, order, &m)) {
        refusal r;
        r.code = c;
        return r;
    }
    return interpolate_batch(
        {x, y, x0, y0, nxy, nx0y0, m, table_bounds(t, x[0], x[nxy - 1])});
}

refusal out_of_range_at(std::int32_t i, double x0, range_bounds b) {
    refusal r;
    r.code = out_of_range;
    r.point = i + 1;
    r.x0 = x0;
    r.bounds = b;
    return r;
}

refusal duplicate_at(std::int32_t i, std::int32_t k, tableau_step s) {
    refusal r;
    r.code = duplicate_points;
    r.point = i + 1;
    r.window = k + 1;
    r.step = s;
    return r;
}

refusal interpolate_plain(const batch& bt) {
    const auto& [x, y, x0, y0, nxy, nx0y0, m, b, dy, columns, strict, knots, deriv] = bt;
    (void)strict;  // the plain hunt needs no knowledge of the table
    const array_table xx{x};
    // As the kernels: where a knot's own window changes a result.
    const bool at_knots = knots && (m == 1 || dy || deriv > 0);
    // Column c of y at y + c nxy, of y0 and dy at + c nx0y0.
    const std::ptrdiff_t ystep = nxy, ostep = nx0y0;
    std::int32_t kk = 1;
    for (std::int32_t i = 0; i < nx0y0; ++i) {
        const double xi = x0[i];
        if (xi > b.max || xi < b.min) return out_of_range_at(i, xi, b);
        const std::int32_t j = hunt(xx, nxy, xi, kk);
        const std::int32_t jw = at_knots && j < nxy && xi == x[j] ? j + 1 : j;
        // 1 <= m <= nxy, so neither clamp can overflow and k ends in 1..nxy-m+1.
        std::int32_t k = jw - (m - 1) / 2;
        if (k <= 0) k = 1;
        if (k > nxy - m + 1) k = nxy - m + 1;
        for (std::int32_t c = 0; c < columns; ++c) {
            // A single point makes no correction: no estimate.
            double e = std::numeric_limits<double>::quiet_NaN();
            const tableau_step s = neville_derivative(x + (k - 1), y + c * ystep + (k - 1), m,
                                                      xi, deriv, &y0[c * ostep + i], &e);
            if (s.m != 0) return duplicate_at(i, k - 1, s);
            if (dy) dy[c * ostep + i] = e;
        }
        kk = j;
    }
    return {};
}

namespace {

// The tableau's first column, c = d = ya, and the 1-based position of the
// knot nearest x (the first of equals), where the value's path starts.
std::int32_t first_column(const double* xa, const double* ya, std::int32_t n, double x,
                          double* c, double* d) {
    std::int32_t ns = 1;
    double dif = std::fabs(x - xa[0]);
    for (std::int32_t i = 1; i <= n; ++i) {
        const double dift = std::fabs(x - xa[i - 1]);
        if (dift < dif) {
            ns = i;
            dif = dift;
        }
        c[i - 1] = ya[i - 1];
        d[i - 1] = ya[i - 1];
    }
    return ns;
}

}  // namespace

tableau_step neville(const double* xa, const double* ya, std::int32_t n, double x, double* y,
                     double* dy) {
    double c[polint_capacity];
    double d[polint_capacity];
    // Positions below are 1-based as in the tableau; arrays are read at i - 1.
    std::int32_t ns = first_column(xa, ya, n, x, c, d);
    double v = ya[ns - 1];
    ns = ns - 1;
    for (std::int32_t m = 1; m <= n - 1; ++m) {
        for (std::int32_t i = 1; i <= n - m; ++i) {
            const double ho = xa[i - 1] - x;
            const double hp = xa[i + m - 1] - x;
            const double w = c[i] - d[i - 1];
            double den = ho - hp;  // not xa(i) - xa(i+m): the zero test sees this
            if (den == 0) return {i, m};
            den = w / den;
            d[i - 1] = hp * den;
            c[i - 1] = ho * den;
        }
        // Take the correction that keeps the path near the tableau's middle.
        if (2 * ns < n - m) {
            *dy = c[ns];
        } else {
            *dy = d[ns - 1];
            ns = ns - 1;
        }
        v = v + *dy;
    }
    *y = v;
    return {};
}

// With q = w / den, the entries are D = hp q and C = ho q, where ho and hp
// are xa - x (derivative -1) and den, a difference of abscissas, does not
// depend on x. So the j-th derivatives obey
//   q^(j) = w^(j) / den,  D^(j) = hp q^(j) - j q^(j-1),  C^(j) = ho q^(j) - j q^(j-1),
// each order from the one below, column by column as the values do. Column
// m's entries are of degree m and q of degree m - 1: q^(m) = 0, so
// C^(m) = D^(m) = -m q^(m-1), and nothing beyond order m is formed. The
// derivative is the sum of the derivatives of the corrections on the
// value's path (ya(ns) has none). den is formed as the values form it, so a
// zero den refuses at the same step.
tableau_step neville_derivative(const double* xa, const double* ya, std::int32_t n, double x,
                                std::int32_t k, double* y, double* dy) {
    if (k == 0) return neville(xa, ya, n, x, y, dy);
    double c[polint_capacity];
    double d[polint_capacity];
    // q of each entry, column after column (entry i of column m at
    // first(m) + i - 1): w / den, then in place each derivative in turn.
    double q[polint_capacity * (polint_capacity - 1) / 2];
    // The entry each column's correction is taken from: c or d, 0-based.
    bool from_c[polint_capacity];
    std::int32_t at[polint_capacity];
    std::int32_t ns = first_column(xa, ya, n, x, c, d);
    ns = ns - 1;
    std::int32_t e = 0;
    for (std::int32_t m = 1; m <= n - 1; ++m) {
        for (std::int32_t i = 1; i <= n - m; ++i) {
            const double ho = xa[i - 1] - x;
            const double hp = xa[i + m - 1] - x;
            const double w = c[i] - d[i - 1];
            double den = ho - hp;
            if (den == 0) return {i, m};
            den = w / den;
            q[e++] = den;
            d[i - 1] = hp * den;
            c[i - 1] = ho * den;
        }
        from_c[m] = 2 * ns < n - m;
        if (from_c[m]) {
            at[m] = ns;
        } else {
            at[m] = ns - 1;
            ns = ns - 1;
        }
    }
    if (k > n - 1) {
        *y = 0;
        if (n > 1) *dy = 0;
        return {};
    }
    double sum = 0, last = 0;
    NEVTABD_ROLLED
    for (std::int32_t j = 1; j <= k; ++j) {
        const double jd = j;
        e = (j - 1) * n - (j - 1) * j / 2;  // first(j)
        NEVTABD_ROLLED
        for (std::int32_t m = j; m <= n - 1; ++m) {
            NEVTABD_ROLLED
            for (std::int32_t i = 1; i <= n - m; ++i, ++e) {
                const double t = jd * q[e];
                if (m == j) {
                    c[i - 1] = -t;
                    d[i - 1] = -t;
                } else {
                    const double ho = xa[i - 1] - x;
                    const double hp = xa[i + m - 1] - x;
                    const double w = c[i] - d[i - 1];
                    const double r = w / (ho - hp);
                    q[e] = r;
                    d[i - 1] = hp * r - t;
                    c[i - 1] = ho * r - t;
                }
            }
            last = from_c[m] ? c[at[m]] : d[at[m]];
            sum = m == j ? last : sum + last;
        }
    }
    *y = sum;
    *dy = last;
    return {};
}

range_bounds table_bounds(target t, double x1, double xn) {
    if (range_nan_takes_last(t) && (std::isnan(x1) || std::isnan(xn))) return {xn, xn};
    return {(xn > x1 || std::isnan(x1)) ? xn : x1, (x1 > xn || std::isnan(x1)) ? xn : x1};
}

}  // namespace nevtabd
