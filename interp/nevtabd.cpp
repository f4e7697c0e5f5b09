// The four exported routines: the numerics' refusals turned into records on
// standard output and a stop.
#include "include/nevtabd.h"

#include "diag/diag.h"
#include "diag/records.h"
#include "interp/checks.h"
#include "interp/dispatch.h"
#include "interp/hunt.h"
#include "interp/neville.h"

using namespace nevtabd;

extern "C" {

void nevtabd_(const double* x, const double* y, const double* x0, double* y0, const int* nxy,
              const int* nx0y0, const int* order) {
    if (const refusal r = size_limits(*nxy, *nx0y0)) {
        diag_claim();
        nevtab_records(standard_output(), this_target, r, x, y, *nxy, *nx0y0, *order);
        // A distinct status: a plain exit(0) would read as success to the caller.
        diag_stop(r.code);
    }
    nevtab_(x, y, x0, y0, nxy, nx0y0, order);
}

void nevtab_(const double* x, const double* y, const double* x0, double* y0, const int* nxy,
             const int* nx0y0, const int* order) {
    if (const refusal r = interpolate(x, y, x0, y0, *nxy, *nx0y0, *order)) {
        diag_claim();
        nevtab_records(standard_output(), this_target, r, x, y, *nxy, *nx0y0, *order);
        diag_stop(r.code);
    }
}

// At a knot the result depends on the guess: for xx = 1, 2, 3 and x = 2, guess 2 returns 2 but
// guess 0 returns 1.
int huntf_(const double* xx, const int* n, const double* x, const int* jlo1) {
    return hunt(array_table{xx}, *n, *x, *jlo1);
}

double polint_(const double* xa, const double* ya, const int* n, const double* x, double* dy) {
    double v = 0;
    if (const refusal r = polint(xa, ya, *n, *x, &v, dy, below_one::first_ordinate)) {
        diag_claim();
        polint_records(standard_output(), this_target, r, xa, ya, *n);
        diag_stop(r.code);
    }
    return v;
}

}  // extern "C"
