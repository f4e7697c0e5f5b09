// The package's own entries into the library, called through .Call.
//
// .C would copy every array in and out and throw away the function results
// of huntf_ and polint_; these entries read R's vectors in place and hand
// the results back. The R functions have checked every argument before the
// call, and the checks below cover the one refusal that cannot be seen from
// R cheaply (abscissas that the tableau's subtraction rounds together), so
// nothing called from here reaches the library's stop.
#define R_NO_REMAP
#include <R.h>
#include <Rinternals.h>
#include <R_ext/Rdynload.h>
#include <R_ext/Visibility.h>

#include <cmath>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "include/nevtabd.h"
#include "interp/fast.h"
#include "interp/nevtabd_impl.h"

namespace {

// polint_ stops when a den of its tableau is exactly zero. den is formed as
// (xa(i) - x) - (xa(i+m) - x), so distinct abscissas can give zero when x is
// far from both: the same pairs, in the same order, with the same
// subtractions. Returns false and the 0-based pair on a collapse.
bool tableau_is_sound(const double* xa, int n, double x, int* a, int* b) {
    for (int m = 1; m <= n - 1; ++m) {
        for (int i = 0; i < n - m; ++i) {
            const double ho = xa[i] - x;
            const double hp = xa[i + m] - x;
            if (ho - hp == 0) {
                *a = i;
                *b = i + m;
                return false;
            }
        }
    }
    return true;
}

SEXP collapse_at(R_xlen_t point, R_xlen_t a, R_xlen_t b) {
    SEXP r = PROTECT(Rf_allocVector(INTSXP, 3));
    INTEGER(r)[0] = int(point + 1);
    INTEGER(r)[1] = int(a + 1);
    INTEGER(r)[2] = int(b + 1);
    UNPROTECT(1);
    return r;
}

// Windows of m points whose abscissas are surely told apart at any x within
// them: a point inside the window is at most `span` from each abscissa, so
// two differences from it can round together only when the abscissas are
// closer than about 2^-52 span. Returns null when every window is safe, else
// one flag per window start (0-based).
const unsigned char* unsafe_windows(const double* x, int nxy, int m) {
    const int starts = nxy - m + 1;
    unsigned char* flag = nullptr;
    for (int k = 0; k < starts; ++k) {
        const double span = std::fabs(x[k + m - 1] - x[k]);
        double gap = span;
        for (int t = k; t < k + m - 1; ++t) gap = std::fmin(gap, std::fabs(x[t + 1] - x[t]));
        if (gap > 0x1p-51 * span) continue;
        if (!flag) {
            flag = reinterpret_cast<unsigned char*>(R_alloc(size_t(starts), 1));
            for (int s = 0; s < starts; ++s) flag[s] = 0;
        }
        flag[k] = 1;
    }
    return flag;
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

// The windows that unsafe_windows flags for a table and order, as a raw
// vector, or NULL when every window is safe. Made once per table: a
// function made by nevtabfun keeps it, so that its calls make no pass over
// the table.
SEXP nevtabd_windows(SEXP sx, SEXP sorder) {
    const int nxy = int(XLENGTH(sx));
    const int m = INTEGER(sorder)[0] + 1;
    if (m < 3) return R_NilValue;  // one or two points have no den to collapse
    const unsigned char* unsafe = unsafe_windows(REAL(sx), nxy, m);
    if (!unsafe) return R_NilValue;
    SEXP r = PROTECT(Rf_allocVector(RAWSXP, nxy - m + 1));
    for (int k = 0; k < nxy - m + 1; ++k) RAW(r)[k] = unsafe[k];
    UNPROTECT(1);
    return r;
}

// Values at x0 of the table (x, y), y `cols` columns of nxy ordinates,
// order 0..9 fitting the table, x finite and strictly monotonic (checked in
// R), `unsafe` from nevtabd_windows. Points inside the table go to the
// library's batch kernels in their order, so each is located from the
// previous one as in one call; NaN points give NA. A point beyond the
// table's low end (below min(x)) follows rule[0], beyond its high end
// rule[1]: 0 refuse, 1 NA, 2 the end ordinate, 3 the end window's
// polynomial continued. Returns list(values, estimates or NULL), each
// n0 x cols; or, refused, the integer (point) of the first point refused by
// its rule, 1-based, before any other work, or on a collapse of the
// tableau the integer (point, a, b), 1-based.
SEXP nevtabd_eval(SEXP sx, SEXP sy, SEXP scols, SEXP sx0, SEXP sorder, SEXP srules,
                  SEXP serror, SEXP sunsafe) {
    const double* x = REAL(sx);
    const double* y = REAL(sy);
    const double* x0 = REAL(sx0);
    const int nxy = int(XLENGTH(sx));
    const int cols = INTEGER(scols)[0];
    const R_xlen_t n0 = XLENGTH(sx0);
    const int order = INTEGER(sorder)[0];
    const int m = order + 1;
    const int rule[2] = {INTEGER(srules)[0], INTEGER(srules)[1]};
    const bool want_dy = Rf_asLogical(serror) == TRUE;
    const unsigned char* unsafe = Rf_isNull(sunsafe) ? nullptr : RAW(sunsafe);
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
            if (taken(x0[i]) || std::isnan(x0[i])) continue;
            const int r = rule[side(x0[i])];
            if (r == 0) {
                SEXP out = PROTECT(Rf_allocVector(INTSXP, 1));
                INTEGER(out)[0] = int(i + 1);  // x0 has at most INT_MAX points
                UNPROTECT(1);
                return out;
            }
            int a = 0, b = 0;
            const int k = end_window(x0[i]);
            if (r == 3 && !tableau_is_sound(x + k, m, x0[i], &a, &b))
                return collapse_at(i, k + a, k + b);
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

    if (unsafe) {
        int kk = 1;
        for (R_xlen_t i = 0; i < kept; ++i) {
            const double xi = pts[i];
            const int j = huntf_(x, &nxy, &xi, &kk);
            int k = j - (m - 1) / 2;
            if (k <= 0) k = 1;
            if (k > nxy - m + 1) k = nxy - m + 1;
            int a = 0, b = 0;
            if (unsafe[k - 1] && !tableau_is_sound(x + (k - 1), m, xi, &a, &b)) {
                R_xlen_t point = i;
                if (kept < n0) {  // back to the caller's index
                    R_xlen_t seen = -1;
                    for (point = 0; point < n0; ++point)
                        if (taken(x0[point]) && ++seen == i) break;
                }
                return collapse_at(point, k - 1 + a, k - 1 + b);
            }
            kk = j;
        }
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
    if (kept > 0 && cols > 0) {
        nevtabd::batch b{x,   y,         pts, res, nxy, int(kept), m,
                         nevtabd::table_bounds(nevtabd::this_target, x[0], x[nxy - 1])};
        b.dy = est;
        b.columns = cols;
        b.strictly_monotonic = true;
        nevtabd::interpolate_batch(b);
    }
    if (kept < n0) {
        for (int c = 0; c < cols; ++c) {
            const double* yc = y + R_xlen_t(c) * nxy;
            R_xlen_t j = 0;
            for (R_xlen_t i = 0; i < n0; ++i) {
                const R_xlen_t o = R_xlen_t(c) * n0 + i;
                double v = NA_REAL, d = NA_REAL;
                const double xi = x0[i];
                if (taken(xi)) {
                    v = res[R_xlen_t(c) * kept + j];
                    if (want_dy) d = est[R_xlen_t(c) * kept + j];
                    ++j;
                } else if (!std::isnan(xi) && rule[side(xi)] >= 2) {
                    const int k = end_window(xi);
                    if (rule[side(xi)] == 2)
                        v = yc[(xi < lo) == ascending ? 0 : nxy - 1];
                    else  // for m = 1 the end ordinate too, and no estimate
                        v = nevtabd::neville(x + k, yc + k, m, xi, &d);
                }
                y0[o] = v;
                if (want_dy) e0[o] = d;
            }
        }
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
    const double* xx = REAL(sxx);
    const double* x = REAL(sx);
    const int n = int(XLENGTH(sxx));
    const int guess = INTEGER(sguess)[0];
    const R_xlen_t nx = XLENGTH(sx);
    SEXP out = PROTECT(Rf_allocVector(INTSXP, nx));
    int* j = INTEGER(out);
    for (R_xlen_t i = 0; i < nx; ++i)
        j[i] = std::isnan(x[i]) ? NA_INTEGER : huntf_(xx, &n, &x[i], &guess);
    UNPROTECT(1);
    return out;
}

// The value through the 1..10 points (xa, ya) at each x and the last
// correction (NA for a single point, which makes none); NA for NaN. On a
// collapse, returns the integer (point, a, b), 1-based.
SEXP nevtabd_polint(SEXP sxa, SEXP sya, SEXP sx) {
    const double* xa = REAL(sxa);
    const double* ya = REAL(sya);
    const double* x = REAL(sx);
    const int n = int(XLENGTH(sxa));
    const R_xlen_t nx = XLENGTH(sx);
    for (R_xlen_t i = 0; i < nx; ++i) {
        int a = 0, b = 0;
        if (!std::isnan(x[i]) && !tableau_is_sound(xa, n, x[i], &a, &b))
            return collapse_at(i, a, b);
    }
    SEXP value = PROTECT(Rf_allocVector(REALSXP, nx));
    SEXP dy = PROTECT(Rf_allocVector(REALSXP, nx));
    for (R_xlen_t i = 0; i < nx; ++i) {
        REAL(dy)[i] = NA_REAL;
        REAL(value)[i] = std::isnan(x[i]) ? NA_REAL : polint_(xa, ya, &n, &x[i], &REAL(dy)[i]);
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
    {"windows", entry(&nevtabd_windows), 2},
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
