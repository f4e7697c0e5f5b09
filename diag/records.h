// The records of each refusal of the exported routines, laid out into any
// sink: standard output in the library, a string in the fuzz targets, so
// that the layout they check is the shipped one.
#ifndef NEVTABD_RECORDS_H
#define NEVTABD_RECORDS_H

#include <cstdint>

#include "diag/diag.h"
#include "export/platform.h"
#include "interp/refusal.h"

namespace nevtabd {

// The records of a refusal of nevtab_'s (from interpolate) or nevtabd_'s
// (from size_limits), for target t; the call's own arguments fill in what
// the refusal does not carry.
void nevtab_records(diag::sink& out, target t, const refusal& r, const double* x, const double* y,
                    std::int32_t nxy, std::int32_t nx0y0, std::int32_t order);

// The records of a refusal of polint's.
void polint_records(diag::sink& out, target t, const refusal& r, const double* xa, const double* ya,
                    std::int32_t n);

}  // namespace nevtabd

#endif
