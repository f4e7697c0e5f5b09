// Four lanes in plain C++, for any CPU; the compiler may map them to
// whatever vector registers the baseline target has. Each operation is the
// scalar one, lane by lane.
//
// A lanes type gives the kernels a vector type V of `lanes` doubles, a mask
// type M and these operations, each a single binary64 operation per lane
// (no fused or reassociated forms):
//   splat(d)  load(a, s, i) = (a[s[0] + i], a[s[1] + i], ...)
//   loadu(p) = (p[0], p[1], ...)  add sub mul div  vabs  neg
//   lt(a, b)  eq(a, b) (ordered)  either(m1, m2)  pick(m, a, b) = m ? a : b
//   any(m)  all(m)  store(v, out) (all lanes to out[0..lanes))
//   load_window<N>(a, s, w): w[i] = load(a, s, i) for i < N
// and two choices of speed, masks_in_registers and fetch_ahead.
#ifndef NEVTABD_KERNELS_LANES_PORTABLE_H
#define NEVTABD_KERNELS_LANES_PORTABLE_H

#include <cmath>
#include <cstdint>

namespace nevtabd::kernels {

struct portable_lanes {
    static constexpr std::int32_t lanes = 4;
    struct V {
        double v[lanes];
    };
    struct M {
        bool b[lanes];
    };

    // A mask is an array of bools, which the compiler keeps in memory once
    // it must outlive the compare that made it; the tableau forms such masks
    // again from values instead (see nearest).
    static constexpr bool masks_in_registers = false;

    // These lanes take long enough over a group that, on a table beyond the
    // last level of cache, the hardware's prefetching of the windows falls
    // behind: the tableau asks for them a few groups ahead.
    static constexpr bool fetch_ahead = true;

#define NEVTABD_LANEWISE(expr)                       \
    V r;                                             \
    for (int l = 0; l < lanes; ++l) r.v[l] = (expr); \
    return r

    static V splat(double d) { NEVTABD_LANEWISE(d); }
    static V load(const double* a, const std::int32_t* s, int i) { NEVTABD_LANEWISE(a[s[l] + i]); }
    static V loadu(const double* p) { NEVTABD_LANEWISE(p[l]); }
    static V add(V a, V b) { NEVTABD_LANEWISE(a.v[l] + b.v[l]); }
    static V sub(V a, V b) { NEVTABD_LANEWISE(a.v[l] - b.v[l]); }
    static V mul(V a, V b) { NEVTABD_LANEWISE(a.v[l] * b.v[l]); }
    static V div(V a, V b) { NEVTABD_LANEWISE(a.v[l] / b.v[l]); }
    static V vabs(V a) { NEVTABD_LANEWISE(std::fabs(a.v[l])); }
    static V neg(V a) { NEVTABD_LANEWISE(-a.v[l]); }
    static V pick(M m, V a, V b) { NEVTABD_LANEWISE(m.b[l] ? a.v[l] : b.v[l]); }
#undef NEVTABD_LANEWISE

    static M lt(V a, V b) {
        M r;
        for (int l = 0; l < lanes; ++l) r.b[l] = a.v[l] < b.v[l];
        return r;
    }
    static M eq(V a, V b) {
        M r;
        for (int l = 0; l < lanes; ++l) r.b[l] = a.v[l] == b.v[l];
        return r;
    }
    static M either(M a, M b) {
        M r;
        for (int l = 0; l < lanes; ++l) r.b[l] = a.b[l] || b.b[l];
        return r;
    }
    static bool any(M m) {
        bool r = false;
        for (int l = 0; l < lanes; ++l) r = r || m.b[l];
        return r;
    }
    static bool all(M m) {
        bool r = true;
        for (int l = 0; l < lanes; ++l) r = r && m.b[l];
        return r;
    }
    static void store(V v, double* out) {
        for (int l = 0; l < lanes; ++l) out[l] = v.v[l];
    }
    template <int N>
    static void load_window(const double* a, const std::int32_t* s, V* w) {
        for (int i = 0; i < N; ++i) w[i] = load(a, s, i);
    }
};

}  // namespace nevtabd::kernels

#endif
