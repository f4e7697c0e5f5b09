// A plain implementation of the routines, for the tests alone: one point at a
// time, written from the routines' documented behaviour and apart from the
// library's own code. The unit tests and the fuzz targets hold the library to
// it, and the benchmark measures the plain work with it.
//
// Positions are 1-based as in include/nevtabd.h; arrays are read at i - 1.
#ifndef NEVTABD_TESTS_ORACLE_H
#define NEVTABD_TESTS_ORACLE_H

#include "export/platform.h"

namespace oracle {

using nevtabd::target;

// The codes the routines stop with.
enum code : int {
    accepted = 0,
    too_big = 91,
    short_table = 92,
    window_too_big = 93,
    negative_count = 94,
    too_many_points = 98,
    duplicate_points = 99,
    out_of_range = 991,
};

// The tableau's step whose difference of abscissas is zero; m == 0: none.
struct step {
    int i = 0;
    int m = 0;
};

struct bounds {
    double max = 0;
    double min = 0;
};

// A call's outcome; for a refusal, what its records name.
struct outcome {
    int code = accepted;
    int point = 0;   // 991 and 99 of a batch: the refused point
    int window = 0;  // 99 of a batch: the window's first table index
    step at;         // 99
    double x0 = 0;   // 991: the point
    bounds range;    // 991: the bounds it fell outside
};

// The range check's bounds from the table's ends. Linux takes x(nxy) for
// both when either end is NaN; Windows and macOS take max = x(nxy) when
// x(nxy) > x(1) or x(1) is NaN, else x(1), and min = x(nxy) when
// x(1) > x(nxy) or x(1) is NaN, else x(1).
bounds range_of(target t, double x1, double xn);

// huntf_: the bracket of x in xx(1..n), hunted from the guess jlo1.
int hunt(const double* xx, int n, double x, int jlo1);

// Neville's tableau through n points, 1 <= n <= 10: the value in *y and the
// correction of each column, as far as the tableau gets, in *dy (untouched
// for n == 1). On a zero difference nothing goes to *y and its step returns.
step neville(const double* xa, const double* ya, int n, double x, double* y, double* dy);

// polint_'s work: 98 beyond 10 points, ya(1) below one, else the tableau.
outcome polint(const double* xa, const double* ya, int n, double x, double* y, double* dy);

// nevtab_'s checks of the counts and the order, in its order; the window
// size in *m when they pass.
int check_counts(int nxy, int nx0y0, int order, int* m);

// The batch after the checks: window size m, the range check's bounds.
// With `columns`, y holds that many columns of nxy ordinates and y0 (and dy)
// as many of nx0y0 results, one after the other; every column shares the
// brackets and windows. dy, when given, receives each value's last
// correction (NaN for m == 1, which makes none). With `knots`, a point equal
// to the knot x(j+1) above its bracket j takes the window of bracket j + 1.
// The next point's hunt still starts from j.
struct batch {
    const double* x;
    const double* y;
    const double* x0;
    double* y0;
    int nxy;
    int nx0y0;
    int m;
    bounds range;
    double* dy = nullptr;
    int columns = 1;
    bool knots = false;
};

// Fills y0 (and dy) up to the first refused point, and returns the refusal.
outcome interpolate(const batch& b);

// A whole call of nevtab_ (with `limits`, of nevtabd_) under target t's rules.
outcome nevtab(const double* x, const double* y, const double* x0, double* y0, int nxy, int nx0y0,
               int order, target t, bool limits = false);

}  // namespace oracle

#endif
