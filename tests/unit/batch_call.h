// One call of the batch kernels with every slot of its results kept, and
// what two calls must share: the refusal, field by field, and the bits.
#ifndef NEVTABD_TESTS_BATCH_CALL_H
#define NEVTABD_TESTS_BATCH_CALL_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "interp/checks.h"
#include "interp/dispatch.h"
#include "interp/hunt.h"
#include "interp/neville.h"

namespace nevtabd_test {

// What no result is: a slot still holding it was not written.
constexpr double unwritten = -123456.75;

struct outcome {
    nevtabd::refusal refusal;
    std::vector<double> y0, dy;  // every slot; unwritten ones keep the marker
};

// Runs b on `path` into results of its own (estimates only if asked); b.y0
// and b.dy are replaced. A call of no columns still gets one column's slots,
// so that any write shows.
inline outcome run(nevtabd::batch b, nevtabd::kernel_path path, bool estimates) {
    const std::size_t slots = std::size_t(b.nx0y0) * std::size_t(std::max(b.columns, 1));
    outcome o;
    o.y0.assign(slots, unwritten);
    o.dy.assign(slots, unwritten);
    b.y0 = o.y0.data();
    b.dy = estimates ? o.dy.data() : nullptr;
    o.refusal = nevtabd::interpolate_batch(b, path);
    return o;
}

inline std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

inline bool same_bits(double a, double b) { return bits(a) == bits(b); }

// Whether a and b are the same bits, or both NaN (of any sign and payload).
inline bool same_or_both_nan(double a, double b) {
    return same_bits(a, b) || (std::isnan(a) && std::isnan(b));
}

// The first slot where two results differ (in any bit, unless `same` says
// otherwise), or -1.
inline long first_difference(const std::vector<double>& a, const std::vector<double>& b,
                             bool (*same)(double, double) = same_bits) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (!same(a[i], b[i])) return long(i);
    return a.size() == b.size() ? -1 : long(std::min(a.size(), b.size()));
}

// Every field of a refusal, reals with their bits: equal texts, equal refusals.
inline std::string describe(const nevtabd::refusal& r) {
    char s[256];
    std::snprintf(s, sizeof s,
                  "code %d point %d window %d step (%d, %d) x0 %a [%016llx] bounds %a %a "
                  "[%016llx %016llx]",
                  int(r.code), int(r.point), int(r.window), int(r.step.i), int(r.step.m), r.x0,
                  (unsigned long long)bits(r.x0), r.bounds.max, r.bounds.min,
                  (unsigned long long)bits(r.bounds.max), (unsigned long long)bits(r.bounds.min));
    return s;
}

// The paths that must give what the plain loop gives.
inline std::vector<nevtabd::kernel_path> fast_paths() {
    std::vector<nevtabd::kernel_path> p = {nevtabd::kernel_path::portable};
    if (nevtabd::avx2_available()) p.push_back(nevtabd::kernel_path::avx2);
    return p;
}

inline const char* name(nevtabd::kernel_path p) {
    return p == nevtabd::kernel_path::avx2 ? "avx2" : "portable";
}

}  // namespace nevtabd_test

#endif
