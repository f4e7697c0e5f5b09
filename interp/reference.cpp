/*
 * Answers a batch point by point, taking every column's value at a point from the same m-point
 * window and passing each point's bracket on as the next hunt's starting guess.
 */
#include "interp/reference.h"

#include <cstddef>
#include <limits>

#include "interp/hunt.h"
#include "interp/neville.h"
#include "interp/window.h"

namespace nevtabd {

refusal interpolate_plain(const batch& bt) {
    const auto& [x, y, x0, y0, nxy, nx0y0, m, b, dy, columns, strict, index, knots, deriv, ys, os] =
        bt;
    // The plain hunt needs no knowledge of the table.
    (void)strict;
    (void)index;
    const array_table xx{x};
    const std::ptrdiff_t ystep = y_step(bt), ostep = out_step(bt);
    std::int32_t kk = 1;
    for (std::int32_t i = 0; i < nx0y0; ++i) {
        const double xi = x0[i];
        // Both comparisons are false for a NaN point, which therefore goes on to the hunt.
        if (xi > b.max || xi < b.min) return out_of_range_at(i, xi, b);
        const std::int32_t j = hunt(xx, nxy, xi, kk);
        // With m = 4 and nxy = 10, bracket 5 gives k = 3 (table points 4 to 7) and bracket 10 is
        // shifted back to k = 6.
        const std::int32_t k = window_start(knots ? knot_bracket(x, nxy, xi, j) : j, m, nxy);
        for (std::int32_t c = 0; c < columns; ++c) {
            // A single point makes no correction: no estimate.
            double e = std::numeric_limits<double>::quiet_NaN();
            const tableau_step s =
                neville_derivative(x + k, y + c * ystep + k, m, xi, deriv, &y0[c * ostep + i], &e);
            if (s.m != 0) return duplicate_at(i, k, s);
            if (dy) dy[c * ostep + i] = e;
        }
        // The hunt's own bracket, not the knot's; a 0 here makes the next hunt bisect the whole
        // table.
        kk = j;
    }
    return {};
}

}  // namespace nevtabd
