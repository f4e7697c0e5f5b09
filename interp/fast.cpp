// The lane types for the batch kernels and the choice between them.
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
// packages at -O2): there they run up to three times slower. Only where the
// AVX2 kernels are built, x86-64, whose baseline and AVX2 code have no fused
// multiply-add to contract into, so no result can change.
// Not under the sanitizers (below), where speed is not the point.
#if NEVTABD_AVX2 && defined(__GNUC__) && !defined(__clang__) && defined(__OPTIMIZE__) && \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#pragma GCC optimize("O3")
#endif

// The tableau's pieces are inlined by force (see groups in
// fast_kernels.inc). Under the sanitizers, whose instrumentation of that
// much unrolled code kept GCC compiling this unit for over ten minutes, the
// compiler is left to choose; the operations are the same either way.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NEVTABD_UNROLLED inline
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define NEVTABD_UNROLLED inline
#endif
#endif
#ifndef NEVTABD_UNROLLED
#define NEVTABD_UNROLLED NEVTABD_INLINE
#endif

namespace nevtabd {
namespace {

struct locator {
    const double* x;  // the table, x(i) = x[i - 1]
    std::int32_t n;
    bool ascnd;
    int bits;  // bit length of n: bounds the steps of either phase of the hunt
};

// The guess from the knots' spacing for points x0[0..count), count a
// multiple of 64, n >= 2: k[p] from where x lies between x(1) and x(n) as
// if the knots were evenly spaced, cut to 1 <= k < n, and bit p of in
// whether x lies strictly between x(k) and x(k+1). Any k may come out (the
// knots need not be even, nor ordered, x may be a NaN); only the check is
// relied on. Returns how many are inside.
struct spacing {
    double x1, scale, top;
    explicit spacing(const locator& t)
        : x1(t.x[0]), scale(double(t.n - 1) / (t.x[t.n - 1] - t.x[0])), top(double(t.n - 2)) {}
    // k - 1, in 0..n-2 for any x (a NaN gives 0).
    std::int32_t index(double x) const {
        const double u = (x - x1) * scale;
        return std::int32_t(u >= 0 ? (u <= top ? u : top) : 0);
    }
};

// Four lanes in plain C++; the compiler may map them to whatever vector
// registers the baseline target has. Each operation is the scalar one.
namespace portable {

struct table {
    const double* p;
    double operator()(std::int64_t i) const { return p[i - 1]; }
};

inline constexpr std::int32_t lanes = 4;
inline constexpr int chains = 1;
inline constexpr bool has_hunt_far = false;
inline void hunt_far(const locator&, const double*, std::int32_t*) {}
template <int G = 1>
inline void bisect_far(const locator&, const double*, std::int32_t*, bool*) {}
inline constexpr bool has_span = false;
template <bool ascnd, int W>
inline bool span(const locator&, const double*, std::int32_t, std::int32_t, std::int32_t*) {
    return false;
}
inline std::int32_t guesses(const locator& t, const double* x0, std::int32_t count,
                            std::int32_t* k, std::uint64_t* in) {
    const spacing sp(t);
    std::int32_t good = 0;
    for (std::int32_t w = 0; w < count / 64; ++w) {
        std::uint64_t bits = 0;
        for (int l = 0; l < 64; ++l) {
            const std::int32_t p = 64 * w + l;
            const double x = x0[p];
            const std::int32_t g = sp.index(x) + 1;
            const double a = t.x[g - 1], b = t.x[g];
            const bool s = t.ascnd ? (a < x) & (x < b) : (b < x) & (x < a);
            k[p] = g;
            bits |= std::uint64_t(s) << l;
            good += s;
        }
        in[w] = bits;
    }
    return good;
}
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
inline V load(const double* a, const std::int32_t* s, int i) { NEVTABD_LANEWISE(a[s[l] + i]); }
inline V loadu(const double* p) { NEVTABD_LANEWISE(p[l]); }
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
inline bool all(M m) {
    bool r = true;
    for (int l = 0; l < lanes; ++l) r = r && m.b[l];
    return r;
}
inline void store(V v, double* out) {
    for (int l = 0; l < lanes; ++l) out[l] = v.v[l];
}
template <int N>
inline void load_window(const double* a, const std::int32_t* s, V* w) {
    for (int i = 0; i < N; ++i) w[i] = load(a, s, i);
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
inline V load(const double* a, const std::int32_t* s, int i) {
    return {_mm256_set_pd(a[s[3] + i], a[s[2] + i], a[s[1] + i], a[s[0] + i])};
}
inline V loadu(const double* p) { return {_mm256_loadu_pd(p)}; }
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
inline bool all(M m) { return _mm256_movemask_pd(m.m) == 0xf; }
inline void store(V v, double* out) { _mm256_storeu_pd(out, v.v); }

// w[i] = load(a, s, i) for i < N: whole rows read and transposed, four or
// two elements at a time, never beyond a[s[l] + N - 1].
template <int N>
inline void load_window(const double* a, const std::int32_t* s, V* w) {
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

// The plain hunt for `chains` searches, point xs[s] from guess kk[s];
// kk[s] receives the answer. Four searches per register, every branch of
// the hunt a blend; each phase is stepped often enough for the longest
// search (bits + 1 steps, bits the bit length of n) and a finished search
// idles, reading x(1).
inline constexpr int chains = 16;  // more would spill the state out of registers
inline constexpr bool has_hunt_far = true;
using I = __m256i;
inline I as_i(__m256d m) { return _mm256_castpd_si256(m); }
inline I pick_i(I m, I a, I b) {  // m ? a : b
    return as_i(_mm256_blendv_pd(_mm256_castsi256_pd(b), _mm256_castsi256_pd(a),
                                 _mm256_castsi256_pd(m)));
}
// x(i) for each lane's 1-based i, 1 <= i <= n.
inline __m256d at(const double* x, I i) {
    return _mm256_i64gather_pd(x, _mm256_sub_epi64(i, _mm256_set1_epi64x(1)), 8);
}
// The plain hunt's bisection in lanes: t.bits + 1 halvings close every
// bracket; a closed lane (jhi - jlo == 1) reads x(1) and keeps its bracket.
template <int G>
NEVTABD_INLINE void bisect_lanes(const locator& t, const __m256d* x, I* jlo, I* jhi) {
    const I one = _mm256_set1_epi64x(1);
    const I ones = _mm256_set1_epi64x(-1);
    // A comparison "equals ascnd": kept as is when ascending, inverted otherwise.
    const I flip = t.ascnd ? _mm256_setzero_si256() : ones;
    const double* base = t.x;
    for (int it = 0; it <= t.bits; ++it) {
        for (int g = 0; g < G; ++g) {
            const I open =
                _mm256_xor_si256(_mm256_cmpeq_epi64(_mm256_sub_epi64(jhi[g], jlo[g]), one), ones);
            const I jm = _mm256_srli_epi64(_mm256_add_epi64(jhi[g], jlo[g]), 1);
            const I gt = _mm256_xor_si256(
                as_i(_mm256_cmp_pd(x[g], at(base, pick_i(open, jm, one)), _CMP_GT_OQ)), flip);
            jlo[g] = pick_i(_mm256_and_si256(open, gt), jm, jlo[g]);
            jhi[g] = pick_i(_mm256_andnot_si256(gt, open), jm, jhi[g]);
        }
    }
}
inline void hunt_far(const locator& t, const double* xs, std::int32_t* kk) {
    const I ones = _mm256_set1_epi64x(-1);
    const I one = _mm256_set1_epi64x(1);
    const I zero = _mm256_setzero_si256();
    const I n = _mm256_set1_epi64x(t.n);
    const I n1 = _mm256_set1_epi64x(std::int64_t(t.n) + 1);
    // A comparison "equals ascnd": kept as is when ascending, inverted otherwise.
    const I flip = t.ascnd ? zero : ones;
    const double* base = t.x;
    // The groups of four are stepped together, so that their misses overlap.
    constexpr int G = chains / 4;
    __m256d x[G];
    I jlo[G], jhi[G], inc[G], up[G], on[G];
    for (int g = 0; g < G; ++g) {
        x[g] = _mm256_loadu_pd(xs + 4 * g);
        const I guess = _mm256_set_epi64x(kk[4 * g + 3], kk[4 * g + 2], kk[4 * g + 1], kk[4 * g]);
        on[g] = _mm256_andnot_si256(_mm256_or_si256(_mm256_cmpgt_epi64(one, guess),
                                                    _mm256_cmpgt_epi64(guess, n)),
                                    ones);
        up[g] = _mm256_xor_si256(
            as_i(_mm256_cmp_pd(x[g], at(base, pick_i(on[g], guess, one)), _CMP_GE_OQ)), flip);
        jlo[g] = pick_i(on[g], guess, zero);
        jhi[g] = pick_i(on[g], guess, n1);
        inc[g] = one;
    }
    for (int it = 0; it <= t.bits; ++it) {
        for (int g = 0; g < G; ++g) {
            const I i = pick_i(up[g], _mm256_add_epi64(jlo[g], inc[g]), _mm256_sub_epi64(jhi[g], inc[g]));
            const I out = pick_i(up[g], _mm256_cmpgt_epi64(i, n), _mm256_cmpgt_epi64(one, i));
            const __m256d v = at(base, pick_i(out, one, i));
            const I go = _mm256_xor_si256(pick_i(up[g], as_i(_mm256_cmp_pd(x[g], v, _CMP_GE_OQ)),
                                                 as_i(_mm256_cmp_pd(x[g], v, _CMP_LT_OQ))),
                                          flip);
            const I move = _mm256_and_si256(_mm256_andnot_si256(out, go), on[g]);
            const I stop = _mm256_andnot_si256(move, on[g]);
            const I end = pick_i(out, pick_i(up[g], n1, zero), i);
            jlo[g] = pick_i(up[g], pick_i(move, i, jlo[g]), pick_i(stop, end, jlo[g]));
            jhi[g] = pick_i(up[g], pick_i(stop, end, jhi[g]), pick_i(move, i, jhi[g]));
            inc[g] = pick_i(move, _mm256_add_epi64(inc[g], inc[g]), inc[g]);
            on[g] = move;
        }
    }
    bisect_lanes<G>(t, x, jlo, jhi);
    for (int g = 0; g < G; ++g) {
        alignas(32) std::int64_t r[4];
        _mm256_store_si256(reinterpret_cast<I*>(r), jlo[g]);
        for (int l = 0; l < 4; ++l) kk[4 * g + l] = std::int32_t(r[l]);
    }
}

// For a strictly monotonic table and points xs[0..count), count a multiple
// of 4, near the knots x(c)..x(c+W+1), all present: each point's bracket
// c + (number of x(c+1..c+W) before it), into j[0..count), if every point is
// strictly between x(c) and x(c+W+1) and equal to none of x(c+1..c+W); then
// each is strictly inside its bracket (the table being strictly monotonic)
// and every hunt gives it. False otherwise, j then being meaningless. The
// knots are read once for all the points, and no point waits for another.
inline constexpr bool has_span = true;
// "a comes before b" in the table's direction, and its negation (true for a NaN).
template <bool ascnd>
inline __m256d before(__m256d a, __m256d b) {
    return ascnd ? _mm256_cmp_pd(a, b, _CMP_LT_OQ) : _mm256_cmp_pd(b, a, _CMP_LT_OQ);
}
template <bool ascnd>
inline __m256d not_before(__m256d a, __m256d b) {
    return ascnd ? _mm256_cmp_pd(a, b, _CMP_NLT_UQ) : _mm256_cmp_pd(b, a, _CMP_NLT_UQ);
}
template <bool ascnd, int W>
inline bool span(const locator& t, const double* xs, std::int32_t count, std::int32_t c,
                 std::int32_t* j) {
    const double* p = t.x + (c - 1);  // p[i] = x(c + i)
    __m256d v[W + 2];
    for (int i = 0; i < W + 2; ++i) v[i] = _mm256_broadcast_sd(p + i);
    const __m128i base = _mm_set1_epi32(c);
    const __m256i low = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    __m256d bad = _mm256_setzero_pd();
    for (std::int32_t q = 0; q < count; q += 4) {
        const __m256d x = _mm256_loadu_pd(xs + q);
        __m256d off = _mm256_or_pd(not_before<ascnd>(v[0], x), not_before<ascnd>(x, v[W + 1]));
        // The masks are -1 where true: their sum is minus the count.
        I nb = as_i(before<ascnd>(v[1], x));
        off = _mm256_or_pd(off, _mm256_cmp_pd(v[1], x, _CMP_EQ_OQ));
        for (int i = 2; i <= W; ++i) {
            nb = _mm256_add_epi64(nb, as_i(before<ascnd>(v[i], x)));
            off = _mm256_or_pd(off, _mm256_cmp_pd(v[i], x, _CMP_EQ_OQ));
        }
        bad = _mm256_or_pd(bad, off);
        // The counts fit 32 bits: the low halves.
        const __m128i n32 = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(nb, low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(j + q), _mm_sub_epi32(base, n32));
    }
    return _mm256_movemask_pd(bad) == 0;
}

// For a strictly monotonic table: the bracket of each of the 4 G points
// xs[s] by bisection over the whole table (the plain hunt without a guess),
// and whether the point lies strictly inside it: x(j) and x(j+1) both exist
// and x is strictly between them. Then every hunt, from any guess, gives j.
template <int G = chains / 4>
inline void bisect_far(const locator& t, const double* xs, std::int32_t* j, bool* inside) {
    const I one = _mm256_set1_epi64x(1);
    const I ones = _mm256_set1_epi64x(-1);
    const I n = _mm256_set1_epi64x(t.n);
    const double* base = t.x;
    __m256d x[G];
    I jlo[G], jhi[G];
    for (int g = 0; g < G; ++g) {
        x[g] = _mm256_loadu_pd(xs + 4 * g);
        jlo[g] = _mm256_setzero_si256();
        jhi[g] = _mm256_set1_epi64x(std::int64_t(t.n) + 1);
    }
    bisect_lanes<G>(t, x, jlo, jhi);
    for (int g = 0; g < G; ++g) {
        // 1 <= j < n, else no strict bracket; then x(j) and x(j+1) are read.
        const I has = _mm256_andnot_si256(
            _mm256_or_si256(_mm256_cmpgt_epi64(one, jlo[g]),
                            _mm256_cmpgt_epi64(jlo[g], _mm256_sub_epi64(n, one))),
            ones);
        const I lo = pick_i(has, jlo[g], one);
        const __m256d a = at(base, lo), b = at(base, _mm256_add_epi64(lo, one));
        // Ascending: x(j) < x < x(j+1); descending: x(j) > x > x(j+1).
        const __m256d below = t.ascnd ? a : b, above = t.ascnd ? b : a;
        const I strict = _mm256_and_si256(as_i(_mm256_cmp_pd(below, x[g], _CMP_LT_OQ)),
                                          as_i(_mm256_cmp_pd(x[g], above, _CMP_LT_OQ)));
        const int bitsin = _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_and_si256(has, strict)));
        alignas(32) std::int64_t r[4];
        _mm256_store_si256(reinterpret_cast<I*>(r), jlo[g]);
        for (int l = 0; l < 4; ++l) {
            j[4 * g + l] = std::int32_t(r[l]);
            inside[4 * g + l] = (bitsin >> l) & 1;
        }
    }
}

// The guess from the knots' spacing (see spacing), four points a register.
// A NaN's u is cut to top; every k is in range.
template <bool ascnd>
inline std::int32_t guesses(const locator& t, const double* x0, std::int32_t count,
                            std::int32_t* k, std::uint64_t* in) {
    const spacing sp(t);
    const __m256d x1 = _mm256_set1_pd(sp.x1), scale = _mm256_set1_pd(sp.scale);
    const __m256d top = _mm256_set1_pd(sp.top), zero = _mm256_setzero_pd();
    const __m128i one = _mm_set1_epi32(1);
    std::int32_t good = 0;
    for (std::int32_t w = 0; w < count / 64; ++w) {
        std::uint64_t bits = 0;
        for (int l = 0; l < 64; l += 4) {
            const std::int32_t p = 64 * w + l;
            const __m256d x = _mm256_loadu_pd(x0 + p);
            const __m256d u =
                _mm256_max_pd(_mm256_min_pd(_mm256_mul_pd(_mm256_sub_pd(x, x1), scale), top), zero);
            const __m128i g0 = _mm256_cvttpd_epi32(u);  // k - 1
            // The two knots of each lane in one load, transposed (cheaper
            // than two gathers).
            const __m256d r02 = _mm256_insertf128_pd(
                _mm256_castpd128_pd256(_mm_loadu_pd(t.x + _mm_cvtsi128_si32(g0))),
                _mm_loadu_pd(t.x + _mm_extract_epi32(g0, 2)), 1);
            const __m256d r13 = _mm256_insertf128_pd(
                _mm256_castpd128_pd256(_mm_loadu_pd(t.x + _mm_extract_epi32(g0, 1))),
                _mm_loadu_pd(t.x + _mm_extract_epi32(g0, 3)), 1);
            const __m256d a = _mm256_unpacklo_pd(r02, r13), b = _mm256_unpackhi_pd(r02, r13);
            const __m256d lo = ascnd ? a : b, hi = ascnd ? b : a;
            const __m256d s =
                _mm256_and_pd(_mm256_cmp_pd(lo, x, _CMP_LT_OQ), _mm256_cmp_pd(x, hi, _CMP_LT_OQ));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(k + p), _mm_add_epi32(g0, one));
            const unsigned m = unsigned(_mm256_movemask_pd(s));
            bits |= std::uint64_t(m) << l;
            good += __builtin_popcount(m);
        }
        in[w] = bits;
    }
    return good;
}
inline std::int32_t guesses(const locator& t, const double* x0, std::int32_t count,
                            std::int32_t* k, std::uint64_t* in) {
    return t.ascnd ? guesses<true>(t, x0, count, k, in) : guesses<false>(t, x0, count, k, in);
}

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

refusal interpolate_batch(const batch& b, kernel_path path) {
    if (path == kernel_path::plain) return interpolate_plain(b);
#if NEVTABD_AVX2
    if (path != kernel_path::portable && avx2_available()) return avx2::interpolate(b);
#endif
    return portable::interpolate(b);
}

}  // namespace nevtabd
