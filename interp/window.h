// Where a point's window lies: the two rules the reference and the kernels
// share.
#ifndef NEVTABD_WINDOW_H
#define NEVTABD_WINDOW_H

#include <cstdint>

#include "export/platform.h"

namespace nevtabd {

// The first table index (0-based) of the window of m points for bracket j:
// (m - 1) / 2 points before j, shifted inwards at the ends of the table.
// 1 <= m <= nxy, so neither shift can overflow and the start ends in
// 0..nxy-m.
NEVTABD_INLINE std::int32_t window_start(std::int32_t j, std::int32_t m, std::int32_t nxy) {
    std::int32_t k = j - (m - 1) / 2;
    if (k <= 0) k = 1;
    if (k > nxy - m + 1) k = nxy - m + 1;
    return k - 1;
}

// The bracket whose window a point takes where a knot's own window is
// asked for: j + 1 when x0 is the knot x(j+1) above its bracket j, else j;
// so that no result at a knot depends on the bracket the hunt reached it
// by. x is the table, 0-based, 0 <= j <= nxy. Without a branch, so that a
// loop of it runs in vector registers.
NEVTABD_INLINE std::int32_t knot_bracket(const double* x, std::int32_t nxy, double x0,
                                         std::int32_t j) {
    const std::int32_t above = j < nxy ? j : nxy - 1;
    return j + ((x0 == x[above]) & (j < nxy));
}

}  // namespace nevtabd

#endif
