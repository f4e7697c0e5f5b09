// nevtab_'s work by the fastest path the CPU runs: the checks, then the
// batch by one of the kernels, whose results are the plain loop's bit for
// bit.
#ifndef NEVTABD_DISPATCH_H
#define NEVTABD_DISPATCH_H

#include <cstdint>

#include "export/platform.h"
#include "interp/batch.h"

namespace nevtabd {

enum class kernel_path {
    best,      // AVX2 when the CPU has it, else portable
    plain,     // the straight loop, one point at a time
    portable,  // lanes in plain C++, for any CPU
    avx2,      // lanes in AVX2 registers (x86-64 only)
};

// Batches shorter than this take the plain loop on the best path; only a
// choice of speed.
inline constexpr std::int32_t few_points = 8;

// True when the AVX2 kernels are built in and the CPU runs them.
bool avx2_available();

// Fills y0 as the plain loop would, up to the same refused point, and returns
// the same refusal. A path that is not available runs portable.
refusal interpolate_batch(const batch& b, kernel_path path = kernel_path::best);

// nevtab_'s work: the counts and the order checked, in nevtab_'s order, then
// y0 filled up to the first refused point, with target t's rule for NaN ends.
refusal interpolate(const double* x, const double* y, const double* x0, double* y0,
                    std::int32_t nxy, std::int32_t nx0y0, std::int32_t order,
                    target t = this_target);

}  // namespace nevtabd

#endif
