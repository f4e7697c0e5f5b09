#include "interp/dispatch.h"

#include "interp/checks.h"
#include "interp/kernels/entries.h"
#include "interp/reference.h"

namespace nevtabd {

bool avx2_available() {
#if NEVTABD_AVX2
    // A load and a test of what the runtime found at start-up.
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

refusal interpolate_batch(const batch& b, kernel_path path) {
    // A batch of a few points has nothing for the lanes to share: the set-up
    // of a kernel's blocks would cost more than its points.
    if (path == kernel_path::plain || (path == kernel_path::best && b.nx0y0 < few_points))
        return interpolate_plain(b);
#if NEVTABD_AVX2
    if (path != kernel_path::portable && avx2_available()) return interpolate_avx2(b);
#endif
    return interpolate_portable(b);
}

refusal interpolate(const double* x, const double* y, const double* x0, double* y0,
                    std::int32_t nxy, std::int32_t nx0y0, std::int32_t order, target t) {
    std::int32_t m = 0;
    if (const stop_code c = check_counts(nxy, nx0y0, order, &m)) {
        refusal r;
        r.code = c;
        return r;
    }
    return interpolate_batch({x, y, x0, y0, nxy, nx0y0, m, table_bounds(t, x[0], x[nxy - 1])});
}

}  // namespace nevtabd
