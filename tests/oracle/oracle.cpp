#include "tests/oracle/oracle.h"

#include <cmath>
#include <limits>

namespace oracle {

bounds range_of(target t, double x1, double xn) {
    const bool nan_x1 = std::isnan(x1);
    if (t == target::gnu_linux && (nan_x1 || std::isnan(xn))) return {xn, xn};
    bounds b;
    b.max = xn > x1 || nan_x1 ? xn : x1;
    b.min = x1 > xn || nan_x1 ? xn : x1;
    return b;
}

int hunt(const double* xx, int n, double x, int jlo1) {
    if (n < 1) return 0;
    // Sums of indices in 64 bits: near INT32_MAX they would overflow.
    const auto at = [xx](long long i) { return xx[i - 1]; };
    const bool ascending = at(n) > at(1);
    long long lo = jlo1, hi;
    if (lo < 1 || lo > n) {
        lo = 0;
        hi = (long long)n + 1;
    } else if ((x >= at(lo)) == ascending) {
        // Up from the guess in doubling steps, until x falls behind.
        for (long long step = 1;; step *= 2) {
            hi = lo + step;
            if (hi > n) {
                hi = (long long)n + 1;
                break;
            }
            if ((x >= at(hi)) != ascending) break;
            lo = hi;
        }
    } else {
        hi = lo;
        for (long long step = 1;; step *= 2) {
            lo = hi - step;
            if (lo < 1) {
                lo = 0;
                break;
            }
            if ((x < at(lo)) != ascending) break;
            hi = lo;
        }
    }
    // Bisection tests x > xx(mid), where the hunt tested x >= xx(j): at a
    // knot the two can end in different brackets.
    while (hi - lo > 1) {
        const long long mid = (lo + hi) / 2;
        if ((x > at(mid)) == ascending)
            lo = mid;
        else
            hi = mid;
    }
    return int(lo);
}

namespace {

// The tableau's value; at a zero difference its step goes to *zero, left
// alone otherwise, and the value returned means nothing.
double tableau(const double* xa, const double* ya, int n, double x, double* dy, step* zero) {
    double c[10], d[10];
    // The path starts at the nearest point, the first of equals.
    int ns = 1;
    double nearest = std::fabs(x - xa[0]);
    for (int i = 1; i <= n; ++i) {
        const double distance = std::fabs(x - xa[i - 1]);
        if (distance < nearest) {
            ns = i;
            nearest = distance;
        }
        c[i - 1] = ya[i - 1];
        d[i - 1] = ya[i - 1];
    }
    double v = ya[ns - 1];
    --ns;
    for (int m = 1; m < n; ++m) {
        for (int i = 1; i <= n - m; ++i) {
            const double ho = xa[i - 1] - x;
            const double hp = xa[i + m - 1] - x;
            const double w = c[i] - d[i - 1];
            // The zero test is of this difference, not of xa(i) - xa(i+m).
            const double den = ho - hp;
            if (den == 0) {
                *zero = {i, m};
                return 0;
            }
            const double q = w / den;
            d[i - 1] = hp * q;
            c[i - 1] = ho * q;
        }
        // Up or down the tableau, whichever keeps the path near its middle.
        if (2 * ns < n - m) {
            *dy = c[ns];
        } else {
            *dy = d[ns - 1];
            --ns;
        }
        v += *dy;
    }
    return v;
}

}  // namespace

step neville(const double* xa, const double* ya, int n, double x, double* y, double* dy) {
    step zero;
    const double v = tableau(xa, ya, n, x, dy, &zero);
    if (zero.m == 0) *y = v;
    return zero;
}

outcome polint(const double* xa, const double* ya, int n, double x, double* y, double* dy) {
    outcome o;
    if (n > 10) {
        o.code = too_many_points;
    } else if (n < 1) {
        *y = ya[0];
    } else {
        o.at = neville(xa, ya, n, x, y, dy);
        if (o.at.m != 0) o.code = duplicate_points;
    }
    return o;
}

int check_counts(int nxy, int nx0y0, int order, int* m) {
    if (nx0y0 <= 0) return negative_count;
    if (nxy <= 1) return short_table;
    // A negative order is order 0; order + 1 formed wide, for INT32_MAX.
    const long long size = order < 0 ? 1 : (long long)order + 1;
    if (size > nxy || size > 10) return window_too_big;
    *m = int(size);
    return accepted;
}

namespace {

// The batch loop, compiled twice: `general` for columns and estimates, and
// without them for nevtab_'s own call, which the benchmark times.
template <bool general>
outcome batch_loop(const batch& b) {
    const double *const x = b.x, *const y = b.y, *const x0 = b.x0;
    double *const y0 = b.y0, *const dy = b.dy;
    const int nxy = b.nxy, nx0y0 = b.nx0y0, m = b.m;
    const bounds range = b.range;
    const bool knot_windows = b.knots;
    int guess = 1;
    for (int i = 0; i < nx0y0; ++i) {
        const double p = x0[i];
        // NaN passes: it compares false with both bounds.
        if (p > range.max || p < range.min) {
            outcome o;
            o.code = out_of_range;
            o.point = i + 1;
            o.x0 = p;
            o.range = range;
            return o;
        }
        const int j = hunt(x, nxy, p, guess);
        const int jw = knot_windows && j < nxy && p == x[j] ? j + 1 : j;
        // The window around the bracket, moved inside the table at its ends.
        int k = jw - (m - 1) / 2;
        if (k < 1) k = 1;
        if (k > nxy - m + 1) k = nxy - m + 1;
        const int columns = general ? b.columns : 1;
        for (int c = 0; c < columns; ++c) {
            const long long slot = (long long)c * nx0y0 + i;
            // Nothing goes to y0 on a refusal, nor an estimate.
            double e = std::numeric_limits<double>::quiet_NaN();
            step at;
            const double v = tableau(x + (k - 1), y + (long long)c * nxy + (k - 1), m, p, &e, &at);
            if (at.m != 0) {
                outcome o;
                o.code = duplicate_points;
                o.point = i + 1;
                o.window = k;
                o.at = at;
                return o;
            }
            y0[slot] = v;
            if (general && dy) dy[slot] = e;
        }
        guess = j;
    }
    return {};
}

}  // namespace

outcome interpolate(const batch& b) {
    return b.columns == 1 && !b.dy ? batch_loop<false>(b) : batch_loop<true>(b);
}

outcome nevtab(const double* x, const double* y, const double* x0, double* y0, int nxy, int nx0y0,
               int order, target t, bool limits) {
    outcome o;
    if (limits && (nxy > 100000 || nx0y0 > 750000)) {
        o.code = too_big;
        return o;
    }
    int m = 0;
    o.code = check_counts(nxy, nx0y0, order, &m);
    if (o.code != accepted) return o;
    return interpolate({x, y, x0, y0, nxy, nx0y0, m, range_of(t, x[0], x[nxy - 1])});
}

}  // namespace oracle
