/*
 * nevtabd_engine: the whole interpolation of nevtabd behind one call, for
 * hosts that must go on after bad input (C, C++, Fortran, Python, R). Part
 * of the status library: link with -lnevtabd_status (pkg-config
 * nevtabd_status, CMake target nevtabd::nevtabd_status).
 *
 * One call interpolates a table of n knots (x(i), y(i)), with one or more
 * columns of ordinates sharing the knots, at a batch of points. Each point
 * gets, in every column, the value at it of the polynomial of degree
 * `order` through the order + 1 consecutive knots around it (Neville's
 * algorithm, every operation rounded to binary64), or that polynomial's
 * deriv-th derivative; with estimates, the tableau's last correction (the
 * change the window's last knot made), an estimate of the error.
 * Positions are 0-based in this text: x(0) is x[0].
 *
 * The window of a point between knots j and j + 1 starts (order) / 2
 * knots before j: centred on the bracket for an odd order (order 3: knots
 * j - 1 .. j + 2), one knot more on j's side for an even order (order 2:
 * j - 1, j, j + 1); near the ends of the table it is shifted inwards so
 * that it stays within 0 .. n - 1. A point equal to a knot takes the
 * window of that knot's bracket. So a point's answer never depends on the
 * other points, on the order they come in, or on what else is asked:
 * any split of a batch, into calls or threads, gives the same bits.
 *
 * A window whose abscissas are all below 2^-511 in magnitude (down to the
 * subnormal range, whose differences would overflow the tableau) is
 * computed with them and the point scaled by a power of two, which is
 * exact: the values of the unscaled tableau wherever it neither overflows
 * nor underflows, derivatives scaled back by that power. So is a window
 * with a subnormal gap beside a larger width, by the power that brings the
 * gap and the width to either side of 1.
 *
 * The table: x strictly monotonic, ascending or descending, and finite;
 * this is not checked here (a caller checks a table once, see
 * nevtabd_check_table). On a table that is not, every result is still one
 * of some window's and nothing is read or written out of bounds, but which
 * window may depend on the batch.
 *
 * Beyond the table. A point below the table's smaller end value follows
 * outside[0], above its larger end value outside[1]:
 *
 *   rule                  value                          estimate
 *   --------------------  -----------------------------  ---------------
 *   NEVTABD_REFUSE        none: the call returns 991,    -
 *                         before any result is written
 *   NEVTABD_NAN           missing                        missing
 *   NEVTABD_NEAREST       the end knot's ordinate        missing
 *                         (0 for a derivative)
 *   NEVTABD_EXTRAPOLATE   the end window's polynomial    its correction
 *   NEVTABD_CONSTANT      constant[side]                 missing
 *                         (0 for a derivative)
 *
 * Where there is no number, `missing` is written (NaN unless set, R's NA
 * in the R package): the value of a NaN point in every column, the value
 * of NEVTABD_NAN, and every estimate the table above does not give; with
 * order 0 (one knot a window, no correction) every estimate.
 *
 *   code  name                       when (checked in this order)
 *   ----  -------------------------  ------------------------------------
 *     95  NEVTABD_BAD_ARGUMENT       a null pointer where an array is
 *                                    needed, a count below 0, ldy < n or
 *                                    ldy0 < n0 (with more than one
 *                                    column), deriv outside 0..9, a rule
 *                                    outside the list, n or columns
 *                                    beyond 2^31 - 1,
 *                                    options->size below that of size
 *                                    and order
 *     92  NEVTABD_SHORT_TABLE        n < 2
 *     93  NEVTABD_WINDOW_TOO_BIG     order outside 0..9 or order + 1 > n
 *    991  NEVTABD_OUT_OF_RANGE       a point beyond the table on a side
 *                                    whose rule is NEVTABD_REFUSE (the
 *                                    first such point)
 *     99  NEVTABD_DUPLICATE_POINTS   two knots of a point's window whose
 *                                    differences from the point round to
 *                                    the same value (the first such point)
 *
 * On a refusal the arrays hold, at most, the results of the points before
 * the refused one; nothing is written from the refused point on. A batch
 * of no points is no fault. Results are returned only through y0 and dy0,
 * which may not overlap the inputs or each other.
 *
 * Threads: the engine keeps no state, allocates nothing and writes nothing
 * but its outputs, so concurrent calls on distinct outputs never interfere,
 * whether they succeed or are refused.
 *
 * Later releases may add fields at the end of nevtabd_options, never
 * change or move those here: a caller sets `size` (nevtabd_options_init
 * does), and the engine reads no field beyond it, taking its default
 * instead. A struct by size rather than by value with reserved room: a
 * caller built against this header goes on working unchanged, and no
 * reserved field's meaning has to be fixed in advance. For the same reason
 * nevtabd_options_init is a macro that passes the caller's size to
 * nevtabd_options_init_sized: a caller built against an older header calls
 * the function of that name, which writes only the fields up to `missing`
 * (the first release's) and sets size to match.
 */
#ifndef NEVTABD_ENGINE_H
#define NEVTABD_ENGINE_H

#include <stddef.h>

#include "nevtabd.h" /* the version and NEVTABD_API */

#ifdef __cplusplus
extern "C" {
#endif

/* The codes the libraries return or stop with; the status library's own
 * routines use the same numbers. */
enum nevtabd_code {
    NEVTABD_OK = 0,
    NEVTABD_TOO_BIG = 91,          /* nevtabd_: beyond its size limits */
    NEVTABD_SHORT_TABLE = 92,      /* fewer than 2 knots */
    NEVTABD_WINDOW_TOO_BIG = 93,   /* order + 1 knots do not fit */
    NEVTABD_NEGATIVE_COUNT = 94,   /* nevtab_: a count below 1 (status: below 0) */
    NEVTABD_BAD_ARGUMENT = 95,     /* the engine: see above */
    NEVTABD_TOO_MANY_POINTS = 98,  /* polint_: n outside 1..10 */
    NEVTABD_DUPLICATE_POINTS = 99, /* two knots the tableau cannot tell apart */
    NEVTABD_OUT_OF_RANGE = 991     /* a point beyond the table */
};

/* What a point beyond the table gives (see the table above). */
enum nevtabd_outside {
    NEVTABD_REFUSE = 0,
    NEVTABD_NAN = 1,
    NEVTABD_NEAREST = 2,
    NEVTABD_EXTRAPOLATE = 3,
    NEVTABD_CONSTANT = 4
};

typedef struct nevtabd_options {
    size_t size;        /* sizeof(nevtabd_options) as the caller knows it */
    int order;          /* degree, 0..9 (default 1) */
    int deriv;          /* 0: values, 1..9: that derivative (default 0) */
    int outside[2];     /* below the smaller end, above the larger (default refuse) */
    double constant[2]; /* the values of NEVTABD_CONSTANT (default NaN) */
    double missing;     /* where there is no number (default NaN) */
    /* Null (the default), or nevtabd_make_index's index of this table: the
     * table is then taken as checked (nevtabd_check_table). */
    const unsigned int *index;
} nevtabd_options;

/* The table: knot i at x[i], its ordinate of column c at y[c * ldy + i]. */
typedef struct nevtabd_table {
    const double *x;
    const double *y;
    ptrdiff_t n;       /* knots */
    ptrdiff_t columns; /* 0 or more */
    ptrdiff_t ldy;     /* at least n when columns > 1 */
} nevtabd_table;

/* A refused call: its code and what its message names. */
typedef struct nevtabd_refusal {
    int code;
    ptrdiff_t point;  /* 991, 99: the refused point (0-based), else -1 */
    double x0;        /* 991, 99: its value */
    ptrdiff_t knot[2]; /* 99: the two knots (0-based), else -1 */
    double knot_x[2];  /* 99: their abscissas */
    ptrdiff_t n;       /* the call's knots */
    int order;         /* the call's order */
    double bounds[2]; /* 991, 99: the table's smaller and larger end */
} nevtabd_refusal;

/* Sets every field within the first `size` bytes to its default, and the
 * size field to size; the defaults are those of a null options. size is
 * that of the caller's struct, at least offsetof(nevtabd_options, index);
 * smaller, nothing is written. */
NEVTABD_API void nevtabd_options_init_sized(nevtabd_options *options, size_t size);
/* The first release's entry: the fields up to `missing`. */
NEVTABD_API void(nevtabd_options_init)(nevtabd_options *options);
#define nevtabd_options_init(options) nevtabd_options_init_sized((options), sizeof *(options))

/*
 * Interpolates the n0 points x0[0..n0) in the table: the value of point p
 * in column c at y0[c * ldy0 + p] and, if dy0 is not null, its estimate at
 * dy0[c * ldy0 + p]. options may be null (the defaults), and so may why.
 * Returns 0, or the code of the refusal, which *why (if not null)
 * describes.
 */
NEVTABD_API int nevtabd_interpolate(const nevtabd_table *table, const double *x0, ptrdiff_t n0,
                                    const nevtabd_options *options, double *y0, double *dy0,
                                    ptrdiff_t ldy0, nevtabd_refusal *why);

/*
 * Whether x[0..n) is a table the engine takes, strictly monotonic and
 * finite: -1, or the first index i at which x[i] is not finite or x[i - 1],
 * x[i] do not go the way the table's finite stretch before its first knot
 * that is not finite goes (ascending when its last knot is above x[0],
 * else descending). A null x with n > 0 gives 0. Once for a table, not for
 * every call.
 */
NEVTABD_API ptrdiff_t nevtabd_check_table(const double *x, ptrdiff_t n);

/*
 * An index of a table's knots, for a table called many times with points
 * in no useful order: nevtabd_index_length(n) entries (4 bytes a knot, 64
 * KB at least; 0 for n below 2 or beyond 2^31 - 1), which the caller keeps
 * with the table and passes in options->index. nevtabd_make_index fills
 * them from a table x[0..n) that nevtabd_check_table takes, and returns 0,
 * or NEVTABD_BAD_ARGUMENT for a null array or an n of no index (nothing
 * written). Results are the same, bit for bit, with the index or without:
 * it only spares the points most of their search. A table changed after
 * its index was made loses the speed, never a right result, and nothing is
 * read beyond the index or the table.
 */
NEVTABD_API ptrdiff_t nevtabd_index_length(ptrdiff_t n);
NEVTABD_API int nevtabd_make_index(const double *x, ptrdiff_t n, unsigned int *index);

/*
 * The refusal's message, as the R package shows it, in buf (at most size
 * bytes, the last a NUL, cut short if need be); returns its full length.
 * Points are named x0[p] and knots x[i], 1-based as R shows them.
 */
NEVTABD_API size_t nevtabd_message(const nevtabd_refusal *why, char *buf, size_t size);

#ifdef __cplusplus
}
#endif

#endif
