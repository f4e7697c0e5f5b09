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

step neville(const double* xa, const double* ya, int n, double x, double* y, double* dy) {
    double c[10], d[10];
    // The path starts at the nearest point, the first of equals.
    int ns = 1;
    for (int i = 1; i <= n; ++i) {
        if (std::fabs(x - xa[i - 1]) < std::fabs(x - xa[ns - 1])) ns = i;
        c[i - 1] = ya[i - 1];
        d[i - 1] = ya[i - 1];
    }
    double v = ya[ns - 1];
    --ns;
    for (int m = 1; m < n; ++m) {
        for (int i = 1; i <= n - m; ++i) {
            const double ho = xa[i - 1] - x;
            const double hp = xa[i + m - 1] - x;
            // The zero test is of this difference, not of xa(i) - xa(i+m).
            const double den = ho - hp;
            if (den == 0) return {i, m};
            const double q = (c[i] - d[i - 1]) / den;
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
    *y = v;
    return {};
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

outcome interpolate(const batch& b) {
    const bool knot_windows = b.knots && (b.m == 1 || b.dy);
    int guess = 1;
    for (int i = 0; i < b.nx0y0; ++i) {
        const double p = b.x0[i];
        outcome o;
        // NaN passes: it compares false with both bounds.
        if (p > b.range.max || p < b.range.min) {
            o.code = out_of_range;
            o.point = i + 1;
            o.x0 = p;
            o.range = b.range;
            return o;
        }
        const int j = hunt(b.x, b.nxy, p, guess);
        const int jw = knot_windows && j < b.nxy && p == b.x[j] ? j + 1 : j;
        // The window around the bracket, moved inside the table at its ends.
        int k = jw - (b.m - 1) / 2;
        if (k < 1) k = 1;
        if (k > b.nxy - b.m + 1) k = b.nxy - b.m + 1;
        for (int c = 0; c < b.columns; ++c) {
            const double* yc = b.y + (long long)c * b.nxy;
            const long long slot = (long long)c * b.nx0y0 + i;
            double v = 0;
            double e = std::numeric_limits<double>::quiet_NaN();
            o.at = neville(b.x + (k - 1), yc + (k - 1), b.m, p, &v, &e);
            if (o.at.m != 0) {
                o.code = duplicate_points;
                o.point = i + 1;
                o.window = k;
                return o;
            }
            b.y0[slot] = v;
            if (b.dy) b.dy[slot] = e;
        }
        guess = j;
    }
    return {};
}

outcome nevtab(const double* x, const double* y, const double* x0, double* y0, int nxy,
               int nx0y0, int order, target t, bool limits) {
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
