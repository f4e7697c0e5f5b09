/*
 * The engine's public entry (nevtabd_engine.h) as a C host calls it,
 * through the shared status library. The answers are held to the header's
 * contract alone: a point's window found by a plain scan and its value and
 * correction by polint_status_, the rules beyond the table as the header's
 * table gives them, derivatives against a cubic known exactly.
 *
 *   engine_tests [GROUP...]   runs the groups named, or every group
 *
 * Exits 1 on any failed check.
 */
#if !defined(_WIN32)
#define _DEFAULT_SOURCE /* mmap's MAP_ flags under a strict -std */
#endif

#include "nevtabd_engine.h"
#include "nevtabd_status.h"

#include <math.h>
#include <pthread.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if !defined(_WIN32)
#include <sys/mman.h>
#endif

static long checks, failures;

static void check_(int ok, const char *file, int line, const char *format, ...) {
    va_list args;
    ++checks;
    if (ok) return;
    ++failures;
    printf("%s:%d: FAILED: ", file, line);
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    printf("\n");
}

#define CHECK(ok, ...) check_((ok) != 0, __FILE__, __LINE__, __VA_ARGS__)

static int same(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

/* Not isnan: mingw-w64's macro converts to float under -Wconversion. */
static int is_nan(double v) { return v != v; }

static int same_n(const double *a, const double *b, ptrdiff_t n) {
    return n == 0 || memcmp(a, b, (size_t)n * sizeof *a) == 0;
}

static double from_bits(uint64_t b) {
    double v;
    memcpy(&v, &b, sizeof v);
    return v;
}

static void fill(double *a, ptrdiff_t n, double v) {
    ptrdiff_t i;
    for (i = 0; i < n; ++i) a[i] = v;
}

/* What no result is: a slot still holding it was not written. */
#define UNWRITTEN (-123456.75)

static int unwritten(const double *a, ptrdiff_t n) {
    ptrdiff_t i;
    for (i = 0; i < n; ++i)
        if (!same(a[i], UNWRITTEN)) return 0;
    return 1;
}

/* A small deterministic generator, the same on every platform. */
static uint64_t state = 88172645463325252u;

static double uniform(double lo, double hi) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return lo + (hi - lo) * ((double)(state >> 11) / 9007199254740992.0);
}

static ptrdiff_t below(ptrdiff_t n) { return (ptrdiff_t)uniform(0, (double)n); }

/* ------------------------------------------------------------------------
 * The contract's answer for one point, computed apart from the engine.
 */

static int ascending(const double *x, ptrdiff_t n) { return x[n - 1] > x[0]; }

/* The first knot of the window of `order` + 1 knots for v: the bracket is
 * the last knot at or before v in the table's direction (a knot's own for a
 * point on it), the window starts order / 2 knots before it and stays
 * inside the table; beyond an end it is the end window. */
static ptrdiff_t window_start(const double *x, ptrdiff_t n, int order, double v) {
    const int up = ascending(x, n);
    ptrdiff_t i, j = 0, k;
    for (i = 0; i < n; ++i)
        if (up ? x[i] <= v : x[i] >= v) j = i;
    k = j - order / 2;
    if (k > n - order - 1) k = n - order - 1;
    return k < 0 ? 0 : k;
}

/* The value and the last correction of v's window (deriv 0), by
 * polint_status_; with one knot the estimate is `missing`. */
static void window_answer(const double *x, const double *y, ptrdiff_t n, int order, double v,
                          double missing, double *value, double *estimate) {
    const ptrdiff_t k = window_start(x, n, order, v);
    const int m = order + 1;
    *estimate = missing;
    if (polint_status_(x + k, y + k, &m, &v, value, estimate) != 0) *value = UNWRITTEN;
}

/* Point v of column c, deriv 0, as the header's table of rules states it. */
static void expected_at(const nevtabd_table *t, ptrdiff_t c, const nevtabd_options *o, double v,
                        double *value, double *estimate) {
    const double *x = t->x, *y = t->y + c * t->ldy;
    const ptrdiff_t n = t->n;
    const int up = ascending(x, n);
    const double lo = up ? x[0] : x[n - 1], hi = up ? x[n - 1] : x[0];
    int side;
    *value = *estimate = o->missing;
    if (is_nan(v)) return;
    if (v >= lo && v <= hi) {
        window_answer(x, y, n, o->order, v, o->missing, value, estimate);
        return;
    }
    side = v < lo ? 0 : 1;
    switch (o->outside[side]) {
        case NEVTABD_NEAREST: *value = y[(side == 0) == up ? 0 : n - 1]; break;
        case NEVTABD_CONSTANT: *value = o->constant[side]; break;
        case NEVTABD_EXTRAPOLATE:
            window_answer(x, y, n, o->order, v, o->missing, value, estimate);
            break;
        default: break;
    }
}

/* The first point refused by its side's rule, or -1. */
static ptrdiff_t first_refused(const nevtabd_table *t, const nevtabd_options *o, const double *x0,
                               ptrdiff_t n0) {
    const int up = ascending(t->x, t->n);
    const double lo = up ? t->x[0] : t->x[t->n - 1], hi = up ? t->x[t->n - 1] : t->x[0];
    ptrdiff_t p;
    for (p = 0; p < n0; ++p)
        if ((x0[p] < lo && o->outside[0] == NEVTABD_REFUSE) ||
            (x0[p] > hi && o->outside[1] == NEVTABD_REFUSE))
            return p;
    return -1;
}

static nevtabd_options options_of(int order, int deriv, int below_rule, int above_rule) {
    nevtabd_options o;
    nevtabd_options_init(&o);
    o.order = order;
    o.deriv = deriv;
    o.outside[0] = below_rule;
    o.outside[1] = above_rule;
    o.constant[0] = -1.25;
    o.constant[1] = 42.5;
    o.missing = -999.5;
    return o;
}

static const char *rule_name(int rule) {
    static const char *const names[] = {"refuse", "nan", "nearest", "extrapolate", "constant"};
    return rule >= 0 && rule <= 4 ? names[rule] : "?";
}

/* ------------------------------------------------------------------------
 * Every pair of rules, on both sides of ascending and descending tables,
 * with and without estimates: each point as the contract gives it, or the
 * first refused point's 991 with nothing written.
 */
static void test_rules(void) {
    enum { n = 6, columns = 2, ldy = n + 1, n0 = 9, ldy0 = n0 + 2 };
    static const double up[n] = {1, 2, 3.5, 4, 5, 6.5};
    static const double points[n0] = {2.75, 0.25, 4, 9, 0, -3, 6.5, 1, 5.25};
    double x[n], y[columns * ldy], x0[n0], y0[columns * ldy0], dy0[columns * ldy0];
    int dir, k, below_rule, above_rule, with_dy;
    static const int orders[] = {0, 2, 3};
    memcpy(x0, points, sizeof x0);
    x0[4] = NAN;
    for (dir = 0; dir < 2; ++dir) {
        ptrdiff_t i, c;
        nevtabd_table t;
        for (i = 0; i < n; ++i) x[i] = dir == 0 ? up[i] : up[n - 1 - i];
        fill(y, columns * ldy, NAN);
        for (c = 0; c < columns; ++c)
            for (i = 0; i < n; ++i)
                y[c * ldy + i] = ((double)c + 1) * x[i] * x[i] - 3 * x[i] + (double)c;
        t.x = x;
        t.y = y;
        t.n = n;
        t.columns = columns;
        t.ldy = ldy;
        for (k = 0; k < 3; ++k)
            for (below_rule = 0; below_rule <= 4; ++below_rule)
                for (above_rule = 0; above_rule <= 4; ++above_rule)
                    for (with_dy = 0; with_dy < 2; ++with_dy) {
                        const nevtabd_options o = options_of(orders[k], 0, below_rule, above_rule);
                        const ptrdiff_t refused = first_refused(&t, &o, x0, n0);
                        nevtabd_refusal why;
                        int code, p;
                        char what[96];
                        snprintf(what, sizeof what, "%s table, order %d, %s below, %s above%s",
                                 dir ? "descending" : "ascending", o.order, rule_name(below_rule),
                                 rule_name(above_rule), with_dy ? ", estimates" : "");
                        fill(y0, columns * ldy0, UNWRITTEN);
                        fill(dy0, columns * ldy0, UNWRITTEN);
                        code = nevtabd_interpolate(&t, x0, n0, &o, y0, with_dy ? dy0 : NULL, ldy0,
                                                   &why);
                        if (refused >= 0) {
                            CHECK(code == NEVTABD_OUT_OF_RANGE && why.code == code &&
                                      why.point == refused && same(why.x0, x0[refused]) &&
                                      why.bounds[0] == 1 && why.bounds[1] == 6.5 && why.n == n &&
                                      why.order == o.order && why.knot[0] == -1,
                                  "%s: code %d point %ld, expected 991 at %ld", what, code,
                                  (long)why.point, (long)refused);
                            CHECK(unwritten(y0, columns * ldy0) && unwritten(dy0, columns * ldy0),
                                  "%s: written before the refusal", what);
                            continue;
                        }
                        CHECK(code == 0 && why.code == 0 && why.point == -1, "%s: code %d", what,
                              code);
                        for (c = 0; c < columns; ++c)
                            for (p = 0; p < n0; ++p) {
                                double value, estimate;
                                const ptrdiff_t at = c * ldy0 + p;
                                expected_at(&t, c, &o, x0[p], &value, &estimate);
                                CHECK(same(y0[at], value), "%s: column %ld x0 %g: %.17g, not %.17g",
                                      what, (long)c, x0[p], y0[at], value);
                                CHECK(!with_dy || same(dy0[at], estimate),
                                      "%s: column %ld x0 %g: estimate %.17g, not %.17g", what,
                                      (long)c, x0[p], dy0[at], estimate);
                            }
                        for (c = 0; c < columns; ++c)
                            CHECK(unwritten(y0 + c * ldy0 + n0, ldy0 - n0) &&
                                      unwritten(dy0 + c * ldy0 + n0, ldy0 - n0) &&
                                      (with_dy || unwritten(dy0, columns * ldy0)),
                                  "%s: written beyond the results", what);
                    }
    }
}

/* ------------------------------------------------------------------------
 * Derivatives of a cubic at order 3 (exact but for rounding), inside the
 * table, at its knots and extrapolated, on both directions; 0 beyond the
 * order; the rules without a polynomial give 0 or missing. The estimates of
 * a quadratic at order 3, whose last correction vanishes, vanish too.
 */
static double cubic(double v, int k) {
    switch (k) {
        case 0: return ((2 * v - 3) * v + 1) * v - 5;
        case 1: return (6 * v - 6) * v + 1;
        case 2: return 12 * v - 6;
        case 3: return 12;
        default: return 0;
    }
}

static double quadratic(double v, int k) {
    switch (k) {
        case 0: return (v - 3) * v + 2;
        case 1: return 2 * v - 3;
        case 2: return 2;
        default: return 0;
    }
}

static int near(double got, double want, double scale) {
    return fabs(got - want) <= 1e-12 * (scale + fabs(want));
}

static void test_derivatives(void) {
    enum { n = 7, n0 = 10 };
    static const double up[n] = {-2, -0.5, 0, 1, 2.5, 4, 5.5};
    static const double x0[n0] = {-3, -2, -1.25, 0, 0.3, 1, 2.5, 3.7, 5.5, 7.25};
    double x[n], yc[n], yq[n], y0[n0], dy0[n0];
    int dir, deriv, order, p;
    ptrdiff_t i;
    for (dir = 0; dir < 2; ++dir) {
        nevtabd_table t;
        for (i = 0; i < n; ++i) {
            x[i] = dir == 0 ? up[i] : up[n - 1 - i];
            yc[i] = cubic(x[i], 0);
            yq[i] = quadratic(x[i], 0);
        }
        t.x = x;
        t.n = n;
        t.columns = 1;
        t.ldy = n;
        for (deriv = 0; deriv <= 9; ++deriv) {
            const nevtabd_options o =
                options_of(3, deriv, NEVTABD_EXTRAPOLATE, NEVTABD_EXTRAPOLATE);
            t.y = yc;
            CHECK(nevtabd_interpolate(&t, x0, n0, &o, y0, dy0, n0, NULL) == 0, "cubic, deriv %d",
                  deriv);
            for (p = 0; p < n0; ++p) {
                CHECK(deriv > 3 ? y0[p] == 0 && dy0[p] == 0 : near(y0[p], cubic(x0[p], deriv), 400),
                      "%s cubic, deriv %d at %g: %.17g, not %.17g",
                      dir ? "descending" : "ascending", deriv, x0[p], y0[p], cubic(x0[p], deriv));
            }
            t.y = yq;
            CHECK(nevtabd_interpolate(&t, x0, n0, &o, y0, dy0, n0, NULL) == 0,
                  "quadratic, deriv %d", deriv);
            for (p = 0; p < n0; ++p)
                CHECK(near(y0[p], quadratic(x0[p], deriv), 60) && near(dy0[p], 0, 60),
                      "quadratic, deriv %d at %g: %.17g (estimate %.17g), not %.17g", deriv, x0[p],
                      y0[p], dy0[p], quadratic(x0[p], deriv));
        }
    }
    /* Beyond the order both are 0, but order 0 has no correction at all. */
    for (order = 0; order <= 3; ++order)
        for (deriv = order + 1; deriv <= 9; ++deriv) {
            const nevtabd_options o =
                options_of(order, deriv, NEVTABD_EXTRAPOLATE, NEVTABD_EXTRAPOLATE);
            nevtabd_table t;
            t.x = up;
            t.y = yc;
            t.n = n;
            t.columns = 1;
            t.ldy = n;
            for (i = 0; i < n; ++i) yc[i] = cubic(up[i], 0);
            CHECK(nevtabd_interpolate(&t, x0, n0, &o, y0, dy0, n0, NULL) == 0, "order %d deriv %d",
                  order, deriv);
            for (p = 0; p < n0; ++p)
                CHECK(y0[p] == 0 && (order == 0 ? same(dy0[p], o.missing) : dy0[p] == 0),
                      "order %d deriv %d at %g: %.17g, estimate %.17g", order, deriv, x0[p], y0[p],
                      dy0[p]);
        }
    /* nearest and constant are flat: their derivatives are 0, with no
     * estimate; a NaN point and the nan rule give missing. */
    {
        static const double out[4] = {-3, 7.25, 0, -2.5};
        double pts[4];
        nevtabd_table t;
        int rules;
        memcpy(pts, out, sizeof pts);
        pts[2] = NAN;
        t.x = up;
        t.y = yc;
        t.n = n;
        t.columns = 1;
        t.ldy = n;
        for (rules = 0; rules < 2; ++rules) {
            const nevtabd_options o = rules == 0
                                          ? options_of(3, 2, NEVTABD_NEAREST, NEVTABD_CONSTANT)
                                          : options_of(3, 2, NEVTABD_CONSTANT, NEVTABD_NAN);
            CHECK(nevtabd_interpolate(&t, pts, 4, &o, y0, dy0, 4, NULL) == 0, "flat rules");
            CHECK(y0[0] == 0 && same(dy0[0], o.missing) && y0[3] == 0 && same(dy0[3], o.missing) &&
                      same(y0[2], o.missing) && same(dy0[2], o.missing),
                  "flat rules %d below: %g %g, NaN point %g %g", rules, y0[0], dy0[0], y0[2],
                  dy0[2]);
            CHECK(rules == 0 ? y0[1] == 0 && same(dy0[1], o.missing)
                             : same(y0[1], o.missing) && same(dy0[1], o.missing),
                  "flat rules %d above: %g %g", rules, y0[1], dy0[1]);
        }
    }
}

/* ------------------------------------------------------------------------
 * Columns: y with a leading dimension beyond the table (the gap NaN, which
 * would show if read) and y0, dy0 beyond the batch (the gap never
 * written); each column as that column alone gives it. No columns: nothing
 * written, no output needed. One column: ldy and ldy0 are not read.
 */
static void test_columns(void) {
    enum { n = 9, columns = 3, ldy = n + 4, n0 = 40, ldy0 = n0 + 3 };
    double x[n], y[columns * ldy], x0[n0], y0[columns * ldy0], dy0[columns * ldy0];
    double alone[n0], alone_dy[n0];
    nevtabd_table t;
    nevtabd_options o = options_of(4, 0, NEVTABD_EXTRAPOLATE, NEVTABD_NEAREST);
    ptrdiff_t i, c;
    int deriv;
    for (i = 0; i < n; ++i) x[i] = (double)i * 1.5 - 2;
    fill(y, columns * ldy, NAN);
    for (c = 0; c < columns; ++c)
        for (i = 0; i < n; ++i) y[c * ldy + i] = sin((double)(i + 3 * c)) * 10;
    for (i = 0; i < n0; ++i) x0[i] = uniform(-4, 12);
    x0[5] = NAN;
    x0[6] = x[3];
    t.x = x;
    t.y = y;
    t.n = n;
    t.columns = columns;
    t.ldy = ldy;
    for (deriv = 0; deriv <= 2; deriv += 2) {
        o.deriv = deriv;
        fill(y0, columns * ldy0, UNWRITTEN);
        fill(dy0, columns * ldy0, UNWRITTEN);
        CHECK(nevtabd_interpolate(&t, x0, n0, &o, y0, dy0, ldy0, NULL) == 0, "columns");
        for (c = 0; c < columns; ++c) {
            nevtabd_table one = t;
            one.y = y + c * ldy;
            one.columns = 1;
            one.ldy = 0;
            CHECK(nevtabd_interpolate(&one, x0, n0, &o, alone, alone_dy, 0, NULL) == 0,
                  "column %ld alone", (long)c);
            CHECK(same_n(y0 + c * ldy0, alone, n0) && same_n(dy0 + c * ldy0, alone_dy, n0),
                  "deriv %d: column %ld differs from the column alone", deriv, (long)c);
            CHECK(unwritten(y0 + c * ldy0 + n0, ldy0 - n0) &&
                      unwritten(dy0 + c * ldy0 + n0, ldy0 - n0),
                  "column %ld: written between the columns", (long)c);
        }
    }
    t.columns = 0;
    t.y = NULL;
    CHECK(nevtabd_interpolate(&t, x0, n0, &o, NULL, NULL, 0, NULL) == 0, "no columns");
    fill(y0, n0, UNWRITTEN);
    t.y = y;
    CHECK(nevtabd_interpolate(&t, x0, n0, &o, y0, dy0, ldy0, NULL) == 0 && unwritten(y0, n0),
          "no columns: written");
}

/* ------------------------------------------------------------------------
 * missing, with a payload (R's NA) to be kept bit for bit: a NaN point's
 * value in every column, the nan rule's, the estimates the rules without
 * a polynomial give and every estimate of order 0, inside or not. The
 * default is a NaN.
 */
static void test_missing(void) {
    enum { n = 5, n0 = 6 };
    static const double x[n] = {1, 2, 3, 4, 5}, y[2 * n] = {1, 4, 9, 16, 25, 2, 3, 5, 7, 11};
    double x0[n0] = {0, 2.5, 0, 7, -1, 3};
    double y0[2 * n0], dy0[2 * n0];
    const double na = from_bits(0x7FF00000000007A2u);
    nevtabd_table t;
    nevtabd_options o;
    int order, rules;
    ptrdiff_t c;
    x0[2] = NAN;
    t.x = x;
    t.y = y;
    t.n = n;
    t.columns = 2;
    t.ldy = n;
    for (order = 0; order <= 1; ++order)
        for (rules = 0; rules < 3; ++rules) {
            static const int below_rules[3] = {NEVTABD_NAN, NEVTABD_NEAREST, NEVTABD_EXTRAPOLATE};
            static const int above_rules[3] = {NEVTABD_CONSTANT, NEVTABD_NAN, NEVTABD_EXTRAPOLATE};
            o = options_of(order, 0, below_rules[rules], above_rules[rules]);
            o.missing = na;
            CHECK(nevtabd_interpolate(&t, x0, n0, &o, y0, dy0, n0, NULL) == 0, "missing");
            for (c = 0; c < 2; ++c) {
                double value, estimate;
                int p;
                for (p = 0; p < n0; ++p) {
                    expected_at(&t, c, &o, x0[p], &value, &estimate);
                    CHECK(same(y0[c * n0 + p], value) && same(dy0[c * n0 + p], estimate),
                          "order %d, rules %d, column %ld, x0 %g: %.17g %.17g", order, rules,
                          (long)c, x0[p], y0[c * n0 + p], dy0[c * n0 + p]);
                }
                CHECK(same(y0[c * n0 + 2], na) && same(dy0[c * n0 + 2], na),
                      "order %d: the NaN point does not give missing's bits", order);
                CHECK(order > 0 || (same(dy0[c * n0 + 1], na) && same(dy0[c * n0 + 5], na)),
                      "order 0: an estimate inside is not missing");
            }
        }
    nevtabd_options_init(&o);
    o.outside[0] = o.outside[1] = NEVTABD_NAN;
    CHECK(nevtabd_interpolate(&t, x0, n0, &o, y0, dy0, n0, NULL) == 0 && is_nan(y0[0]) &&
              is_nan(y0[2]) && is_nan(dy0[0]) && is_nan(dy0[2]) && y0[1] == 6.5,
          "the default missing is NaN");
}

/* ------------------------------------------------------------------------
 * Options: the defaults of nevtabd_options_init and of a null options, and
 * an older caller's smaller struct, whose fields beyond its size are never
 * read (here each holds a value that would be refused or would show).
 */
static void test_options(void) {
    enum { n = 5 };
    static const double x[n] = {1, 2, 3, 4, 5}, y[n] = {1, 4, 9, 16, 25};
    double x0[3] = {2.5, 0, 3.5}, y0[3], dy0[3];
    nevtabd_table t;
    nevtabd_options o;
    nevtabd_refusal why;
    int k;
    t.x = x;
    t.y = y;
    t.n = n;
    t.columns = 1;
    t.ldy = n;

    memset(&o, 0x5A, sizeof o);
    nevtabd_options_init(&o);
    CHECK(o.size == sizeof o && o.order == 1 && o.deriv == 0 && o.outside[0] == NEVTABD_REFUSE &&
              o.outside[1] == NEVTABD_REFUSE && is_nan(o.constant[0]) && is_nan(o.constant[1]) &&
              is_nan(o.missing) && o.index == NULL,
          "nevtabd_options_init: size %lu order %d deriv %d", (unsigned long)o.size, o.order,
          o.deriv);

    /* The first release's entry writes only its fields, and their size; a
     * size short of them, nothing. */
    {
        unsigned char bytes[sizeof o];
        memset(&o, 0x5A, sizeof o);
        (nevtabd_options_init)(&o);
        memcpy(bytes, &o, sizeof o);
        for (k = (int)offsetof(nevtabd_options, index); k < (int)sizeof o && bytes[k] == 0x5A; ++k)
            continue;
        CHECK(o.size == offsetof(nevtabd_options, index) && o.order == 1 && is_nan(o.missing) &&
                  k == (int)sizeof o,
              "the first nevtabd_options_init: size %lu, wrote byte %d", (unsigned long)o.size, k);
        memset(&o, 0x5A, sizeof o);
        nevtabd_options_init_sized(&o, offsetof(nevtabd_options, index) - 1);
        memcpy(bytes, &o, sizeof o);
        for (k = 0; k < (int)sizeof o && bytes[k] == 0x5A; ++k) continue;
        CHECK(k == (int)sizeof o, "nevtabd_options_init_sized, too small: wrote byte %d", k);
    }

    /* A null options: order 1, values, refused beyond the table. */
    x0[1] = 3;
    CHECK(nevtabd_interpolate(&t, x0, 3, NULL, y0, dy0, 3, NULL) == 0 && y0[0] == 6.5 &&
              y0[1] == 9 && y0[2] == 12.5 && dy0[0] == 2.5,
          "null options: %g %g %g, estimate %g", y0[0], y0[1], y0[2], dy0[0]);
    x0[1] = 0;
    CHECK(nevtabd_interpolate(&t, x0, 3, NULL, y0, NULL, 3, &why) == NEVTABD_OUT_OF_RANGE &&
              why.point == 1 && why.order == 1,
          "null options refuse beyond the table");

    /* Sizes of older callers: a field is read only when the size covers it
     * all. Beyond the size deriv and the rules hold what would be refused,
     * constant and missing what would show, and index a pointer to
     * nothing. */
    x0[2] = NAN;
    for (k = 0; k < 7; ++k) {
        static const struct {
            size_t size;
            int code;          /* x0[1] is beyond the table */
            int constant_read; /* else the default NaN for x0[1] */
            int missing_read;  /* else the default NaN for x0[2] */
        } cases[7] = {
            {offsetof(nevtabd_options, order) + sizeof(int), NEVTABD_OUT_OF_RANGE, 0, 0},
            {offsetof(nevtabd_options, outside), NEVTABD_OUT_OF_RANGE, 0, 0},
            {offsetof(nevtabd_options, outside) + sizeof(int), NEVTABD_OUT_OF_RANGE, 0, 0},
            {offsetof(nevtabd_options, constant), 0, 0, 0},
            {offsetof(nevtabd_options, missing), 0, 1, 0},
            {offsetof(nevtabd_options, index), 0, 1, 1},
            {sizeof(nevtabd_options), 0, 1, 1},
        };
        int code;
        memset(&o, 0x5A, sizeof o);
        o.size = cases[k].size;
        if (o.size == sizeof o) o.index = NULL;
        o.order = 2;
        o.deriv = k == 0 ? 99 : 0;
        o.outside[0] = o.outside[1] = k < 3 ? 77 : NEVTABD_CONSTANT;
        o.constant[0] = o.constant[1] = 11;
        o.missing = -7;
        fill(y0, 3, UNWRITTEN);
        code = nevtabd_interpolate(&t, x0, 3, &o, y0, NULL, 3, &why);
        CHECK(code == cases[k].code, "options of size %lu: code %d, expected %d",
              (unsigned long)o.size, code, cases[k].code);
        if (code != 0) {
            CHECK(why.point == 1 && why.order == 2 && unwritten(y0, 3),
                  "options of size %lu: refused point %ld", (unsigned long)o.size, (long)why.point);
            continue;
        }
        CHECK(y0[0] == 6.25 && (cases[k].constant_read ? y0[1] == 11 : is_nan(y0[1])) &&
                  (cases[k].missing_read ? y0[2] == -7 : is_nan(y0[2])),
              "options of size %lu: %g %g %g", (unsigned long)o.size, y0[0], y0[1], y0[2]);
    }
    /* Too small to hold the order. */
    for (k = 0; k < 2; ++k) {
        nevtabd_options_init(&o);
        o.size = k == 0 ? 0 : offsetof(nevtabd_options, order) + sizeof o.order - 1;
        fill(y0, 3, UNWRITTEN);
        CHECK(nevtabd_interpolate(&t, x0, 3, &o, y0, NULL, 3, &why) == NEVTABD_BAD_ARGUMENT &&
                  why.code == NEVTABD_BAD_ARGUMENT && unwritten(y0, 3),
              "options of size %lu accepted", (unsigned long)o.size);
    }
}

/* ------------------------------------------------------------------------
 * Refusals: each argument the engine cannot take (95) and what it takes
 * though it looks odd, then 92 and 93, in the header's order; 991 and 99
 * with what their refusal names; and every message, cut short or not.
 */
static nevtabd_refusal refusal_of(const nevtabd_table *t, const double *x0, ptrdiff_t n0,
                                  const nevtabd_options *o, double *y0, double *dy0, ptrdiff_t ldy0,
                                  int *code) {
    nevtabd_refusal why;
    memset(&why, 0x5A, sizeof why);
    *code = nevtabd_interpolate(t, x0, n0, o, y0, dy0, ldy0, &why);
    return why;
}

static void test_argument_refusals(void) {
    enum { n = 5, columns = 2 };
    static const double x[n] = {1, 2, 3, 4, 5};
    static const double y[columns * n] = {1, 4, 9, 16, 25, 1, 8, 27, 64, 125};
    static const double x0[3] = {1.5, 2.5, 4.5};
    double y0[columns * 3], dy0[columns * 3];
    int k;
    for (k = 0;; ++k) {
        nevtabd_table t;
        nevtabd_options o = options_of(2, 0, NEVTABD_EXTRAPOLATE, NEVTABD_EXTRAPOLATE);
        const nevtabd_table *tp = &t;
        const nevtabd_options *op = &o;
        const double *points = x0;
        ptrdiff_t n0 = 3, ldy0 = 3;
        double *out = y0, *est = dy0;
        int want = NEVTABD_BAD_ARGUMENT, code;
        const char *what;
        nevtabd_refusal why;
        t.x = x;
        t.y = y;
        t.n = n;
        t.columns = columns;
        t.ldy = n;
        /* clang-format off */
        switch (k) {
            case 0: what = "a null table"; tp = NULL; break;
            case 1: what = "a null x"; t.x = NULL; break;
            case 2: what = "a null y"; t.y = NULL; break;
            case 3: what = "a null x0"; points = NULL; break;
            case 4: what = "a null y0"; out = NULL; break;
            case 5: what = "n < 0"; t.n = -1; break;
            case 6: what = "n0 < 0"; n0 = -1; break;
            case 7: what = "columns < 0"; t.columns = -1; break;
            case 8: what = "ldy < n"; t.ldy = n - 1; break;
            case 9: what = "ldy0 < n0"; ldy0 = 2; break;
            case 10: what = "deriv -1"; o.deriv = -1; break;
            case 11: what = "deriv 10"; o.deriv = 10; break;
            case 12: what = "rule -1 below"; o.outside[0] = -1; break;
            case 13: what = "rule 5 above"; o.outside[1] = 5; break;
            case 14:
                what = "n beyond 2^31 - 1";
#if PTRDIFF_MAX > 2147483647
                t.n = (ptrdiff_t)2147483647 + 1;
#else
                continue;
#endif
                break;
            /* 95 comes before the other codes. */
            case 15: what = "deriv 10 before n < 2"; o.deriv = 10; t.n = 1; break;
            case 16: what = "a bad rule before order 10"; o.outside[1] = 9; o.order = 10; break;
            /* Accepted. */
            case 17: what = "no points, x0 null"; want = 0; points = NULL; n0 = 0; break;
            case 18: what = "no columns, y, y0 null"; want = 0; t.columns = 0; t.y = NULL;
                     out = est = NULL; break;
            case 19: what = "one column, ldy, ldy0 0"; want = 0; t.columns = 1; t.ldy = ldy0 = 0;
                     break;
            case 20: what = "no estimates"; want = 0; est = NULL; break;
            case 21: what = "no points, a large ldy0"; want = 0; n0 = 0; ldy0 = 1000; break;
            case 22: what = "order 4 of 5 knots"; want = 0; o.order = 4; break;
            /* 92, then 93. */
            case 23: what = "n 1"; want = NEVTABD_SHORT_TABLE; t.n = 1; break;
            case 24: what = "n 0"; want = NEVTABD_SHORT_TABLE; t.n = 0; t.x = t.y = NULL; break;
            case 25: what = "n 1 before order 10"; want = NEVTABD_SHORT_TABLE; t.n = 1;
                     o.order = 10; break;
            case 26: what = "order 10"; want = NEVTABD_WINDOW_TOO_BIG; o.order = 10; break;
            case 27: what = "order -1"; want = NEVTABD_WINDOW_TOO_BIG; o.order = -1; break;
            case 28: what = "order 5 of 5 knots"; want = NEVTABD_WINDOW_TOO_BIG; o.order = 5; break;
            default: what = NULL; break;
        }
        /* clang-format on */
        if (!what) break;
        fill(y0, columns * 3, UNWRITTEN);
        fill(dy0, columns * 3, UNWRITTEN);
        why = refusal_of(tp, points, n0, op, out, est, ldy0, &code);
        CHECK(code == want && why.code == want, "%s: code %d (refusal %d), expected %d", what, code,
              why.code, want);
        if (want == 0) continue;
        CHECK(why.point == -1 && why.knot[0] == -1 && why.knot[1] == -1,
              "%s: names point %ld, knots %ld %ld", what, (long)why.point, (long)why.knot[0],
              (long)why.knot[1]);
        CHECK(tp == NULL || (why.n == t.n && why.order == o.order), "%s: n %ld order %d", what,
              (long)why.n, why.order);
        CHECK(unwritten(y0, columns * 3) && unwritten(dy0, columns * 3), "%s: written", what);
    }
    CHECK(nevtabd_interpolate(NULL, x0, 3, NULL, y0, NULL, 3, NULL) == NEVTABD_BAD_ARGUMENT,
          "a null refusal is not needed");
}

/* Two tables whose knots the tableau cannot tell apart from a point: 1 and
 * 1 + 2^-52 differ by less than the spacing of doubles near -5e19 - 1, and
 * 0 and 1 by less than that near 1e20. */
static const double close_x[4] = {-1e20, 1, 1.0000000000000002, 2};
static const double far_x[4] = {0, 1, 2, 3};

static void test_point_refusals(void) {
    static const double y[8] = {1, 2, 3, 4, 1, 2, 3, 4};
    double y0[8], dy0[8];
    nevtabd_table t;
    const nevtabd_options o = options_of(3, 0, NEVTABD_REFUSE, NEVTABD_EXTRAPOLATE);
    nevtabd_refusal why;
    int code;
    t.x = close_x;
    t.y = y;
    t.n = 4;
    t.columns = 2;
    t.ldy = 4;
    {
        /* 99 at the second point: nothing written from it on. */
        static const double x0[4] = {1.5, -5e19, 0.5, -5e19};
        fill(y0, 8, UNWRITTEN);
        fill(dy0, 8, UNWRITTEN);
        why = refusal_of(&t, x0, 4, &o, y0, dy0, 4, &code);
        CHECK(code == NEVTABD_DUPLICATE_POINTS && why.point == 1 && why.x0 == -5e19 &&
                  why.knot[0] == 1 && why.knot[1] == 2 && why.knot_x[0] == 1 &&
                  why.knot_x[1] == close_x[2] && why.bounds[0] == -1e20 && why.bounds[1] == 2 &&
                  why.n == 4 && why.order == 3,
              "99 inside: code %d point %ld knots %ld %ld", code, (long)why.point,
              (long)why.knot[0], (long)why.knot[1]);
        CHECK(unwritten(y0 + 1, 3) && unwritten(y0 + 5, 3) && unwritten(dy0 + 1, 3) &&
                  unwritten(dy0 + 5, 3),
              "99: written from the refused point on");
    }
    {
        /* 991 comes first, whatever the point order: nothing is written. */
        static const double x0[3] = {-5e19, 1.5, -2e20};
        fill(y0, 8, UNWRITTEN);
        why = refusal_of(&t, x0, 3, &o, y0, NULL, 3, &code);
        CHECK(code == NEVTABD_OUT_OF_RANGE && why.point == 2 && why.x0 == -2e20 &&
                  why.bounds[0] == -1e20 && why.bounds[1] == 2 && why.knot[0] == -1 &&
                  unwritten(y0, 8),
              "991 before 99: code %d point %ld", code, (long)why.point);
    }
    {
        /* 99 in extrapolation, at the first point. */
        static const double x0[2] = {1e20, 1.5};
        t.x = far_x;
        fill(y0, 8, UNWRITTEN);
        why = refusal_of(&t, x0, 2, &o, y0, dy0, 2, &code);
        CHECK(code == NEVTABD_DUPLICATE_POINTS && why.point == 0 && why.x0 == 1e20 &&
                  why.knot[0] == 0 && why.knot[1] == 1 && why.bounds[0] == 0 &&
                  why.bounds[1] == 3 && unwritten(y0, 8),
              "99 beyond: code %d point %ld knots %ld %ld", code, (long)why.point,
              (long)why.knot[0], (long)why.knot[1]);
    }
}

static void test_messages(void) {
    static const double x[5] = {1, 2, 3, 4, 5}, y[5] = {1, 4, 9, 16, 25};
    static const double y4[4] = {1, 2, 3, 4};
    struct {
        const double *x;
        const double *y;
        ptrdiff_t n;
        int order;
        double x0[2];
        int rule;
        const char *text;
    } cases[] = {
        {x,
         y,
         5,
         1,
         {1.5, 2},
         11, /* a bad rule */
         "an argument is outside what the engine takes: a missing array, a negative count, a "
         "leading dimension below its count, a derivative outside 0 to 9, an unknown rule or a "
         "table beyond 2147483647 knots"},
        {x, y, 1, 0, {1.5, 2}, NEVTABD_REFUSE, "the table needs at least 2 points, not 1"},
        {x, y, 5, 10, {1.5, 2}, NEVTABD_REFUSE, "order 10 is not one of 0 to 9"},
        {x, y, 5, -1, {1.5, 2}, NEVTABD_REFUSE, "order -1 is not one of 0 to 9"},
        {x, y, 4, 4, {1.5, 2}, NEVTABD_REFUSE, "order 4 needs 5 table points, the table has 4"},
        {x,
         y,
         5,
         1,
         {1.5, 5.0000000000000009},
         NEVTABD_REFUSE,
         "x0[2] = 5.0000000000000009 lies outside the table [1, 5]"},
        {x, y, 5, 1, {-HUGE_VAL, 2}, NEVTABD_REFUSE, "x0[1] = -inf lies outside the table [1, 5]"},
        {x, y, 5, 1, {0.1, 2}, NEVTABD_REFUSE, "x0[1] = 0.1 lies outside the table [1, 5]"},
        {close_x,
         y4,
         4,
         3,
         {1.5, -5e19},
         NEVTABD_REFUSE,
         "x[2] = 1 and x[3] = 1.0000000000000002 are too close to be told apart at x0[2] = "
         "-5e+19: their differences from it round to the same value"},
        {far_x,
         y4,
         4,
         3,
         {1e20, 1},
         NEVTABD_EXTRAPOLATE,
         "x0[1] = 1e+20 is too far from the table [0, 3] to extrapolate: its differences from "
         "x[1] = 0 and x[2] = 1 round to the same value"},
        {x, y, 5, 1, {1.5, 2}, NEVTABD_REFUSE, "no refusal"},
    };
    const int count = (int)(sizeof cases / sizeof cases[0]);
    int k;
    for (k = 0; k < count; ++k) {
        nevtabd_table t;
        nevtabd_options o = options_of(cases[k].order, 0, cases[k].rule, cases[k].rule);
        nevtabd_refusal why;
        char text[400], cut[9];
        const size_t length = strlen(cases[k].text);
        size_t got;
        int code;
        double y0[2];
        t.x = cases[k].x;
        t.y = cases[k].y;
        t.n = cases[k].n;
        t.columns = 1;
        t.ldy = t.n;
        why = refusal_of(&t, cases[k].x0, 2, &o, y0, NULL, 2, &code);
        got = nevtabd_message(&why, text, sizeof text);
        CHECK(got == length && strcmp(text, cases[k].text) == 0,
              "code %d: message \"%s\" (%lu), expected \"%s\"", code, text, (unsigned long)got,
              cases[k].text);
        /* Cut short, exactly fitting, one byte short of fitting. */
        memset(cut, 'z', sizeof cut);
        CHECK(nevtabd_message(&why, cut, sizeof cut) == length && strlen(cut) == sizeof cut - 1 &&
                  strncmp(cut, cases[k].text, sizeof cut - 1) == 0,
              "code %d: cut to %lu bytes: \"%s\"", code, (unsigned long)sizeof cut, cut);
        memset(text, 'z', sizeof text);
        CHECK(nevtabd_message(&why, text, length + 1) == length && text[length] == 0 &&
                  text[length + 1] == 'z',
              "code %d: in exactly its length + 1", code);
        CHECK(nevtabd_message(&why, text, length) == length && strlen(text) == length - 1,
              "code %d: one byte short", code);
        memset(cut, 'z', sizeof cut);
        CHECK(nevtabd_message(&why, cut, 1) == length && cut[0] == 0 && cut[1] == 'z',
              "code %d: in 1 byte", code);
        memset(cut, 'z', sizeof cut);
        CHECK(nevtabd_message(&why, cut, 0) == length && cut[0] == 'z', "code %d: in 0 bytes",
              code);
        CHECK(nevtabd_message(&why, NULL, 0) == length, "code %d: no buffer", code);
    }
    {
        nevtabd_refusal why;
        char text[64];
        memset(&why, 0, sizeof why);
        why.code = 12345;
        CHECK(nevtabd_message(&why, text, sizeof text) == 23 &&
                  strcmp(text, "refused with code 12345") == 0,
              "an unknown code: \"%s\"", text);
    }
}

/* ------------------------------------------------------------------------
 * A point on a knot takes that knot's own window: the same bits alone, in
 * a batch that reaches it from either side or twice, with or without
 * estimates. Order 0 is where the bracket shows; the sign of a zero is the
 * other case (a table of -0.0).
 */
static void test_knots(void) {
    enum { n = 12 };
    double x[n], y[n], zeros[5];
    static const double z[5] = {1, 2, 3, 4, 5};
    nevtabd_table t;
    int order, k, i, b;
    for (i = 0; i < n; ++i) {
        x[i] = 0.5 * i * i - 7;
        y[i] = cos(i * 0.7) * 100;
    }
    t.x = x;
    t.y = y;
    t.n = n;
    t.columns = 1;
    t.ldy = n;
    for (order = 0; order <= 9; ++order)
        for (k = 0; k < n; ++k) {
            const nevtabd_options o = options_of(order, 0, NEVTABD_REFUSE, NEVTABD_REFUSE);
            const double v = x[k];
            const double batch[9] = {
                v, x[0], v, x[n - 1], v, v, 0.5 * (x[0] + x[n - 1]), x[k > 0 ? k - 1 : 1], v};
            double alone = UNWRITTEN, alone_dy = UNWRITTEN, value = UNWRITTEN, estimate, y0[9],
                   dy0[9];
            CHECK(nevtabd_interpolate(&t, &v, 1, &o, &alone, NULL, 1, NULL) == 0 &&
                      nevtabd_interpolate(&t, &v, 1, &o, &value, &alone_dy, 1, NULL) == 0 &&
                      same(alone, value),
                  "order %d knot %d: with estimates %.17g, without %.17g", order, k, value, alone);
            window_answer(x, y, n, order, v, o.missing, &value, &estimate);
            CHECK(same(alone, value) && same(alone_dy, estimate),
                  "order %d knot %d: %.17g (%.17g), its own window gives %.17g (%.17g)", order, k,
                  alone, alone_dy, value, estimate);
            for (b = 0; b < 2; ++b) {
                CHECK(nevtabd_interpolate(&t, batch, 9, &o, y0, b ? dy0 : NULL, 9, NULL) == 0,
                      "knot batch");
                for (i = 0; i < 9; ++i)
                    if (batch[i] == v)
                        CHECK(same(y0[i], alone) && (!b || same(dy0[i], alone_dy)),
                              "order %d knot %d, place %d of a batch: %.17g, alone %.17g", order, k,
                              i, y0[i], alone);
            }
        }
    /* A table of -0.0: the zero's sign is its own window's, whatever the
     * batch. */
    for (i = 0; i < 5; ++i) zeros[i] = -0.0;
    t.x = z;
    t.y = zeros;
    t.n = 5;
    t.ldy = 5;
    for (order = 0; order <= 4; ++order) {
        const nevtabd_options o = options_of(order, 0, NEVTABD_REFUSE, NEVTABD_REFUSE);
        static const double twice[2] = {3, 3}, around[6] = {2.5, 3, 5, 3, 1, 3};
        double y0[6], dy0[6], alone, value, estimate;
        const double three = 3;
        window_answer(z, zeros, 5, order, 3, o.missing, &value, &estimate);
        CHECK(nevtabd_interpolate(&t, &three, 1, &o, &alone, NULL, 1, NULL) == 0 &&
                  same(alone, value),
              "zeros, order %d: %g alone, %g from its window", order, alone, value);
        CHECK(nevtabd_interpolate(&t, twice, 2, &o, y0, NULL, 2, NULL) == 0 && same(y0[0], alone) &&
                  same(y0[1], alone),
              "zeros, order %d: {3, 3} gives %g %g, alone %g", order, y0[0], y0[1], alone);
        CHECK(nevtabd_interpolate(&t, around, 6, &o, y0, dy0, 6, NULL) == 0 && same(y0[1], alone) &&
                  same(y0[3], alone) && same(y0[5], alone),
              "zeros, order %d: in a batch %g %g %g, alone %g", order, y0[1], y0[3], y0[5], alone);
    }
}

/* ------------------------------------------------------------------------
 * Tables of tiny abscissas, down into the subnormal range, give what the
 * same table scaled up by a power of two gives: the same values and
 * estimates, derivatives that power times over; inside, on knots and
 * extrapolated, ascending and descending.
 */
static void test_tiny(void) {
    static const int shifts[] = {600, 1000, 1030, 1045};
    enum { n = 7, n0 = 6 };
    double x[n], y[n], xs[n], x0[n0], x0s[n0];
    int s, order, deriv, dir, i;
    for (s = 0; s < 4; ++s)
        for (dir = 0; dir < 2; ++dir)
            for (order = 1; order <= 6; ++order)
                for (deriv = 0; deriv <= 2; ++deriv) {
                    const int shift = shifts[s];
                    const nevtabd_options o =
                        options_of(order, deriv, NEVTABD_EXTRAPOLATE, NEVTABD_EXTRAPOLATE);
                    nevtabd_table t = {0, y, n, 1, n}, ts = {0, y, n, 1, n};
                    double want[n0], want_dy[n0], got[n0], got_dy[n0];
                    for (i = 0; i < n; ++i) {
                        const int k = dir ? n - 1 - i : i;
                        x[i] = 1 + k + 0.25 * k * k;
                        xs[i] = ldexp(x[i], -shift);
                        y[i] = sin(x[i]);
                    }
                    for (i = 0; i < n0; ++i) {
                        static const double at[n0] = {2.5, 3.25, 1, 13, 0.5, 18};
                        x0[i] = at[i];
                        x0s[i] = ldexp(at[i], -shift);
                    }
                    t.x = x;
                    ts.x = xs;
                    CHECK(nevtabd_interpolate(&t, x0, n0, &o, want, want_dy, n0, NULL) == 0 &&
                              nevtabd_interpolate(&ts, x0s, n0, &o, got, got_dy, n0, NULL) == 0,
                          "tiny, shift %d order %d: refused", shift, order);
                    for (i = 0; i < n0; ++i) {
                        const double v = ldexp(want[i], shift * deriv),
                                     e = ldexp(want_dy[i], shift * deriv);
                        CHECK(same(got[i], v) && same(got_dy[i], e),
                              "tiny, shift %d %s order %d deriv %d at %g: %.17g (%.17g), "
                              "scaled up %.17g (%.17g)",
                              shift, dir ? "descending" : "ascending", order, deriv, x0[i],
                              got[i], got_dy[i], v, e);
                    }
                }
    {
        /* A table that crosses 0 with tiny knots around it: their window as
         * the same knots scaled up give it. */
        const double e = ldexp(1, -1040);
        const double xt[6] = {-2 * e, -e, e, 2 * e, 1, 2}, xu[4] = {-2, -1, 1, 2};
        const double yt[6] = {1, 2, 3, 5, 8, 13}, at[2] = {0, 0.5 * e}, au[2] = {0, 0.5};
        const nevtabd_table t = {xt, yt, 6, 1, 6}, u = {xu, yt, 4, 1, 4};
        const nevtabd_options o = options_of(3, 0, NEVTABD_REFUSE, NEVTABD_REFUSE);
        double got[2], want[2];
        CHECK(nevtabd_interpolate(&t, at, 2, &o, got, NULL, 2, NULL) == 0 &&
                  nevtabd_interpolate(&u, au, 2, &o, want, NULL, 2, NULL) == 0 &&
                  same(got[0], want[0]) && same(got[1], want[1]),
              "tiny knots around 0: %.17g %.17g, scaled up %.17g %.17g", got[0], got[1], want[0],
              want[1]);
    }
    {
        /* A subnormal gap beside a window far wider: near the two close
         * knots the polynomials are all but their chord. */
        const double xt[5] = {0, 1e-310, 0.5, 1, 2}, yt[5] = {1, 2, 3, 4, 5};
        const double at = 5e-311;
        const nevtabd_table t = {xt, yt, 5, 1, 5};
        int ord;
        for (ord = 1; ord <= 4; ++ord) {
            const nevtabd_options o = options_of(ord, 0, NEVTABD_REFUSE, NEVTABD_REFUSE);
            double v = 0;
            CHECK(nevtabd_interpolate(&t, &at, 1, &o, &v, NULL, 1, NULL) == 0 &&
                      fabs(v - 1.5) < 1e-12,
                  "a subnormal gap in a wide window, order %d: %.17g", ord, v);
        }
    }
    {
        /* approx()'s answer on four subnormal knots. */
        const double k = 1e-310, xt[4] = {k, 2 * k, 3 * k, 4 * k}, yt[4] = {1, 2, 3, 4};
        const double at = 2.5 * k;
        const nevtabd_table t = {xt, yt, 4, 1, 4};
        double v = 0;
        int ord;
        for (ord = 1; ord <= 3; ++ord) {
            const nevtabd_options o = options_of(ord, 0, NEVTABD_REFUSE, NEVTABD_REFUSE);
            CHECK(nevtabd_interpolate(&t, &at, 1, &o, &v, NULL, 1, NULL) == 0 &&
                      fabs(v - 2.5) < 1e-12,
                  "subnormal knots, order %d: %.17g", ord, v);
        }
    }
}

/* ------------------------------------------------------------------------
 * Any split of a batch gives the same bits: random cuts, every point alone,
 * the points shuffled; ascending and descending tables, several orders and
 * derivatives, points inside, on knots, beyond and NaN, two columns.
 */
static void test_splits(void) {
    enum { n = 40, columns = 2, n0 = 2000, ldy0 = n0 + 5 };
    static double x[n], y[columns * n], x0[n0], y0[columns * ldy0], dy0[columns * ldy0],
        p0[columns * ldy0], pd0[columns * ldy0], s0[n0], sy0[columns * n0], sdy0[columns * n0];
    static ptrdiff_t perm[n0];
    static const int orders[] = {0, 1, 2, 5, 9}, derivs[] = {0, 1, 3};
    int dir, k, d;
    ptrdiff_t i, c;
    nevtabd_table t;
    for (dir = 0; dir < 2; ++dir) {
        for (i = 0; i < n; ++i) x[i] = (dir ? -1.0 : 1.0) * ((double)i + uniform(0, 0.9));
        for (i = 0; i < columns * n; ++i) y[i] = uniform(-50, 50);
        for (i = 0; i < n0; ++i) {
            const double r = uniform(0, 1);
            x0[i] = r < 0.1 ? x[below(n)] : r < 0.12 ? NAN : uniform(-45, 45);
        }
        t.x = x;
        t.y = y;
        t.n = n;
        t.columns = columns;
        t.ldy = n;
        for (k = 0; k < 5; ++k)
            for (d = 0; d < 3; ++d) {
                nevtabd_options o =
                    options_of(orders[k], derivs[d], NEVTABD_EXTRAPOLATE, NEVTABD_NEAREST);
                ptrdiff_t p = 0;
                if (dir) {
                    o.outside[0] = NEVTABD_CONSTANT;
                    o.outside[1] = NEVTABD_EXTRAPOLATE;
                }
                CHECK(nevtabd_interpolate(&t, x0, n0, &o, y0, dy0, ldy0, NULL) == 0, "whole");
                while (p < n0) {
                    ptrdiff_t len = 1 + below(k == 0 ? 3 : 300);
                    if (len > n0 - p) len = n0 - p;
                    CHECK(
                        nevtabd_interpolate(&t, x0 + p, len, &o, p0 + p, pd0 + p, ldy0, NULL) == 0,
                        "piece");
                    p += len;
                }
                for (c = 0; c < columns; ++c)
                    CHECK(same_n(y0 + c * ldy0, p0 + c * ldy0, n0) &&
                              same_n(dy0 + c * ldy0, pd0 + c * ldy0, n0),
                          "order %d deriv %d: the pieces differ from the whole", o.order, o.deriv);
                /* Shuffled: each point's answer goes with it. */
                for (i = 0; i < n0; ++i) perm[i] = i;
                for (i = n0 - 1; i > 0; --i) {
                    const ptrdiff_t j = below(i + 1), s = perm[i];
                    perm[i] = perm[j];
                    perm[j] = s;
                }
                for (i = 0; i < n0; ++i) s0[i] = x0[perm[i]];
                CHECK(nevtabd_interpolate(&t, s0, n0, &o, sy0, sdy0, n0, NULL) == 0, "shuffled");
                for (c = 0; c < columns; ++c)
                    for (i = 0; i < n0; ++i)
                        if (!same(sy0[c * n0 + i], y0[c * ldy0 + perm[i]]) ||
                            !same(sdy0[c * n0 + i], dy0[c * ldy0 + perm[i]])) {
                            CHECK(0, "order %d deriv %d: x0 %.17g shuffled gives %.17g, not %.17g",
                                  o.order, o.deriv, s0[i], sy0[c * n0 + i], y0[c * ldy0 + perm[i]]);
                            break;
                        }
            }
    }
}

/* ------------------------------------------------------------------------
 * The index of a table's knots: the same bits with it as without, points
 * drawn or sorted, one column or two, made of the table or of another; a
 * call that cannot make one writes nothing.
 */
static int by_value(const void *a, const void *b) {
    const double u = *(const double *)a, v = *(const double *)b;
    return u < v ? -1 : u > v;
}

static void test_index(void) {
    enum { n = 20000, columns = 2, n0 = 30000 };
    static double x[n], other[n], y[columns * n], x0[n0], y0[columns * n0], dy0[columns * n0],
        i0[columns * n0], idy0[columns * n0];
    static unsigned int made[n + 1], stale[n + 1];
    static const int orders[] = {0, 1, 3};
    const ptrdiff_t length = nevtabd_index_length(n);
    int dir, sorted, k, which;
    ptrdiff_t i;
    nevtabd_table t;
    CHECK(length == n + 1 && nevtabd_index_length(100) * 4 >= 65536 &&
              nevtabd_index_length(1) == 0 && nevtabd_index_length(-1) == 0,
          "index lengths: %ld for %d knots", (long)length, (int)n);
    made[0] = 12345;
    CHECK(nevtabd_make_index(NULL, n, made) == NEVTABD_BAD_ARGUMENT &&
              nevtabd_make_index(x, n, NULL) == NEVTABD_BAD_ARGUMENT &&
              nevtabd_make_index(x, 1, made) == NEVTABD_BAD_ARGUMENT && made[0] == 12345,
          "nevtabd_make_index takes what it cannot index");
    for (dir = 0; dir < 2; ++dir) {
        double at = 0, elsewhere = 0;
        for (i = 0; i < n; ++i) {
            at += uniform(0.01, 1);
            elsewhere += uniform(0.01, 1);
            x[dir ? n - 1 - i : i] = at * at;
            other[dir ? n - 1 - i : i] = elsewhere * elsewhere;
        }
        for (i = 0; i < columns * n; ++i) y[i] = uniform(-50, 50);
        CHECK(nevtabd_make_index(x, n, made) == 0 && nevtabd_make_index(other, n, stale) == 0,
              "nevtabd_make_index");
        t.x = x;
        t.y = y;
        t.n = n;
        t.columns = columns;
        t.ldy = n;
        for (sorted = 0; sorted < 2; ++sorted) {
            const double lo = dir ? x[n - 1] : x[0], hi = dir ? x[0] : x[n - 1];
            for (i = 0; i < n0; ++i) {
                const double r = uniform(0, 1);
                x0[i] = r < 0.1 ? x[below(n)] : uniform(lo, hi);
            }
            if (sorted) qsort(x0, n0, sizeof *x0, by_value);
            x0[n0 / 2] = NAN;
            for (k = 0; k < 3; ++k)
                for (which = 0; which < 2; ++which) {
                    nevtabd_options o =
                        options_of(orders[k], 0, NEVTABD_EXTRAPOLATE, NEVTABD_NEAREST);
                    int plain, indexed;
                    plain = nevtabd_interpolate(&t, x0, n0, &o, y0, dy0, n0, NULL);
                    o.index = which ? stale : made;
                    indexed = nevtabd_interpolate(&t, x0, n0, &o, i0, idy0, n0, NULL);
                    CHECK(plain == 0 && indexed == 0 && same_n(y0, i0, columns * n0) &&
                              same_n(dy0, idy0, columns * n0),
                          "%s points, %s table, order %d, index of %s: other bits",
                          sorted ? "sorted" : "drawn", dir ? "descending" : "ascending",
                          orders[k], which ? "another table" : "the table");
                }
        }
    }
}

/* ------------------------------------------------------------------------
 * nevtabd_check_table: -1 for a table the engine takes, else the first
 * index that is not finite or breaks the direction of the finite knots
 * before it.
 */
static void test_check_table(void) {
    static const struct {
        double x[5];
        ptrdiff_t n;
        ptrdiff_t first;
    } cases[] = {
        {{1, 2, 3.5, 4, 9}, 5, -1},
        {{9, 4, 3.5, 2, 1}, 5, -1},
        {{1}, 1, -1},
        {{1}, 0, -1},
        {{1, 2, 2, 3, 4}, 5, 2},
        {{1, 3, 2, 4, 5}, 5, 2},
        {{5, 4, 4.5, 2, 1}, 5, 2},
        {{1, 1}, 2, 1},
        {{-0.0, 0.0, 1}, 3, 1},
        {{1, 2, 3, 4, 1}, 5, 1},
        {{1, 2, 3, 4, 0}, 5, 1},
        {{1, 2, 3, 4, 4}, 5, 4},
    };
    const double inf = HUGE_VAL;
    const int count = (int)(sizeof cases / sizeof cases[0]);
    double odd[4];
    int k;
    for (k = 0; k < count; ++k) {
        const ptrdiff_t got = nevtabd_check_table(cases[k].x, cases[k].n);
        CHECK(got == cases[k].first, "check_table case %d: %ld, expected %ld", k, (long)got,
              (long)cases[k].first);
    }
    /* Not finite: the first such index, wherever it is. */
    odd[0] = 1;
    odd[1] = 2;
    odd[2] = NAN;
    odd[3] = 4;
    CHECK(nevtabd_check_table(odd, 4) == 2, "a NaN knot");
    odd[2] = 3;
    odd[3] = inf;
    CHECK(nevtabd_check_table(odd, 4) == 3, "an infinite last knot");
    odd[0] = -inf;
    odd[3] = 4;
    CHECK(nevtabd_check_table(odd, 4) == 0, "an infinite first knot");
    odd[0] = NAN;
    CHECK(nevtabd_check_table(odd, 1) == 0, "one NaN knot");
    CHECK(nevtabd_check_table(NULL, 0) == -1, "no knots, no array");
    /* A NaN last knot names itself, not the step before it. */
    odd[0] = 0;
    odd[1] = 1;
    odd[2] = 2;
    odd[3] = NAN;
    CHECK(nevtabd_check_table(odd, 4) == 3, "a NaN last knot");
    CHECK(nevtabd_check_table(NULL, 2) == 0, "knots without an array");
}

/* ------------------------------------------------------------------------
 * Counts past 2^31: a batch of 2^31 + 16 points whose last is beyond the
 * table, with no columns, is refused there. The points are zero pages that
 * are never written, but the last: reading them costs no memory.
 */
#if defined(__SANITIZE_THREAD__)
#define UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define UNDER_TSAN 1
#endif
#endif
#ifdef UNDER_TSAN
/* ThreadSanitizer would record every read of the batch in its shadow, 32
 * GB of it: the reads of this one call go unrecorded. */
void AnnotateIgnoreReadsBegin(const char *file, int line);
void AnnotateIgnoreReadsEnd(const char *file, int line);
#define IGNORE_READS_BEGIN() AnnotateIgnoreReadsBegin(__FILE__, __LINE__)
#define IGNORE_READS_END() AnnotateIgnoreReadsEnd(__FILE__, __LINE__)
#else
#define IGNORE_READS_BEGIN() ((void)0)
#define IGNORE_READS_END() ((void)0)
#endif

static void test_large(void) {
#if defined(_WIN32) || !defined(MAP_NORESERVE)
    printf("large: skipped, no mmap of unreserved pages on this platform\n");
#elif PTRDIFF_MAX <= 2147483647
    printf("large: skipped, counts have 32 bits here\n");
#else
    {
        static const double x[2] = {-1, 1};
        const ptrdiff_t n0 = (ptrdiff_t)2147483647 + 17;
        const size_t bytes = (size_t)n0 * sizeof(double);
        double *x0 = (double *)mmap(NULL, bytes, PROT_READ | PROT_WRITE,
                                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        nevtabd_table t;
        nevtabd_options o = options_of(1, 0, NEVTABD_REFUSE, NEVTABD_REFUSE);
        nevtabd_refusal why;
        char text[80];
        int code;
        CHECK(x0 != MAP_FAILED, "mmap of %lu bytes", (unsigned long)bytes);
        if (x0 == MAP_FAILED) return;
        x0[n0 - 1] = 100;
        t.x = x;
        t.y = NULL;
        t.n = 2;
        t.columns = 0;
        t.ldy = 0;
        IGNORE_READS_BEGIN();
        code = nevtabd_interpolate(&t, x0, n0, &o, NULL, NULL, 0, &why);
        IGNORE_READS_END();
        nevtabd_message(&why, text, sizeof text);
        CHECK(code == NEVTABD_OUT_OF_RANGE && why.point == n0 - 1 && why.x0 == 100,
              "2^31 + 16 points: code %d point %ld", code, (long)why.point);
        CHECK(strcmp(text, "x0[2147483664] = 100 lies outside the table [-1, 1]") == 0,
              "2^31 + 16 points: \"%s\"", text);
        munmap(x0, bytes);
    }
#endif
}

/* ------------------------------------------------------------------------
 * Threads: eight at once on distinct outputs give one thread's bits; eight
 * refused at once each get their own refusal and message.
 */
enum { threads = 8, thread_points = 20000, rounds = 100 };

static double thread_x[64], thread_y[64], thread_x0[thread_points];
static double thread_out[threads][2][thread_points];

struct thread_job {
    int index;
    int failures;
    char message[200];
};

static void *interpolating(void *arg) {
    struct thread_job *job = (struct thread_job *)arg;
    nevtabd_table t;
    const nevtabd_options o = options_of(5, job->index % 3, NEVTABD_EXTRAPOLATE, NEVTABD_NAN);
    int r;
    t.x = thread_x;
    t.y = thread_y;
    t.n = 64;
    t.columns = 1;
    t.ldy = 64;
    for (r = 0; r < rounds; ++r)
        if (nevtabd_interpolate(&t, thread_x0, thread_points, &o, thread_out[job->index][0],
                                thread_out[job->index][1], thread_points, NULL) != 0)
            ++job->failures;
    return NULL;
}

/* Thread i's batch: point i + 1 is 1000 + i beyond the table, or two
 * knots too close at it for the odd threads. */
static void *refused(void *arg) {
    struct thread_job *job = (struct thread_job *)arg;
    const int i = job->index;
    double x0[threads + 2], y0[threads + 2];
    nevtabd_table t;
    const nevtabd_options o =
        options_of(3, 0, NEVTABD_EXTRAPOLATE, i % 2 ? NEVTABD_EXTRAPOLATE : NEVTABD_REFUSE);
    nevtabd_refusal why;
    int r, p;
    char want[200];
    t.x = far_x;
    t.y = far_x;
    t.n = 4;
    t.columns = 1;
    t.ldy = 4;
    for (p = 0; p < threads + 2; ++p) x0[p] = 0.5 + (p % 5) * 0.5;
    x0[i + 1] = i % 2 ? (i + 1) * 1e20 : 1000 + i;
    if (i % 2)
        snprintf(want, sizeof want,
                 "x0[%d] = %.15g is too far from the table [0, 3] to extrapolate: its differences "
                 "from x[1] = 0 and x[2] = 1 round to the same value",
                 i + 2, x0[i + 1]);
    else
        snprintf(want, sizeof want, "x0[%d] = %d lies outside the table [0, 3]", i + 2, 1000 + i);
    for (r = 0; r < rounds * 50; ++r) {
        const int code = nevtabd_interpolate(&t, x0, threads + 2, &o, y0, NULL, threads + 2, &why);
        nevtabd_message(&why, job->message, sizeof job->message);
        if (code != (i % 2 ? NEVTABD_DUPLICATE_POINTS : NEVTABD_OUT_OF_RANGE) ||
            why.point != i + 1 || !same(why.x0, x0[i + 1]) || strcmp(job->message, want) != 0)
            ++job->failures;
    }
    return NULL;
}

static void test_threads(void) {
    static double one[2][thread_points];
    struct thread_job jobs[threads];
    pthread_t ids[threads];
    int i, pass;
    for (i = 0; i < 64; ++i) {
        thread_x[i] = i + 0.25 * sin(i);
        thread_y[i] = cos(i * 0.3) * 7;
    }
    for (i = 0; i < thread_points; ++i) thread_x0[i] = uniform(-5, 70);
    for (pass = 0; pass < 2; ++pass) {
        for (i = 0; i < threads; ++i) {
            jobs[i].index = i;
            jobs[i].failures = 0;
            jobs[i].message[0] = 0;
            CHECK(pthread_create(&ids[i], NULL, pass ? refused : interpolating, &jobs[i]) == 0,
                  "pthread_create");
        }
        for (i = 0; i < threads; ++i) pthread_join(ids[i], NULL);
        for (i = 0; i < threads; ++i)
            CHECK(jobs[i].failures == 0, "%s thread %d: %d wrong answers (last message \"%s\")",
                  pass ? "refused" : "interpolating", i, jobs[i].failures, jobs[i].message);
    }
    /* One thread's bits, for each of the three derivatives the threads used. */
    for (i = 0; i < 3; ++i) {
        nevtabd_table t;
        const nevtabd_options o = options_of(5, i, NEVTABD_EXTRAPOLATE, NEVTABD_NAN);
        int j;
        t.x = thread_x;
        t.y = thread_y;
        t.n = 64;
        t.columns = 1;
        t.ldy = 64;
        CHECK(nevtabd_interpolate(&t, thread_x0, thread_points, &o, one[0], one[1], thread_points,
                                  NULL) == 0,
              "one thread");
        for (j = i; j < threads; j += 3)
            CHECK(same_n(thread_out[j][0], one[0], thread_points) &&
                      same_n(thread_out[j][1], one[1], thread_points),
                  "thread %d differs from one thread", j);
    }
}

/* ------------------------------------------------------------------------ */

static const struct {
    const char *name;
    void (*run)(void);
} groups[] = {
    {"rules", test_rules},
    {"derivatives", test_derivatives},
    {"columns", test_columns},
    {"missing", test_missing},
    {"options", test_options},
    {"argument_refusals", test_argument_refusals},
    {"point_refusals", test_point_refusals},
    {"messages", test_messages},
    {"knots", test_knots},
    {"tiny", test_tiny},
    {"splits", test_splits},
    {"index", test_index},
    {"check_table", test_check_table},
    {"large", test_large},
    {"threads", test_threads},
};

int main(int argc, char **argv) {
    const int count = (int)(sizeof groups / sizeof groups[0]);
    int a, g;
    for (g = 0; g < count; ++g) {
        int wanted = argc < 2;
        for (a = 1; a < argc; ++a) wanted |= strcmp(argv[a], groups[g].name) == 0;
        if (wanted) groups[g].run();
    }
    for (a = 1; a < argc; ++a) {
        for (g = 0; g < count && strcmp(argv[a], groups[g].name) != 0; ++g) continue;
        CHECK(g < count, "no group %s", argv[a]);
    }
    printf("engine_tests: %ld checks, %ld failed\n", checks, failures);
    return failures ? 1 : 0;
}
