// The batch kernels: the driver, the tableau and the locating, built once
// for each lane type, and the choice between them.
//
// Each lane type defines, in its namespace, a vector type V of `lanes`
// doubles, a mask type M and these operations, each a single binary64
// operation per lane (no fused or reassociated forms):
//   splat(d)  load(a, s, i) = (a[s[0] + i], a[s[1] + i], ...)
//   loadu(p) = (p[0], p[1], ...)  add sub mul div  vabs  neg
//   lt(a, b)  eq(a, b) (ordered)  either(m1, m2)  pick(m, a, b) = m ? a : b
//   any(m)  all(m)  store(v, out) (all lanes to out[0..lanes))
//   load_window<N>(a, s, w): w[i] = load(a, s, i) for i < N
#include "interp/fast.h"

#include <cmath>
#include <cstdint>

// The AVX2 kernels: x86-64 with GCC or Clang (-DNEVTABD_AVX2=0 leaves them out).
#ifndef NEVTABD_AVX2
#if (defined(__x86_64__) || defined(_M_X64)) && (defined(__GNUC__) || defined(__clang__))
#define NEVTABD_AVX2 1
#else
#define NEVTABD_AVX2 0
#endif
#endif
#if NEVTABD_AVX2
#include <immintrin.h>
#endif

// The kernels rely on their fixed-size loops being unrolled and their small
// arrays kept in registers, which GCC does at -O3 but not at -O2 (R builds
// packages at -O2). Only where the AVX2 kernels are built, x86-64, whose
// baseline and AVX2 code have no fused multiply-add to contract into, so no
// result can change; and not under the sanitizers, where speed is not the
// point. Without variable locations in the debug information (line
// information stays): in this much unrolled code, where every variable
// lives in a vector register, they are of little use and cost a sixth of
// the unit's compile time.
#if NEVTABD_AVX2 && defined(__GNUC__) && !defined(__clang__) && defined(__OPTIMIZE__) && \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#pragma GCC optimize("O3", "no-var-tracking")
#endif

namespace nevtabd {
namespace {

namespace portable {

struct table {
    const double* p;
    double operator()(std::int64_t i) const { return p[i - 1]; }
};

#include "interp/lanes_portable.inc"
#define NEVTABD_LOCATE_AVX2 0
#include "interp/locate.inc"
#undef NEVTABD_LOCATE_AVX2
#include "interp/tableau.inc"
#include "interp/driver.inc"

}  // namespace portable

#if NEVTABD_AVX2
namespace avx2 {
// Outside the AVX2 region, like the hunt: the hunt is baseline code, which
// the AVX2 kernels may inline, while an AVX2 accessor could not be inlined
// into the hunt.
struct table {
    const double* p;
    double operator()(std::int64_t i) const { return p[i - 1]; }
};
}  // namespace avx2

// Everything defined from here to the pop is compiled for AVX2, and only
// called after the CPU was seen to have it. Nothing here has external
// linkage (the hunt is instantiated on this unit's own table type), so no
// AVX2 code can stand in for a baseline copy elsewhere.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace avx2 {

#include "interp/lanes_avx2.inc"
#define NEVTABD_LOCATE_AVX2 1
#include "interp/locate.inc"
#undef NEVTABD_LOCATE_AVX2
#include "interp/tableau.inc"
#include "interp/driver.inc"

}  // namespace avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

}  // namespace

bool avx2_available() {
#if NEVTABD_AVX2
    // A load and a test of what the runtime found at start-up.
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

refusal interpolate_batch(const batch& b, kernel_path path) {
    if (path == kernel_path::plain) return interpolate_plain(b);
#if NEVTABD_AVX2
    if (path != kernel_path::portable && avx2_available()) return avx2::interpolate(b);
#endif
    return portable::interpolate(b);
}

}  // namespace nevtabd
