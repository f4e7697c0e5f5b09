// The kernels in portable lanes, for any CPU.
#include <cmath>
#include <cstdint>
#include <limits>

#include "export/platform.h"
#include "interp/batch.h"
#include "interp/hunt.h"
#include "interp/kernels/entries.h"
#include "interp/neville.h"
#include "interp/window.h"

NEVTABD_KERNELS_OPTIMIZE

#include "interp/kernels/driver.h"
#include "interp/kernels/lanes_portable.h"
#include "interp/kernels/locate_portable.h"

namespace nevtabd {
namespace {

// This unit's own, so that every kernel instantiated for it is too.
struct unit_lanes : kernels::portable_lanes {};
using driver = kernels::batch_driver<unit_lanes, kernels::plain_search<unit_lanes>>;

}  // namespace

refusal interpolate_portable(const batch& b) { return driver::interpolate(b); }

}  // namespace nevtabd
