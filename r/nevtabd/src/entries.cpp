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
#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "interp/engine.h"
#include "interp/hunt.h"
#include "interp/neville.h"
#include "interp/threads.h"

namespace {

// R's vectors, refused unless of the type and length the entry relies on.
bool is_real(SEXP v) { return TYPEOF(v) == REALSXP; }
int scalar_int(SEXP v, const char* what, int lo, int hi) {
    if (TYPEOF(v) != INTSXP || XLENGTH(v) != 1 || INTEGER(v)[0] < lo || INTEGER(v)[0] > hi)
        Rf_error("nevtabd: %s must be a single integer from %d to %d", what, lo, hi);
    return INTEGER(v)[0];
}
// One integer, whose range is the engine's to judge.
int one_int(SEXP v, const char* what) {
    if (TYPEOF(v) != INTSXP || XLENGTH(v) != 1)
        Rf_error("nevtabd: %s must be a single integer", what);
    return INTEGER(v)[0];
}
void need_real(SEXP v, const char* what) {
    if (!is_real(v)) Rf_error("nevtabd: %s must be a double vector", what);
}

// The refusal of a collapse as polint reads it: the integer (point, a, b),
// 1-based, the point in the caller's x and a, b the two points whose
// differences from it rounded together.
SEXP collapse_at(R_xlen_t point, nevtabd::tableau_step s) {
    SEXP r = PROTECT(Rf_allocVector(INTSXP, 3));
    INTEGER(r)[0] = int(point + 1);
    INTEGER(r)[1] = s.i;
    INTEGER(r)[2] = s.i + s.m;
    UNPROTECT(1);
    return r;
}

// The engine's refusal as R reads it: list(code, point, knots, message),
// the point and the knots 1-based, NA where the refusal names none. The
// point is a double, as an index of a long vector is in R.
SEXP refusal_of(const nevtabd::engine::refusal& r) {
    const char* names[] = {"code", "point", "knots", "message", ""};
    SEXP out = PROTECT(Rf_mkNamed(VECSXP, names));
    SET_VECTOR_ELT(out, 0, Rf_ScalarInteger(r.code));
    SET_VECTOR_ELT(out, 1, Rf_ScalarReal(r.point < 0 ? NA_REAL : double(r.point + 1)));
    SEXP knots = PROTECT(Rf_allocVector(INTSXP, 2));
    for (int s = 0; s < 2; ++s)
        INTEGER(knots)[s] = r.knot[s] < 0 ? NA_INTEGER : int(r.knot[s] + 1);
    SET_VECTOR_ELT(out, 2, knots);
    char text[512];
    char* buf = text;
    const std::size_t length = nevtabd::engine::message(r, text, sizeof text);
    if (length >= sizeof text) {
        buf = R_alloc(length + 1, 1);
        nevtabd::engine::message(r, buf, length + 1);
    }
    SET_VECTOR_ELT(out, 3, Rf_mkString(buf));
    UNPROTECT(2);
    return out;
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

// Whether the user asked to interrupt. R_CheckUserInterrupt would jump out
// of the threads' work; R_ToplevelExec keeps the jump in here.
void check_interrupt(void*) { R_CheckUserInterrupt(); }
bool interrupt_asked() { return R_ToplevelExec(check_interrupt, nullptr) == FALSE; }

// Through void (*)(void), the type that converts to and from any function.
template <class F>
DL_FUNC entry(F* f) {
    return reinterpret_cast<DL_FUNC>(reinterpret_cast<void (*)(void)>(f));
}

}  // namespace

extern "C" {

// Values at x0 of the table (x, y), y `cols` columns of length(x)
// ordinates, x strictly monotonic (checked in R; an edited table can only
// give other values, never reach beyond the vectors). Everything else is
// the engine's (interp/engine.h), in one call: the order, the rules beyond
// each end (its numbers: 0 refuse, 1 NA, 2 nearest, 3 extrapolate, 4 the
// constant), the constants, deriv 0..9, and every refusal. Returns
// list(values, estimates or NULL), each n0 x cols, NA where there is no
// number; or, refused, the refusal (see refusal_of); or NULL, interrupted,
// the unfinished vectors left to the garbage collector. `threads` split
// the points (same bits for every count); only the calling thread touches R.
// `index`: NULL, or the table's index from nevtabd_index.
SEXP nevtabd_eval(SEXP sx, SEXP sy, SEXP scols, SEXP sx0, SEXP sorder, SEXP srules,
                  SEXP sconstants, SEXP serror, SEXP sderiv, SEXP sthreads, SEXP sindex) {
    need_real(sx, "x");
    need_real(sy, "y");
    need_real(sx0, "x0");
    const R_xlen_t nxy = XLENGTH(sx);
    const int cols = scalar_int(scols, "cols", 0, INT_MAX);
    // Divided rather than multiplied, which could overflow.
    const R_xlen_t ny = XLENGTH(sy);
    if (cols == 0 ? ny != 0 : (ny % cols != 0 || ny / cols != nxy))
        Rf_error("nevtabd: y must hold %d columns of length(x) ordinates", cols);
    if (TYPEOF(srules) != INTSXP || XLENGTH(srules) != 2)
        Rf_error("nevtabd: rules must be two integers");
    need_real(sconstants, "constants");
    if (XLENGTH(sconstants) != 2) Rf_error("nevtabd: constants must be two doubles");
    if (TYPEOF(serror) != LGLSXP || XLENGTH(serror) != 1 || LOGICAL(serror)[0] == NA_LOGICAL)
        Rf_error("nevtabd: error must be TRUE or FALSE");
    const bool want_dy = LOGICAL(serror)[0] == TRUE;
    const int threads = scalar_int(sthreads, "threads", 1, 1024);

    namespace engine = nevtabd::engine;
    engine::options o;
    o.order = one_int(sorder, "order");
    o.deriv = one_int(sderiv, "deriv");
    for (int s = 0; s < 2; ++s) {
        o.rule[s] = engine::outside(INTEGER(srules)[s]);
        o.constant[s] = REAL(sconstants)[s];
    }
    o.missing = NA_REAL;
    o.strictly_monotonic = true;
    // Only ever a speed-up; one of another length is not this table's.
    if (TYPEOF(sindex) == INTSXP && XLENGTH(sindex) > 0 &&
        XLENGTH(sindex) == engine::index_length(nxy))
        o.index = reinterpret_cast<const std::uint32_t*>(INTEGER(sindex));

    const R_xlen_t n0 = XLENGTH(sx0);
    if (cols > 0 && n0 > R_XLEN_T_MAX / cols)
        Rf_error("nevtabd: %d columns of %.0f points are more than R can hold", cols, double(n0));
    const R_xlen_t slots = n0 * cols;
    SEXP value = PROTECT(Rf_allocVector(REALSXP, slots));
    SEXP dy = PROTECT(want_dy ? Rf_allocVector(REALSXP, slots) : R_NilValue);
    double* y0 = REAL(value);
    double* e0 = want_dy ? REAL(dy) : nullptr;
    prefer_huge_pages(y0, slots);
    if (want_dy) prefer_huge_pages(e0, slots);

    const engine::table t{REAL(sx), REAL(sy), nxy, cols, nxy};
    const engine::threaded_result done =
        engine::interpolate_threads(t, REAL(sx0), n0, o, {y0, e0, n0}, threads, interrupt_asked);
    if (done.interrupted) {
        UNPROTECT(2);
        return R_NilValue;
    }
    const engine::refusal& r = done.why;
    if (r) {
        UNPROTECT(2);
        return refusal_of(r);
    }
    SEXP out = PROTECT(Rf_allocVector(VECSXP, 2));
    SET_VECTOR_ELT(out, 0, value);
    SET_VECTOR_ELT(out, 1, dy);
    UNPROTECT(3);
    return out;
}

// The engine's index of the knots x, strictly monotonic (checked in R), as
// an integer vector that a made function keeps with its table; NULL where
// it would not pay.
SEXP nevtabd_index(SEXP sx) {
    need_real(sx, "x");
    namespace engine = nevtabd::engine;
    const R_xlen_t n = XLENGTH(sx);
    if (!engine::index_pays(n)) return R_NilValue;
    SEXP out = PROTECT(Rf_allocVector(INTSXP, R_xlen_t(engine::index_length(n))));
    engine::make_index(REAL(sx), n, reinterpret_cast<std::uint32_t*>(INTEGER(out)));
    UNPROTECT(1);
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
            return collapse_at(i, s);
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
    {"eval", entry(&nevtabd_eval), 11},
    {"hunt", entry(&nevtabd_hunt), 3},
    {"index", entry(&nevtabd_index), 1},
    {"polint", entry(&nevtabd_polint), 3},
    {nullptr, nullptr, 0}};

void attribute_visible R_init_nevtabd(DllInfo* dll) {
    R_registerRoutines(dll, nullptr, call_entries, nullptr, nullptr);
    R_useDynamicSymbols(dll, FALSE);
    R_forceSymbols(dll, TRUE);
}

}  // extern "C"
