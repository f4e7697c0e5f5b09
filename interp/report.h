// What the exported routines decide beyond the numerics, and the records of
// each refusal laid out into any sink: standard output in the library, a
// string in the fuzz targets, so that the layout they check is the shipped one.
#ifndef NEVTABD_REPORT_H
#define NEVTABD_REPORT_H

#include <cstdint>

#include "export/platform.h"
#include "interp/refusal.h"

namespace nevtabd {
namespace diag {
class sink;
}

// nevtabd_'s own check, before nevtab_'s: too_big beyond nxymax or nx0y0max.
refusal size_limits(std::int32_t nxy, std::int32_t nx0y0);

// polint_'s work: n checked (too_many_points beyond polint_capacity), ya(1)
// for n < 1, else the tableau's value in *y, or its failing step.
refusal polint(const double* xa, const double* ya, std::int32_t n, double x, double* y,
               double* dy);

// The records of a refusal of nevtab_'s (from interpolate) or nevtabd_'s
// (from size_limits), for target t; the call's own arguments fill in what
// the refusal does not carry.
void nevtab_records(diag::sink& out, target t, const refusal& r, const double* x,
                    const double* y, std::int32_t nxy, std::int32_t nx0y0, std::int32_t order);

// The records of a refusal of polint's.
void polint_records(diag::sink& out, target t, const refusal& r, const double* xa,
                    const double* ya, std::int32_t n);

}  // namespace nevtabd

#endif
