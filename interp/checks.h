// The checks of a call before any work: the checking entry's limits, the
// counts and the order, and the bounds every point is checked against.
#ifndef NEVTABD_CHECKS_H
#define NEVTABD_CHECKS_H

#include <cstdint>

#include "export/platform.h"
#include "interp/refusal.h"

namespace nevtabd {

inline constexpr std::int32_t nxymax = 100000;
inline constexpr std::int32_t nx0y0max = 750000;

// nevtabd_'s own check, before nevtab_'s: too_big beyond nxymax or nx0y0max.
refusal size_limits(std::int32_t nxy, std::int32_t nx0y0);

// nevtab_'s checks of the counts and the order, in its order; the window
// size, 1..10 and at most nxy, in *m when they pass.
stop_code check_counts(std::int32_t nxy, std::int32_t nx0y0, std::int32_t order, std::int32_t* m);

// The two bounds of the range check, with the target's rule for NaN ends.
range_bounds table_bounds(target t, double x1, double xn);

}  // namespace nevtabd

#endif
