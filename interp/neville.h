// Neville's tableau through a window of points, and its derivatives in x:
// the reference every kernel follows operation for operation.
#ifndef NEVTABD_NEVILLE_H
#define NEVTABD_NEVILLE_H

#include <cstdint>

#include "interp/refusal.h"

namespace nevtabd {

// c and d of the tableau; also the largest window.
inline constexpr std::int32_t polint_capacity = 10;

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

// What polint does with fewer than one point: the exported routine answers
// ya(1), the status routine refuses (98) and reads nothing.
enum class below_one { first_ordinate, refused };

// polint's work: n checked (too_many_points beyond polint_capacity, and
// below 1 by `rule`), else the tableau's value in *y, or its failing step.
refusal polint(const double* xa, const double* ya, std::int32_t n, double x, double* y, double* dy,
               below_one rule);

}  // namespace nevtabd

#endif
