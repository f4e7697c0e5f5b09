// The lane types for the batch kernels and the choice between them.
#include "interp/fast.h"

#include <cmath>
#include <cstdint>

#if (defined(__x86_64__) || defined(_M_X64)) && (defined(__GNUC__) || defined(__clang__))
#define NEVTABD_AVX2 1
#include <immintrin.h>
#else
#define NEVTABD_AVX2 0
#endif

namespace nevtabd {
namespace {

// Four lanes in plain C++; the compiler may map them to whatever vector
// registers the baseline target has. Each operation is the scalar one.
namespace portable {

struct table {
    const double* p;
    double operator()(std::int64_t i) const { return p[i - 1]; }
};

inline constexpr std::int32_t lanes = 4;
struct V {
    double v[lanes];
};
struct M {
    bool b[lanes];
};

#define NEVTABD_LANEWISE(expr)                         \
    V r;                                               \
    for (int l = 0; l < lanes; ++l) r.v[l] = (expr);   \
    return r

inline V splat(double d) { NEVTABD_LANEWISE(d); }
inline V load(const double* const* p, int i) { NEVTABD_LANEWISE(p[l][i]); }
inline V add(V a, V b) { NEVTABD_LANEWISE(a.v[l] + b.v[l]); }
inline V sub(V a, V b) { NEVTABD_LANEWISE(a.v[l] - b.v[l]); }
inline V mul(V a, V b) { NEVTABD_LANEWISE(a.v[l] * b.v[l]); }
inline V div(V a, V b) { NEVTABD_LANEWISE(a.v[l] / b.v[l]); }
inline V vabs(V a) { NEVTABD_LANEWISE(std::fabs(a.v[l])); }
inline V pick(M m, V a, V b) { NEVTABD_LANEWISE(m.b[l] ? a.v[l] : b.v[l]); }
#undef NEVTABD_LANEWISE

inline M lt(V a, V b) {
    M r;
    for (int l = 0; l < lanes; ++l) r.b[l] = a.v[l] < b.v[l];
    return r;
}
inline M eq(V a, V b) {
    M r;
    for (int l = 0; l < lanes; ++l) r.b[l] = a.v[l] == b.v[l];
    return r;
}
inline M either(M a, M b) {
    M r;
    for (int l = 0; l < lanes; ++l) r.b[l] = a.b[l] || b.b[l];
    return r;
}
inline bool any(M m) {
    bool r = false;
    for (int l = 0; l < lanes; ++l) r = r || m.b[l];
    return r;
}
inline void store(V v, double* out) {
    for (int l = 0; l < lanes; ++l) out[l] = v.v[l];
}

#include "interp/fast_kernels.inc"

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

inline constexpr std::int32_t lanes = 4;
struct V {
    __m256d v;
};
struct M {
    __m256d m;  // all ones or all zeros per lane, as the compares leave it
};

inline V splat(double d) { return {_mm256_set1_pd(d)}; }
inline V load(const double* const* p, int i) {
    return {_mm256_set_pd(p[3][i], p[2][i], p[1][i], p[0][i])};
}
inline V add(V a, V b) { return {_mm256_add_pd(a.v, b.v)}; }
inline V sub(V a, V b) { return {_mm256_sub_pd(a.v, b.v)}; }
inline V mul(V a, V b) { return {_mm256_mul_pd(a.v, b.v)}; }
inline V div(V a, V b) { return {_mm256_div_pd(a.v, b.v)}; }
// fabs clears the sign bit, NaN or not.
inline V vabs(V a) { return {_mm256_andnot_pd(_mm256_set1_pd(-0.0), a.v)}; }
inline M lt(V a, V b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)}; }
inline M eq(V a, V b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ)}; }
inline M either(M a, M b) { return {_mm256_or_pd(a.m, b.m)}; }
inline V pick(M m, V a, V b) { return {_mm256_blendv_pd(b.v, a.v, m.m)}; }
inline bool any(M m) { return _mm256_movemask_pd(m.m) != 0; }
inline void store(V v, double* out) { _mm256_storeu_pd(out, v.v); }

#include "interp/fast_kernels.inc"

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
    // Computed once, on first use; a constant from then on.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

void interpolate_batch(const batch& b, kernel_path path) {
    if (path == kernel_path::plain) return interpolate_plain(b);
#if NEVTABD_AVX2
    if (path != kernel_path::portable && avx2_available()) return avx2::interpolate(b);
#endif
    portable::interpolate(b);
}

}  // namespace nevtabd
