// Even buckets over the range of a strictly monotonic sequence v[0..count),
// each naming the first entry whose bucket is it or a later one: the
// kernels' index of a table for one call (kernels/locate.h) and the one a
// host keeps with a table (engine::make_index). Only a narrowing: whatever
// the buckets say, a bracket is taken only where a point is seen strictly
// inside it.
#ifndef NEVTABD_BUCKETS_H
#define NEVTABD_BUCKETS_H

#include <cstdint>

namespace nevtabd {

struct bucket_scale {
    double v0 = 0, scale = 0;  // bucket of x: (x - v0) scale, cut to 0 .. top
    std::int32_t top = 0;
    bucket_scale() = default;
    bucket_scale(const double* v, std::int32_t count, std::int32_t buckets)
        : v0(v[0]), scale(buckets / (v[count - 1] - v[0])), top(buckets - 1) {}
    std::int32_t operator()(double x) const {
        const double u = (x - v0) * scale, t = top;
        return std::int32_t(u >= 0 ? (u <= t ? u : t) : 0);  // a NaN gives 0
    }
};

// The buckets of the kernels' own index for one call (kernels/locate.h).
inline constexpr std::int32_t call_buckets = 16384;

// The buckets of a host's index of a table x(1..n): one a knot, so that
// most hold one knot or none however uneven the spacing, and on a short
// table as many as the kernels' own index has.
inline std::int32_t table_bucket_count(std::int32_t n) {
    return n > call_buckets ? n : call_buckets;
}
inline bucket_scale table_buckets(const double* x, std::int32_t n) {
    return {x, n, table_bucket_count(n)};
}

// first[0..buckets]; rounding keeps the buckets of the entries in their
// order, so first never decreases.
template <class F>
void fill_buckets(const double* v, std::int32_t count, const bucket_scale& at, F* first) {
    std::int32_t b = 0;
    for (std::int32_t i = 0; i < count; ++i)
        for (const std::int32_t e = at(v[i]); b <= e; ++b) first[b] = F(i);
    for (; b <= at.top + 1; ++b) first[b] = F(count);
}

}  // namespace nevtabd

#endif
