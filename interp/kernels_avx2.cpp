// The kernels in AVX2 lanes, with AVX2's searches.
#include "export/platform.h"

#if NEVTABD_AVX2
#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "interp/batch.h"
#include "interp/hunt.h"
#include "interp/kernels/entries.h"
#include "interp/neville.h"
#include "interp/window.h"

NEVTABD_KERNELS_OPTIMIZE

// The headers above stay outside the AVX2 region: the hunt and the window
// rules are baseline code, which the AVX2 kernels may inline, while AVX2
// code could not be inlined into them. Every kernel is instantiated for
// this unit's own lanes type, so none has external linkage and no AVX2
// code can stand in for a baseline copy elsewhere.
NEVTABD_AVX2_BEGIN

#include "interp/kernels/driver.h"
#include "interp/kernels/lanes_avx2.h"
#include "interp/kernels/locate_avx2.h"

namespace nevtabd {
namespace {

struct unit_lanes : kernels::avx2_lanes {};
using driver = kernels::batch_driver<unit_lanes, kernels::avx2_search<unit_lanes>>;

}  // namespace

refusal interpolate_avx2(const batch& b) { return driver::interpolate(b); }

}  // namespace nevtabd

NEVTABD_AVX2_END
#endif
