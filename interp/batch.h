// One validated batch of nevtab_'s work, as every path takes it, and the
// refusals of its points.
#ifndef NEVTABD_BATCH_H
#define NEVTABD_BATCH_H

#include <cstddef>
#include <cstdint>

#include "interp/refusal.h"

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
    // Null, or the index engine::make_index made of this table
    // (index_length(nxy) entries): only speeds scattered points up.
    const std::uint32_t* index = nullptr;
    // A point equal to the knot x(j+1) above its bracket j takes j + 1 for its
    // window (see knot_bracket), so that no result at a knot depends on the
    // bracket the hunt reached it by: with finite ordinates only order 0's
    // value and the sign of a zero can tell. The hunt of the next point still
    // starts from j.
    bool knots = false;
    // 0: the values. 1 to 9: that derivative of each point's polynomial
    // instead, and in dy that of its last correction (see
    // neville_derivative); 0 beyond the order.
    std::int32_t deriv = 0;
    // Where column c starts: of y at y + c ystep, of y0 and dy at + c ostep;
    // 0 for nxy and nx0y0, the columns one after the other.
    std::ptrdiff_t ystep = 0;
    std::ptrdiff_t ostep = 0;
};

// The steps between columns of a batch (see batch::ystep).
inline std::ptrdiff_t y_step(const batch& b) { return b.ystep ? b.ystep : b.nxy; }
inline std::ptrdiff_t out_step(const batch& b) { return b.ostep ? b.ostep : b.nx0y0; }

// The refusals of point i (0-based) of a batch: beyond the bounds, or a zero
// den at step s of the window starting at x[k] (0-based).
inline refusal out_of_range_at(std::int32_t i, double x0, range_bounds b) {
    refusal r;
    r.code = out_of_range;
    r.point = i + 1;
    r.x0 = x0;
    r.bounds = b;
    return r;
}

inline refusal duplicate_at(std::int32_t i, std::int32_t k, tableau_step s) {
    refusal r;
    r.code = duplicate_points;
    r.point = i + 1;
    r.window = k + 1;
    r.step = s;
    return r;
}

}  // namespace nevtabd

#endif
