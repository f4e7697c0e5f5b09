/*
 * Screens a call's sizes and order, then picks the range check's bounds, without reading an array.
 */
#include "interp/checks.h"

#include <cmath>

#include "interp/neville.h"

namespace nevtabd {

refusal size_limits(std::int32_t nxy, std::int32_t nx0y0) {
    refusal r;
    if (nxy > nxymax || nx0y0 > nx0y0max) r.code = too_big;
    return r;
}

stop_code check_counts(std::int32_t nxy, std::int32_t nx0y0, std::int32_t order, std::int32_t* m) {
    if (nx0y0 <= 0) return negative_count;
    if (nxy <= 1) return short_table;
    // 64 bits: order + 1 must not overflow at INT32_MAX.
    const std::int64_t wide_m = std::int64_t(order) + 1 <= 0 ? 1 : std::int64_t(order) + 1;
    // Any negative order has become a window of 1; order 3 needs 4 knots, so nxy = 3 is refused
    // and *m stays unwritten.
    if (wide_m > nxy || wide_m > polint_capacity) return window_too_big;
    *m = std::int32_t(wide_m);
    return accepted;
}

range_bounds table_bounds(target t, double x1, double xn) {
    if (range_nan_takes_last(t) && (std::isnan(x1) || std::isnan(xn))) return {xn, xn};
    // Larger end first: 5 and 1 give {5, 1}. Here a single NaN end leaves the other as both
    // bounds.
    return {(xn > x1 || std::isnan(x1)) ? xn : x1, (x1 > xn || std::isnan(x1)) ? xn : x1};
}

}  // namespace nevtabd
