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

// y0 at x0 from the table (x, y), order 0..9 fitting the table, x strictly
// monotonic and finite. NaN points and points outside the table give NA and
// are not handed to the library, whose batch is the remaining points in
// their order (so each is located from the previous one, as in one call).
// On a collapse, returns the integer (point, a, b), 1-based. When `refuse`
// is true, a point outside the table (NaN is not) is refused instead: the
// integer (point), 1-based, of the first one, before any other work.
SEXP nevtabd_interp(SEXP sx, SEXP sy, SEXP sx0, SEXP sorder, SEXP srefuse) {
    const double* x = REAL(sx);
    const double* y = REAL(sy);
    const double* x0 = REAL(sx0);
    const int nxy = int(XLENGTH(sx));
    const R_xlen_t n0 = XLENGTH(sx0);
    const int order = INTEGER(sorder)[0];
    const int m = order + 1 <= 0 ? 1 : order + 1;
    const double lo = std::fmin(x[0], x[nxy - 1]);
    const double hi = std::fmax(x[0], x[nxy - 1]);
    auto taken = [lo, hi](double v) { return v >= lo && v <= hi; };  // false for NaN

    // One pass over the points, which may be many: the count of those taken
    // and, for a refusal, the first point outside.
    R_xlen_t kept = 0;
    for (R_xlen_t i = 0; i < n0; ++i) kept += taken(x0[i]);
    if (kept < n0 && Rf_asLogical(srefuse) == TRUE) {
        for (R_xlen_t i = 0; i < n0; ++i) {
            if (taken(x0[i]) || std::isnan(x0[i])) continue;
            SEXP r = PROTECT(Rf_allocVector(INTSXP, 1));
            INTEGER(r)[0] = int(i + 1);  // x0 has at most INT_MAX points
            UNPROTECT(1);
            return r;
        }
    }

    SEXP out = PROTECT(Rf_allocVector(REALSXP, n0));
    double* y0 = REAL(out);
    prefer_huge_pages(y0, n0);
    const double* pts = x0;
    double* res = y0;
    if (kept < n0) {
        double* buf = reinterpret_cast<double*>(R_alloc(size_t(kept) * 2 + 1, sizeof(double)));
        R_xlen_t j = 0;
        for (R_xlen_t i = 0; i < n0; ++i)
            if (taken(x0[i])) buf[j++] = x0[i];
        pts = buf;
        res = buf + kept;
    }

    if (m >= 3) {
        if (const unsigned char* unsafe = unsafe_windows(x, nxy, m)) {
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
                    UNPROTECT(1);
                    return collapse_at(point, k - 1 + a, k - 1 + b);
                }
                kk = j;
            }
        }
    }

    if (kept > 0) {
        const int count = int(kept);
        nevtab_(x, y, pts, res, &nxy, &count, &order);
    }
    if (kept < n0) {
        R_xlen_t j = 0;
        for (R_xlen_t i = 0; i < n0; ++i) y0[i] = taken(x0[i]) ? res[j++] : NA_REAL;
    }
    UNPROTECT(1);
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
    {"interp", entry(&nevtabd_interp), 5},
    {"hunt", entry(&nevtabd_hunt), 3},
    {"polint", entry(&nevtabd_polint), 3},
    {nullptr, nullptr, 0}};

void attribute_visible R_init_nevtabd(DllInfo* dll) {
    R_registerRoutines(dll, nullptr, call_entries, nullptr, nullptr);
    R_useDynamicSymbols(dll, FALSE);
    R_forceSymbols(dll, TRUE);
}

}  // extern "C"
