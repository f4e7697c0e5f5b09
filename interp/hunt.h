// The bracket search. A reference piece: the kernels run it too, and every
// bracket they find by other means is this search's answer.
#ifndef NEVTABD_HUNT_H
#define NEVTABD_HUNT_H

#include <cstdint>

#include "export/platform.h"

namespace nevtabd {

struct array_table {
    const double* p;
    double operator()(std::int64_t i) const { return p[i - 1]; }
};

// array_table of a type of each kernels unit's own (Unit), so that the
// hunt's instantiation is that unit's own too. Defined here, outside any
// unit's AVX2 region, like the hunt: an AVX2 accessor could not be inlined
// into the hunt.
template <class Unit>
struct unit_table {
    const double* p;
    double operator()(std::int64_t i) const { return p[i - 1]; }
};

// Asks for xx(i) ahead of its comparison, where the table is an array; no
// more than a hint, so any other accessor ignores it.
template <class Table>
NEVTABD_INLINE void ask_for(const Table&, std::int64_t) {}
NEVTABD_INLINE void ask_for(const array_table& t, std::int64_t i) {
    NEVTABD_PREFETCH(t.p + i - 1);
}
template <class Unit>
NEVTABD_INLINE void ask_for(const unit_table<Unit>& t, std::int64_t i) {
    NEVTABD_PREFETCH(t.p + i - 1);
}

// The bracket of x in xx(1..n) from the guess jlo1, over any 1-based
// accessor xx(i), so that tables too large to allocate can be searched in
// tests. Index sums are formed in 64 bits: jlo + inc and jhi + jlo pass
// INT32_MAX when n is near it. Always inlined: the batch kernels run it
// once per point, and their AVX2 code may not call out into baseline code
// without a costly state switch.
template <class Table>
NEVTABD_INLINE std::int32_t hunt(const Table& xx, std::int32_t n, double x, std::int32_t jlo1) {
    if (n < 1) return 0;  // no bracket exists and xx(n) does not
    const bool ascnd = xx(n) > xx(1);
    std::int64_t jlo = jlo1;
    std::int64_t jhi;
    if (jlo <= 0 || jlo > n) {
        jlo = 0;
        jhi = std::int64_t(n) + 1;
    } else {
        std::int64_t inc = 1;
        if ((x >= xx(jlo)) == ascnd) {
            for (;;) {
                jhi = jlo + inc;
                if (jhi > n) {
                    jhi = std::int64_t(n) + 1;
                    break;
                }
                if ((x >= xx(jhi)) != ascnd) break;
                jlo = jhi;
                inc += inc;
            }
        } else {
            jhi = jlo;
            for (;;) {
                jlo = jhi - inc;
                if (jlo < 1) {
                    jlo = 0;
                    break;
                }
                if ((x < xx(jlo)) != ascnd) break;
                jhi = jlo;
                inc += inc;
            }
        }
    }
    // Three halvings at a time, exactly the one-at-a-time steps: the
    // midpoints the second and third steps may take are read beside the
    // first's, so that the seven reads overlap instead of waiting on each
    // other. After two halvings of a bracket of 8 or more, each part still
    // holds a midpoint.
    while (jhi - jlo >= 8) {
        const std::int64_t jm = (jhi + jlo) / 2;
        const std::int64_t ja = (jlo + jm) / 2, jb = (jm + jhi) / 2;
        const std::int64_t jaa = (jlo + ja) / 2, jab = (ja + jm) / 2;
        const std::int64_t jba = (jm + jb) / 2, jbb = (jb + jhi) / 2;
        const double vm = xx(jm), va = xx(ja), vb = xx(jb);
        const double vaa = xx(jaa), vab = xx(jab), vba = xx(jba), vbb = xx(jbb);
        const bool up = (x > vm) == ascnd;
        const std::int64_t lo = up ? jm : jlo, hi = up ? jhi : jm, j2 = up ? jb : ja;
        const bool up2 = (x > (up ? vb : va)) == ascnd;
        const std::int64_t lo2 = up2 ? j2 : lo, hi2 = up2 ? hi : j2;
        const std::int64_t j3 = up ? (up2 ? jbb : jba) : (up2 ? jab : jaa);
        const bool up3 = (x > (up ? (up2 ? vbb : vba) : (up2 ? vab : vaa))) == ascnd;
        jlo = up3 ? j3 : lo2;
        jhi = up3 ? hi2 : j3;
    }
    while (jhi - jlo != 1) {
        const std::int64_t jm = (jhi + jlo) / 2;
        if ((x > xx(jm)) == ascnd)
            jlo = jm;
        else
            jhi = jm;
    }
    return std::int32_t(jlo);
}

}  // namespace nevtabd

#endif
