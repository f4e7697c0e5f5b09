/*
 * nevtabd: interpolation in a monotonic table by Neville's algorithm.
 *
 * The four routines are called the way R's .C interface calls them: every
 * argument by address, counts as 32-bit int, reals as binary64 (double).
 * Positions are 1-based in this text: x(1) is x[0].
 *
 * Nothing is ever returned as an error. On invalid input a routine writes
 * fixed-layout records to standard output and ends the process with a stop
 * code: "STOP <code>" and a line feed on standard error, exit status <code>
 * (a POSIX parent sees it modulo 256). Results already stored stay stored.
 * The C library's stdout is flushed before the records, so what the host
 * printed through it comes first; the process ends by exit(), so the host's
 * atexit handlers run.
 *
 *   code  raised by        when
 *   ----  ---------------  ----------------------------------------------
 *     91  nevtabd_         nxy > 100000 or nx0y0 > 750000
 *     92  nevtab_          nxy <= 1
 *     93  nevtab_          order + 1 > nxy or order > 9 (window does not fit)
 *     94  nevtab_          nx0y0 <= 0 (checked before nxy)
 *     98  polint_          n > 10 (beyond the 10-point working storage)
 *     99  polint_, nevtab_ two abscissas of the window coincide (den == 0)
 *    991  nevtab_          x0(i) outside [min, max] of x(1), x(nxy)
 *
 * nevtabd_ raises nevtab_'s codes too, through its call of nevtab_.
 *
 * The routines allocate nothing and write only y0 (and dy). Every operation
 * is rounded to binary64, so results are bit-identical on every platform.
 *
 * Threads. Calls that succeed may run concurrently, on distinct output
 * arrays: each gives, bit for bit, what it gives alone, since nothing is
 * kept between or across calls. A refusal is reported once per process: the
 * first thread to refuse writes its records and ends the process; any other
 * thread that refuses writes nothing and never returns, while the first
 * ends the process (calls still running elsewhere end with it).
 */
#ifndef NEVTABD_H
#define NEVTABD_H

/*
 * The release: the same as the CMake package's and the R package's version
 * (a test compares them). The major version is the ABI's and the shared
 * library's (libnevtabd.so.1): it changes only when a caller built against an
 * older release would break. NEVTABD_VERSION is 10000 * major + 100 * minor
 * + patch (minor and patch stay below 100), for #if.
 */
#define NEVTABD_VERSION_MAJOR 1
#define NEVTABD_VERSION_MINOR 2
#define NEVTABD_VERSION_PATCH 0
#define NEVTABD_VERSION_STRING "1.2.0"
#define NEVTABD_VERSION \
    (NEVTABD_VERSION_MAJOR * 10000 + NEVTABD_VERSION_MINOR * 100 + NEVTABD_VERSION_PATCH)

#if defined(_WIN32)
#define NEVTABD_API
#else
#define NEVTABD_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Interpolate y0(i) at x0(i), i = 1..nx0y0, from the table (x(i), y(i)),
 * i = 1..nxy, with the polynomial of degree `order` through order + 1
 * consecutive table points around x0(i). x ascends or descends; x0 may come
 * in any order, but a sorted batch is located fastest. A negative order acts
 * as order 0 (the ordinate at the bracket's first index). Points equal to an
 * end value are in range; NaN points pass the range check.
 *
 * The window of x0(i), whose bracket is j (x0(i) between x(j) and x(j+1),
 * see huntf_), starts order / 2 points before j: for an odd order (an
 * even number of points) it is centred on the bracket (order 3: x(j-1) ..
 * x(j+2)), for an even order it has one point more on j's side (order 2:
 * x(j-1) .. x(j+1)); near the ends of the table it is shifted inwards to
 * stay within 1..nxy. Each bracket is hunted from the previous point's, so
 * at a knot order 0 gives one of two ordinates by the point before it
 * (x = 1..8, y = x^3: x0 = (4) gives 64, x0 = (8, 4) gives 27 for 4): a
 * batch split at a knot may give other bits than the whole. The engine
 * (nevtabd_engine.h) gives every point its own answer.
 *
 * A table that is not monotonic is not refused: each point gets the
 * polynomial of the window its hunted bracket names, which may then depend
 * on the points before it. A NaN point gives NaN. y0 may not overlap x, y
 * or x0. On a refusal the values of the points before the refused one are
 * stored and nothing is written from the refused point on.
 *
 * nevtabd_ refuses nxy > 100000 or nx0y0 > 750000 and otherwise calls
 * nevtab_ with the same arguments; nevtab_ has no size limit.
 */
NEVTABD_API void nevtabd_(const double *x, const double *y, const double *x0,
                          double *y0, const int *nxy, const int *nx0y0,
                          const int *order);
NEVTABD_API void nevtab_(const double *x, const double *y, const double *x0,
                         double *y0, const int *nxy, const int *nx0y0,
                         const int *order);

/*
 * Bracket of *x in xx(1..n), hunting outward from the guess *jlo1 (left
 * unchanged; outside 1..n means no guess) with doubling steps, then
 * bisecting. The table ascends when xx(n) > xx(1), else it counts as
 * descending. Result j, 0 <= j <= n: x lies between xx(j) and xx(j+1);
 * 0 before xx(1), n beyond xx(n). n < 1 returns 0 and reads nothing.
 *
 * At a knot the answer depends on the path (xx = 1..8):
 *   x    guess  result   why
 *   4.5  any    4        strictly inside a bracket
 *   4    4      4        hunting tests x >= xx(j)
 *   4    0      3        bisection tests x > xx(j)
 *   1    0      0
 *   1    1      1
 *   8    0      7
 *   8    8      8        the hunt runs past n
 */
NEVTABD_API int huntf_(const double *xx, const int *n, const double *x,
                       const int *jlo1);

/*
 * Value at *x of the polynomial through (xa(i), ya(i)), i = 1..n, by
 * Neville's tableau starting at the nearest point (lowest index on ties).
 * *dy receives the last correction added, an error estimate; it is left
 * unchanged when n == 1. n < 1 returns ya(1). n <= 10.
 */
NEVTABD_API double polint_(const double *xa, const double *ya, const int *n,
                           const double *x, double *dy);

#ifdef __cplusplus
}
#endif

#endif
