// The batch loop of nevtab_, organised to run several points at a time.
//
// Point by point the work is the plain loop: range check of x0(i), the hunt
// from the previous bracket, the window around the bracket, Neville's value.
// The kernels in fast.cpp do exactly that arithmetic, operation for
// operation, in SIMD lanes; they only change how the work is scheduled.
#ifndef NEVTABD_FAST_H
#define NEVTABD_FAST_H

#include <cstddef>
#include <cstdint>
#include <limits>

#include "interp/nevtabd_impl.h"

namespace nevtabd {

// One validated call of nevtab_: counts checked, window size m in 1..10 and
// m <= nxy, bounds of the range check already chosen.
//
// The fields after bounds are for callers inside the package; their
// defaults are nevtab_'s call. With `columns` > 1, y holds that many columns of nxy
// ordinates one after the other, and y0 (and dy) as many columns of nx0y0
// results: column c of y at y + c nxy, of y0 at y0 + c nx0y0. Every column
// shares the brackets and windows. dy, when not null, receives each value's
// error estimate, the last correction of its tableau (NaN for m = 1, whose
// tableau makes none).
struct batch {
    const double* x;
    const double* y;
    const double* x0;
    double* y0;
    std::int32_t nxy;
    std::int32_t nx0y0;
    std::int32_t m;
    range_bounds bounds;
    double* dy = nullptr;
    std::int32_t columns = 1;  // 0 or more
    // The caller has seen x strictly monotonic, so no call looks again.
    bool strictly_monotonic = false;
    // A point equal to the knot x(j+1) above its bracket j takes j + 1 for its
    // window where that changes a result (order 0's value, the sign of a
    // zero estimate), so that no result at a knot depends on the bracket the
    // hunt reached it by. The hunt of the next point still starts from j.
    bool knots = false;
    // 0: the values. 1 to 9: that derivative of each point's polynomial
    // instead, and in dy that of its last correction (see
    // neville_derivative); 0 beyond the order.
    std::int32_t deriv = 0;
};

enum class kernel_path {
    best,      // AVX2 when the CPU has it, else portable
    plain,     // the straight loop, one point at a time
    portable,  // lanes in plain C++, for any CPU
    avx2,      // lanes in AVX2 registers (x86-64 only)
};

// True when the AVX2 kernels are built in and the CPU runs them.
bool avx2_available();

// Fills y0 as the plain loop would, up to the same refused point, and returns
// the same refusal. A path that is not available runs portable.
refusal interpolate_batch(const batch& b, kernel_path path = kernel_path::best);

// The plain loop itself: the reference the kernels follow.
refusal interpolate_plain(const batch& b);

// The refusals of point i (0-based) of a batch: beyond the bounds, or a zero
// den at step s of the window starting at x[k] (0-based).
refusal out_of_range_at(std::int32_t i, double x0, range_bounds b);
refusal duplicate_at(std::int32_t i, std::int32_t k, tableau_step s);

}  // namespace nevtabd

#endif
