// Internals of the four routines, shared with the tests.
#ifndef NEVTABD_IMPL_H
#define NEVTABD_IMPL_H

#include <cstdint>

#include "export/platform.h"
#include "interp/attributes.h"
#include "interp/refusal.h"

namespace nevtabd {
namespace diag {
class sink;
}

inline constexpr std::int32_t nxymax = 100000;
inline constexpr std::int32_t nx0y0max = 750000;
// c and d of the tableau; also the largest window.
inline constexpr std::int32_t polint_capacity = 10;

// The bracket search over any 1-based accessor xx(i), so that tables too
// large to allocate can be searched in tests. Index sums are formed in 64
// bits: jlo + inc and jhi + jlo pass INT32_MAX when n is near it.
// Always inlined: the batch kernels run it once per point, and their AVX2
// code may not call out into baseline code without a costly state switch.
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
    while (jhi - jlo != 1) {
        const std::int64_t jm = (jhi + jlo) / 2;
        if ((x > xx(jm)) == ascnd)
            jlo = jm;
        else
            jhi = jm;
    }
    return std::int32_t(jlo);
}

struct array_table {
    const double* p;
    double operator()(std::int64_t i) const { return p[i - 1]; }
};

// Neville's tableau through (xa(i), ya(i)), 1 <= n <= polint_capacity: the
// value in *y and each column's correction in *dy, as far as the tableau
// goes. Returns the step whose den was zero (*y then unset), or m == 0.
tableau_step neville(const double* xa, const double* ya, std::int32_t n, double x, double* y,
                     double* dy);

// The k-th derivative in x, k >= 0, of the polynomial whose value neville
// gives, in *y, and in *dy that of the last correction (the change the
// window's last point made to it): the tableau differentiated. k == 0 is
// neville itself; beyond n - 1 both are 0 (dy unset for n == 1, as in
// neville). Refuses at the same step as neville.
tableau_step neville_derivative(const double* xa, const double* ya, std::int32_t n, double x,
                                std::int32_t k, double* y, double* dy);

// The two bounds of the range check, with the target's rule for NaN ends.
range_bounds table_bounds(target t, double x1, double xn);

// nevtab_'s checks of the counts and the order, in its order; the window
// size, 1..10 and at most nxy, in *m when they pass.
stop_code check_counts(std::int32_t nxy, std::int32_t nx0y0, std::int32_t order,
                       std::int32_t* m);

// nevtab_'s work: the counts and the order checked, in nevtab_'s order, then
// y0 filled up to the first refused point, with target t's rule for NaN ends.
refusal interpolate(const double* x, const double* y, const double* x0, double* y0,
                    std::int32_t nxy, std::int32_t nx0y0, std::int32_t order,
                    target t = this_target);

// The refusal of a call beyond nxymax or nx0y0max, laid out for target t.
void size_limit_records(diag::sink& out, target t, std::int32_t nxy, std::int32_t nx0y0);

}  // namespace nevtabd

#endif
