/*
 * Evaluates, for each point, the polynomial through the table knots around it. nevtab brackets the
 * point with hunt, places a window of knots over that interval and hands the window to polint; the
 * interval found seeds the next search, so nearby successive points cost few steps. lerp stands
 * apart and bisects the whole table for each point.
 */
#include "reference.h"

#include <cmath>
#include <cstdlib>

namespace reference {

// Returns a 1-based j with x between knots j and j + 1, where 0 or n can mean an end. Doubling
// steps from jlo1 find a bracket; a jlo1 outside 1..n brackets the whole table.
int hunt(const double* xx, int n, double x, int jlo1) {
    const bool ascnd = xx[n - 1] > xx[0];
    int jlo = jlo1, jhi, inc = 1;
    if (jlo <= 0 || jlo > n) {
        jlo = 0;
        jhi = n + 1;
    } else if ((x >= xx[jlo - 1]) == ascnd) {
        for (;;) {
            jhi = jlo + inc;
            if (jhi > n) {
                jhi = n + 1;
                break;
            }
            if ((x >= xx[jhi - 1]) != ascnd) break;
            jlo = jhi;
            inc += inc;
        }
    } else {
        jhi = jlo;
        for (;;) {
            jlo = jhi - inc;
            if (jlo < 1) {
                jlo = 0;
                break;
            }
            if ((x < xx[jlo - 1]) != ascnd) break;
            jhi = jlo;
            inc += inc;
        }
    }
    // jm lies strictly between jlo and jhi, so the end markers 0 and n + 1 are never used to read
    // xx.
    while (jhi - jlo != 1) {
        const int jm = (jhi + jlo) / 2;
        if ((x > xx[jm - 1]) == ascnd)
            jlo = jm;
        else
            jhi = jm;
    }
    return jlo;
}

// Neville's scheme from the nearest knot; n is at most 10, the size of c and d.
double polint(const double* xa, const double* ya, int n, double x, double* dy) {
    double c[10], d[10];
    int ns = 1;
    double dif = std::fabs(x - xa[0]);
    for (int i = 1; i <= n; ++i) {
        const double dift = std::fabs(x - xa[i - 1]);
        if (dift < dif) {
            ns = i;
            dif = dift;
        }
        c[i - 1] = ya[i - 1];
        d[i - 1] = ya[i - 1];
    }
    double y = ya[ns - 1];
    ns = ns - 1;
    for (int m = 1; m <= n - 1; ++m) {
        for (int i = 1; i <= n - m; ++i) {
            const double ho = xa[i - 1] - x;
            const double hp = xa[i + m - 1] - x;
            const double w = c[i] - d[i - 1];
            double den = ho - hp;
            // Zero here means two equal knots in the window.
            if (den == 0) std::abort();
            den = w / den;
            d[i - 1] = hp * den;
            c[i - 1] = ho * den;
        }
        if (2 * ns < n - m) {
            *dy = c[ns];
        } else {
            *dy = d[ns - 1];
            ns = ns - 1;
        }
        y = y + *dy;
    }
    return y;
}

void nevtab(const double* x, const double* y, const double* x0, double* y0, int nxy,
            int nx0y0, int order) {
    const int m = order + 1 <= 0 ? 1 : order + 1;
    const double hi = x[nxy - 1] > x[0] ? x[nxy - 1] : x[0];
    const double lo = x[0] > x[nxy - 1] ? x[nxy - 1] : x[0];
    int kk = 1;
    for (int i = 0; i < nx0y0; ++i) {
        if (x0[i] > hi || x0[i] < lo) std::abort();
        const int j = hunt(x, nxy, x0[i], kk);
        // For order 3, m is 4 and j = 10 gives k = 9, knots 9 to 12; near the ends the window
        // shifts inward, which needs nxy >= m.
        int k = j - (m - 1) / 2;
        if (k <= 0) k = 1;
        if (k > nxy - m + 1) k = nxy - m + 1;
        double dy;
        y0[i] = polint(x + k - 1, y + k - 1, m, x0[i], &dy);
        kk = j;
    }
}

void lerp(const double* x, const double* y, const double* x0, double* y0, int nxy, int nx0y0) {
    for (int i = 0; i < nx0y0; ++i) {
        const double xi = x0[i];
        // Needs ascending x and at least two knots; xi equal to the last knot ends in the last
        // interval with t = 1.
        int lo = 0, hi = nxy - 1;
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (x[mid] <= xi)
                lo = mid;
            else
                hi = mid;
        }
        const double t = (xi - x[lo]) / (x[hi] - x[lo]);
        y0[i] = y[lo] + t * (y[hi] - y[lo]);
    }
}

}  // namespace reference
