// The entry of each kernels unit, one for each instruction set built in.
#ifndef NEVTABD_KERNELS_ENTRIES_H
#define NEVTABD_KERNELS_ENTRIES_H

#include "export/platform.h"
#include "interp/batch.h"

namespace nevtabd {

refusal interpolate_portable(const batch& b);
#if NEVTABD_AVX2
// Only once the CPU was seen to have AVX2.
refusal interpolate_avx2(const batch& b);
#endif

}  // namespace nevtabd

#endif
