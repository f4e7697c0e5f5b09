// Four lanes in AVX2 registers, with the operations portable_lanes
// describes. Compiled only for AVX2: its includer makes the region (see
// kernels_avx2.cpp).
#ifndef NEVTABD_KERNELS_LANES_AVX2_H
#define NEVTABD_KERNELS_LANES_AVX2_H

#include "export/platform.h"

#if NEVTABD_AVX2
#include <immintrin.h>

#include <cstdint>

namespace nevtabd::kernels {

struct avx2_lanes {
    static constexpr std::int32_t lanes = 4;
    struct V {
        __m256d v;
    };
    struct M {
        __m256d m;  // all ones or all zeros per lane, as the compares leave it
    };

    // Masks are registers, as cheap to keep as to form again.
    static constexpr bool masks_in_registers = true;

    // The tableau asks for no ordinates ahead: at this speed, windows in
    // order on a table beyond the cache are bound by the memory's bandwidth,
    // which the requests would only share.
    static constexpr bool fetch_ahead = false;

    static V splat(double d) { return {_mm256_set1_pd(d)}; }
    static V load(const double* a, const std::int32_t* s, int i) {
        return {_mm256_set_pd(a[s[3] + i], a[s[2] + i], a[s[1] + i], a[s[0] + i])};
    }
    static V loadu(const double* p) { return {_mm256_loadu_pd(p)}; }
    static V add(V a, V b) { return {_mm256_add_pd(a.v, b.v)}; }
    static V sub(V a, V b) { return {_mm256_sub_pd(a.v, b.v)}; }
    static V mul(V a, V b) { return {_mm256_mul_pd(a.v, b.v)}; }
    static V div(V a, V b) { return {_mm256_div_pd(a.v, b.v)}; }
    // fabs clears the sign bit, NaN or not.
    static V vabs(V a) { return {_mm256_andnot_pd(_mm256_set1_pd(-0.0), a.v)}; }
    // Negation flips the sign bit, as the scalar -a does.
    static V neg(V a) { return {_mm256_xor_pd(_mm256_set1_pd(-0.0), a.v)}; }
    static M lt(V a, V b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)}; }
    static M eq(V a, V b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ)}; }
    static M either(M a, M b) { return {_mm256_or_pd(a.m, b.m)}; }
    static V pick(M m, V a, V b) { return {_mm256_blendv_pd(b.v, a.v, m.m)}; }
    static bool any(M m) { return _mm256_movemask_pd(m.m) != 0; }
    static bool all(M m) { return _mm256_movemask_pd(m.m) == 0xf; }
    static void store(V v, double* out) { _mm256_storeu_pd(out, v.v); }

    // w[i] = load(a, s, i) for i < N: whole rows read and transposed, four
    // or two elements at a time, never beyond a[s[l] + N - 1].
    template <int N>
    static void load_window(const double* a, const std::int32_t* s, V* w) {
        const double* p[4] = {a + s[0], a + s[1], a + s[2], a + s[3]};
        int i = 0;
        for (; i + 4 <= N; i += 4) {
            const __m256d r0 = _mm256_loadu_pd(p[0] + i), r1 = _mm256_loadu_pd(p[1] + i);
            const __m256d r2 = _mm256_loadu_pd(p[2] + i), r3 = _mm256_loadu_pd(p[3] + i);
            const __m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
            const __m256d t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
            w[i] = {_mm256_permute2f128_pd(t0, t2, 0x20)};
            w[i + 1] = {_mm256_permute2f128_pd(t1, t3, 0x20)};
            w[i + 2] = {_mm256_permute2f128_pd(t0, t2, 0x31)};
            w[i + 3] = {_mm256_permute2f128_pd(t1, t3, 0x31)};
        }
        for (; i + 2 <= N; i += 2) {
            const __m256d r02 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(p[0] + i)),
                                                     _mm_loadu_pd(p[2] + i), 1);
            const __m256d r13 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(p[1] + i)),
                                                     _mm_loadu_pd(p[3] + i), 1);
            w[i] = {_mm256_unpacklo_pd(r02, r13)};
            w[i + 1] = {_mm256_unpackhi_pd(r02, r13)};
        }
        for (; i < N; ++i) w[i] = load(a, s, i);
    }
};

}  // namespace nevtabd::kernels

#endif  // NEVTABD_AVX2

#endif
