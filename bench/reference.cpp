/*
 * Supplies the timings that nevtab_ is compared with. Some functions forward to the tests' oracle;
 * the others interpolate linearly by one shared formula and differ only in how they find the
 * bracket. These linear ones check nothing and need an ascending table of at least two knots.
 */
#include "reference.h"

#include <cstdlib>

#include "tests/oracle/oracle.h"

namespace reference {

int hunt(const double* xx, int n, double x, int jlo1) { return oracle::hunt(xx, n, x, jlo1); }

double polint(const double* xa, const double* ya, int n, double x, double* dy) {
    double y = 0;
    if (oracle::polint(xa, ya, n, x, &y, dy).code != oracle::accepted) std::abort();
    return y;
}

void nevtab(const double* x, const double* y, const double* x0, double* y0, int nxy,
            int nx0y0, int order) {
    if (oracle::nevtab(x, y, x0, y0, nxy, nx0y0, order, nevtabd::this_target).code !=
        oracle::accepted)
        std::abort();
}

namespace {

// The bracket of xi in an ascending table: x[lo] <= xi < x[lo + 1], cut to
// 0 <= lo <= nxy - 2.
int bisect(const double* x, int nxy, double xi) {
    int lo = 0, hi = nxy - 1;
    // Neither end knot is read, so points outside the table get an end bracket: with nxy = 5 and
    // xi past the end, lo goes 0, 2, 3.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (x[mid] <= xi)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

double line(const double* x, const double* y, int lo, double xi) {
    // t is not clamped: outside the table the end segment's line is extended.
    const double t = (xi - x[lo]) / (x[lo + 1] - x[lo]);
    return y[lo] + t * (y[lo + 1] - y[lo]);
}

}  // namespace

void lerp(const double* x, const double* y, const double* x0, double* y0, int nxy, int nx0y0) {
    for (int i = 0; i < nx0y0; ++i) y0[i] = line(x, y, bisect(x, nxy, x0[i]), x0[i]);
}

void walk(const double* x, const double* y, const double* x0, double* y0, int nxy, int nx0y0) {
    // Kept from point to point, so a sorted batch crosses the table only once.
    int lo = 0;
    for (int i = 0; i < nx0y0; ++i) {
        const double xi = x0[i];
        while (lo < nxy - 2 && x[lo + 1] <= xi) ++lo;
        while (lo > 0 && x[lo] > xi) --lo;
        y0[i] = line(x, y, lo, xi);
    }
}

void cached(const double* x, const double* y, const double* x0, double* y0, int nxy, int nx0y0) {
    int lo = 0;
    for (int i = 0; i < nx0y0; ++i) {
        const double xi = x0[i];
        // A point at or past the last knot fails this test even in the right bracket, and bisects
        // again.
        if (!(x[lo] <= xi && xi < x[lo + 1])) lo = bisect(x, nxy, xi);
        y0[i] = line(x, y, lo, xi);
    }
}

}  // namespace reference
