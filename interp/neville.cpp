// Neville's tableau and its derivatives, one window at a time.
#include "interp/neville.h"

#include <cmath>

#include "export/platform.h"

namespace nevtabd {

namespace {

// The tableau's first column, c = d = ya, and the 1-based position of the
// knot nearest x (the first of equals), where the value's path starts.
std::int32_t first_column(const double* xa, const double* ya, std::int32_t n, double x, double* c,
                          double* d) {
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

refusal polint(const double* xa, const double* ya, std::int32_t n, double x, double* y, double* dy,
               below_one rule) {
    refusal r;
    if (n > polint_capacity || (n < 1 && rule == below_one::refused)) {
        r.code = too_many_points;
    } else if (n < 1) {
        *y = ya[0];
    } else if (const tableau_step s = neville(xa, ya, n, x, y, dy); s.m != 0) {
        r.code = duplicate_points;
        r.step = s;
    }
    return r;
}

}  // namespace nevtabd
