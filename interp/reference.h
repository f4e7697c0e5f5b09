// The plain loop, one point at a time: the reference whose results, bit for
// bit, every kernel path gives.
#ifndef NEVTABD_REFERENCE_H
#define NEVTABD_REFERENCE_H

#include "interp/batch.h"

namespace nevtabd {

// Fills y0 point after point up to the first refused point, and returns
// that refusal: the range check, the hunt from the previous bracket, the
// window around the bracket, Neville's value.
refusal interpolate_plain(const batch& b);

}  // namespace nevtabd

#endif
