/*
 * nevtabd_status: the interpolation of nevtabd for callers that must go on
 * after bad input. The same numerics as nevtabd_ and nevtab_ (bit for bit
 * the same results), but a refusal is returned as a code: nothing is
 * printed and the process is never ended. Link with -lnevtabd_status
 * instead of -lnevtabd (pkg-config nevtabd_status, CMake target
 * nevtabd::nevtabd_status). Positions are 1-based in this text.
 *
 * Every argument is passed by address, as in nevtabd.h, so the routines
 * can be called from C, Fortran and ctypes alike (not usefully from R's .C,
 * which drops the code a routine returns). They keep no state:
 * concurrent calls on distinct output arrays do not interfere, whether they
 * succeed or are refused, and each refused call gets its own code.
 */
#ifndef NEVTABD_STATUS_H
#define NEVTABD_STATUS_H

#include "nevtabd.h" /* the version and NEVTABD_API */

#ifdef __cplusplus
extern "C" {
#endif

/*
 * nevtab_'s interpolation. Returns 0 with y0(1..nx0y0) filled, or the code
 * with which nevtab_ would have stopped:
 *
 *   code  when (checked in this order)
 *   ----  --------------------------------------------------------------
 *     94  nx0y0 < 0
 *     92  nxy <= 1
 *     93  order + 1 > nxy or order > 9 (the window does not fit)
 *    991  x0(*point) outside [min, max] of x(1), x(nxy)
 *     99  two abscissas of x0(*point)'s window coincide, as the tableau's
 *         subtraction sees them
 *
 * nx0y0 == 0 (an empty batch), which nevtab_ refuses with 94, returns 0 and
 * writes nothing once the table and the order pass (92 and 93 still come
 * first). *point is the 1-based index of the refused point for 991 and 99,
 * else 0. Results before the refused point are stored; y0 from it on is
 * left as it was. Windows, knots, NaN points and tables that are not
 * monotonic as for nevtab_ (nevtabd.h). The codes are enum nevtabd_code
 * of nevtabd_engine.h.
 */
NEVTABD_API int nevtab_status_(const double *x, const double *y, const double *x0,
                               double *y0, const int *nxy, const int *nx0y0,
                               const int *order, int *point);

/*
 * polint_'s value, in *y, through (xa(i), ya(i)), i = 1..n. Returns 0; 98
 * when n is outside 1..10 (nothing is read); 99 when two abscissas coincide
 * as the tableau sees them. *dy receives the last correction (unchanged for
 * n == 1); on 99 it holds that of the last column done before the failing
 * one (unchanged when the first column fails). *y is written only on
 * success.
 */
NEVTABD_API int polint_status_(const double *xa, const double *ya, const int *n,
                               const double *x, double *y, double *dy);

#ifdef __cplusplus
}
#endif

#endif
