// The package's own entries into the library, called through .Call.
//
// .C would copy every array in and out and throw away the function results
// of huntf_ and polint_; these entries read R's vectors in place and hand
// the results back. The library's numerics decide every refusal and return
// it; the entries hand it to R, which raises the error after the work has
// returned. Each entry checks every length, type and range it relies on, so
// that no R object can make it read or write out of bounds.
#define R_NO_REMAP
#include <R.h>
#include <Rinternals.h>
#include <R_ext/Rdynload.h>
#include <R_ext/Visibility.h>

#include <climits>
#include <cmath>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "interp/checks.h"
#include "interp/dispatch.h"
#include "interp/hunt.h"
#include "interp/neville.h"

namespace {

// R's vectors, refused unless of the type and length the entry relies on.
bool is_real(SEXP v) { return TYPEOF(v) == REALSXP; }
int scalar_int(SEXP v, const char* what, int lo, int hi) {
    if (TYPEOF(v) != INTSXP || XLENGTH(v) != 1 || INTEGER(v)[0] < lo || INTEGER(v)[0] > hi)
        Rf_error("nevtabd: %s must be a single integer from %d to %d", what, lo, hi);
    return INTEGER(v)[0];
}
void need_real(SEXP v, const char* what) {
    if (!is_real(v)) Rf_error("nevtabd: %s must be a double vector", what);
}

// The refusal of a collapse as R reads it: the integer (point, a, b),
// 1-based, the point in the caller's x0 and a, b the two knots whose
// differences from it rounded together.
SEXP collapse_at(R_xlen_t point, std::int64_t a, std::int64_t b) {
    SEXP r = PROTECT(Rf_allocVector(INTSXP, 3));
    INTEGER(r)[0] = int(point + 1);
    INTEGER(r)[1] = int(a + 1);
    INTEGER(r)[2] = int(b + 1);
    UNPROTECT(1);
    return r;
}
// The knots of a zero den at step s of a window starting at x[k] (0-based).
SEXP collapse_at(R_xlen_t point, std::int64_t k, nevtabd::tableau_step s) {
    return collapse_at(point, k + s.i - 1, k + s.i - 1 + s.m);
}

// A large result is written once, page after page, and each first touch of a
// small page is a fault, which costs more than the interpolation itself.
// Asking for huge pages on the whole 2 MiB pages inside the vector makes the
// faults few; it is only advice, and the memory stays R's.
void prefer_huge_pages(double* p, R_xlen_t n) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = std::uintptr_t(1) << 21;
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = (a + huge - 1) & ~(huge - 1);
    const std::uintptr_t last = (a + std::uintptr_t(n) * sizeof(double)) & ~(huge - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)p;
    (void)n;
#endif
}

// Through void (*)(void), the type that converts to and from any function.
template <class F>
DL_FUNC entry(F* f) {
    return reinterpret_cast<DL_FUNC>(reinterpret_cast<void (*)(void)>(f));
}

}  // namespace

extern "C" {

// Values at x0 of the table (x, y), y `cols` columns of nxy ordinates,
// order 0..9 fitting the table, x strictly monotonic (checked in R; an
// edited table can only give other values, never reach beyond the
// vectors). Points inside the table go to the library's batch kernels in
// their order; a point equal to a knot takes that knot's window, so no
// result depends on the other points. NaN points give NA. A point beyond
// the table's low end (below min(x)) follows rule[0], beyond its high end
// rule[1]: 0 refuse, 1 NA, 2 the end ordinate, 3 the end window's
// polynomial continued. With deriv 1 to 9, that derivative of each point's
// polynomial and of its last correction instead (see neville_derivative),
// 0 for the end ordinate. Returns list(values, estimates or NULL), each
// n0 x cols; or, refused, the integer (point) of the first point refused by
// its rule, 1-based, before any other work, or on a collapse of the
// tableau at the first such point the integer (point, a, b), 1-based.
SEXP nevtabd_eval(SEXP sx, SEXP sy, SEXP scols, SEXP sx0, SEXP sorder, SEXP srules,
                  SEXP serror, SEXP sderiv) {
    need_real(sx, "x");
    need_real(sy, "y");
    need_real(sx0, "x0");
    if (XLENGTH(sx) < 2 || XLENGTH(sx) > INT_MAX)
        Rf_error("nevtabd: the table must have 2 to %d points", INT_MAX);
    const int nxy = int(XLENGTH(sx));
    const int cols = scalar_int(scols, "cols", 0, INT_MAX);
    if (XLENGTH(sy) != R_xlen_t(nxy) * cols)
        Rf_error("nevtabd: y must hold %d columns of %d ordinates", cols, nxy);
    if (XLENGTH(sx0) > INT_MAX) Rf_error("nevtabd: x0 has more than %d points", INT_MAX);
    const int order = scalar_int(sorder, "order", 0, nxy - 1 < 9 ? nxy - 1 : 9);
    if (TYPEOF(srules) != INTSXP || XLENGTH(srules) != 2)
        Rf_error("nevtabd: rules must be two integers");
    const int rule[2] = {INTEGER(srules)[0], INTEGER(srules)[1]};
    for (int r : rule)
        if (r < 0 || r > 3) Rf_error("nevtabd: each rule must be 0 to 3");
    if (TYPEOF(serror) != LGLSXP || XLENGTH(serror) != 1)
        Rf_error("nevtabd: error must be TRUE or FALSE");
    const bool want_dy = LOGICAL(serror)[0] == TRUE;
    const int deriv = scalar_int(sderiv, "deriv", 0, 9);

    const double* x = REAL(sx);
    const double* y = REAL(sy);
    const double* x0 = REAL(sx0);
    const R_xlen_t n0 = XLENGTH(sx0);
    const int m = order + 1;
    const bool ascending = x[nxy - 1] > x[0];
    const double lo = std::fmin(x[0], x[nxy - 1]);
    const double hi = std::fmax(x[0], x[nxy - 1]);
    auto taken = [lo, hi](double v) { return v >= lo && v <= hi; };  // false for NaN
    // The end window on the side of point v (outside, not NaN): 0-based start.
    auto end_window = [&](double v) { return (v < lo) == ascending ? 0 : nxy - m; };
    auto side = [lo](double v) { return v < lo ? 0 : 1; };

    // One pass over the points, which may be many: the count of those taken.
    R_xlen_t kept = 0;
    for (R_xlen_t i = 0; i < n0; ++i) kept += taken(x0[i]);
    if (kept < n0) {
        for (R_xlen_t i = 0; i < n0; ++i) {
            if (taken(x0[i]) || std::isnan(x0[i]) || rule[side(x0[i])] != 0) continue;
            SEXP out = PROTECT(Rf_allocVector(INTSXP, 1));
            INTEGER(out)[0] = int(i + 1);
            UNPROTECT(1);
            return out;
        }
    }

    const double* pts = x0;
    if (kept < n0) {
        double* buf = reinterpret_cast<double*>(R_alloc(size_t(kept) + 1, sizeof(double)));
        R_xlen_t j = 0;
        for (R_xlen_t i = 0; i < n0; ++i)
            if (taken(x0[i])) buf[j++] = x0[i];
        pts = buf;
    }

    const R_xlen_t slots = n0 * cols;
    SEXP value = PROTECT(Rf_allocVector(REALSXP, slots));
    SEXP dy = PROTECT(want_dy ? Rf_allocVector(REALSXP, slots) : R_NilValue);
    double* y0 = REAL(value);
    double* e0 = want_dy ? REAL(dy) : nullptr;
    prefer_huge_pages(y0, slots);
    if (want_dy) prefer_huge_pages(e0, slots);
    // Column c of the results at + c n0, or at + c kept while compacted.
    double* res = y0;
    double* est = e0;
    if (kept < n0 && kept > 0) {
        res = reinterpret_cast<double*>(R_alloc(size_t(kept) * size_t(cols), sizeof(double)));
        if (want_dy)
            est = reinterpret_cast<double*>(R_alloc(size_t(kept) * size_t(cols), sizeof(double)));
    }
    // The first point refused, in the caller's order: kept points up to
    // `limit` (all, or the batch's refused one) are valid.
    R_xlen_t refused = n0, limit = kept;
    std::int64_t knot_a = 0, knot_b = 0;
    if (kept > 0 && cols > 0) {
        nevtabd::batch b{x,   y,         pts, res, nxy, int(kept), m,
                         nevtabd::table_bounds(nevtabd::this_target, x[0], x[nxy - 1])};
        b.dy = est;
        b.columns = cols;
        b.strictly_monotonic = true;
        b.knots = true;
        b.deriv = deriv;
        const nevtabd::refusal r = nevtabd::interpolate_batch(b);
        if (r) {
            // Only a collapse: every point given to the batch is in range.
            limit = r.point - 1;
            refused = limit;
            knot_a = r.window - 1 + r.step.i - 1;
            knot_b = knot_a + r.step.m;
            if (kept < n0) {  // back to the caller's index
                R_xlen_t seen = -1;
                for (refused = 0; refused < n0; ++refused)
                    if (taken(x0[refused]) && ++seen == limit) break;
            }
        }
    }
    if (refused < n0 || kept < n0) {
        for (int c = 0; c < cols; ++c) {
            const double* yc = y + R_xlen_t(c) * nxy;
            R_xlen_t j = 0;
            for (R_xlen_t i = 0; i < refused; ++i) {
                const R_xlen_t o = R_xlen_t(c) * n0 + i;
                double v = NA_REAL, d = NA_REAL;
                const double xi = x0[i];
                if (taken(xi)) {
                    v = res[R_xlen_t(c) * kept + j];
                    if (want_dy) d = est[R_xlen_t(c) * kept + j];
                    ++j;
                } else if (!std::isnan(xi) && rule[side(xi)] >= 2) {
                    const int k = end_window(xi);
                    if (rule[side(xi)] == 2) {
                        v = deriv > 0 ? 0.0 : yc[(xi < lo) == ascending ? 0 : nxy - 1];
                    } else {  // for m = 1 the end ordinate (or 0) too, and no estimate
                        const nevtabd::tableau_step s =
                            nevtabd::neville_derivative(x + k, yc + k, m, xi, deriv, &v, &d);
                        if (s.m != 0) {
                            UNPROTECT(2);
                            return collapse_at(i, k, s);
                        }
                    }
                }
                if (kept < n0) {
                    y0[o] = v;
                    if (want_dy) e0[o] = d;
                }
            }
        }
    }
    if (refused < n0) {
        UNPROTECT(2);
        return collapse_at(refused, knot_a, knot_b);
    }
    // One point makes no correction: no estimate, as polint gives.
    if (want_dy && m == 1)
        for (R_xlen_t i = 0; i < slots; ++i) e0[i] = NA_REAL;
    SEXP out = PROTECT(Rf_allocVector(VECSXP, 2));
    SET_VECTOR_ELT(out, 0, value);
    SET_VECTOR_ELT(out, 1, dy);
    UNPROTECT(3);
    return out;
}

// The bracket of each x in xx from the same guess; NA for NaN.
SEXP nevtabd_hunt(SEXP sxx, SEXP sx, SEXP sguess) {
    need_real(sxx, "xx");
    need_real(sx, "x");
    if (XLENGTH(sxx) > INT_MAX) Rf_error("nevtabd: xx has more than %d elements", INT_MAX);
    const int guess = scalar_int(sguess, "guess", INT_MIN + 1, INT_MAX);
    const nevtabd::array_table xx{REAL(sxx)};
    const double* x = REAL(sx);
    const int n = int(XLENGTH(sxx));
    const R_xlen_t nx = XLENGTH(sx);
    SEXP out = PROTECT(Rf_allocVector(INTSXP, nx));
    int* j = INTEGER(out);
    for (R_xlen_t i = 0; i < nx; ++i)
        j[i] = std::isnan(x[i]) ? NA_INTEGER : nevtabd::hunt(xx, n, x[i], guess);
    UNPROTECT(1);
    return out;
}

// The value through the 1..10 points (xa, ya) at each x and the last
// correction (NA for a single point, which makes none); NA for NaN. On a
// collapse, returns the integer (point, a, b), 1-based.
SEXP nevtabd_polint(SEXP sxa, SEXP sya, SEXP sx) {
    need_real(sxa, "xa");
    need_real(sya, "ya");
    need_real(sx, "x");
    const R_xlen_t n = XLENGTH(sxa);
    if (n < 1 || n > nevtabd::polint_capacity || XLENGTH(sya) != n)
        Rf_error("nevtabd: xa and ya must hold the same 1 to %d points",
                 int(nevtabd::polint_capacity));
    const double* xa = REAL(sxa);
    const double* ya = REAL(sya);
    const double* x = REAL(sx);
    const R_xlen_t nx = XLENGTH(sx);
    SEXP value = PROTECT(Rf_allocVector(REALSXP, nx));
    SEXP dy = PROTECT(Rf_allocVector(REALSXP, nx));
    for (R_xlen_t i = 0; i < nx; ++i) {
        REAL(dy)[i] = NA_REAL;
        REAL(value)[i] = NA_REAL;
        if (std::isnan(x[i])) continue;
        const nevtabd::tableau_step s =
            nevtabd::neville(xa, ya, int(n), x[i], &REAL(value)[i], &REAL(dy)[i]);
        if (s.m != 0) {
            UNPROTECT(2);
            return collapse_at(i, 0, s);
        }
    }
    SEXP out = PROTECT(Rf_allocVector(VECSXP, 2));
    SET_VECTOR_ELT(out, 0, value);
    SET_VECTOR_ELT(out, 1, dy);
    SEXP names = PROTECT(Rf_allocVector(STRSXP, 2));
    SET_STRING_ELT(names, 0, Rf_mkChar("y"));
    SET_STRING_ELT(names, 1, Rf_mkChar("dy"));
    Rf_setAttrib(out, R_NamesSymbol, names);
    UNPROTECT(4);
    return out;
}

static const R_CallMethodDef call_entries[] = {
    {"eval", entry(&nevtabd_eval), 8},
    {"hunt", entry(&nevtabd_hunt), 3},
    {"polint", entry(&nevtabd_polint), 3},
    {nullptr, nullptr, 0}};

void attribute_visible R_init_nevtabd(DllInfo* dll) {
    R_registerRoutines(dll, nullptr, call_entries, nullptr, nullptr);
    R_useDynamicSymbols(dll, FALSE);
    R_forceSymbols(dll, TRUE);
}

}  // extern "C"
