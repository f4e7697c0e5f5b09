// The status library's two routines: the numerics' refusals as codes.
#include "include/nevtabd_status.h"

#include "interp/checks.h"
#include "interp/dispatch.h"
#include "interp/neville.h"

using namespace nevtabd;

extern "C" {

int nevtab_status_(const double* x, const double* y, const double* x0, double* y0, const int* nxy,
                   const int* nx0y0, const int* order, int* point) {
    *point = 0;
    if (*nx0y0 < 0) return negative_count;
    // An empty batch is no fault here: a caller with an empty array of
    // points gets an empty answer. The table and the order are still checked.
    std::int32_t m = 0;
    if (*nx0y0 == 0) return check_counts(*nxy, 1, *order, &m);
    const refusal r = interpolate(x, y, x0, y0, *nxy, *nx0y0, *order);
    *point = r.point;
    return r.code;
}

int polint_status_(const double* xa, const double* ya, const int* n, const double* x, double* y,
                   double* dy) {
    return polint(xa, ya, *n, *x, y, dy, below_one::refused).code;
}

}  // extern "C"
