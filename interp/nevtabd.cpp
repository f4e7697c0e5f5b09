#include "include/nevtabd.h"

#include <cmath>

#include "diag/diag.h"
#include "interp/fast.h"
#include "interp/nevtabd_impl.h"

namespace nevtabd {
namespace {

[[noreturn]] void fail_duplicate(const double* xa, const double* ya, std::int32_t n,
                                 std::int32_t i, std::int32_t m) {
    diag_begin();
    diag_text("failure in polint / dup points");
    diag_end();
    diag_begin();
    diag_text("i, n, m");
    diag_int(i);
    diag_int(n);
    diag_int(m);
    diag_text(" xa=");
    for (std::int32_t k = 0; k < n; ++k) diag_real(xa[k]);
    diag_text(" ya=");
    for (std::int32_t k = 0; k < n; ++k) diag_real(ya[k]);
    diag_end();
    diag_stop(99);
}

[[noreturn]] void fail_count(std::int32_t count, const char* why, int code) {
    diag_begin();
    diag_int(count);
    diag_text(why);
    diag_end();
    diag_stop(code);
}

void interpolate(const double* x, const double* y, const double* x0, double* y0,
                 std::int32_t nxy, std::int32_t nx0y0, std::int32_t order) {
    if (nx0y0 <= 0) fail_count(nx0y0, "negative subscript in nevtab: error", 94);
    if (nxy <= 1) fail_count(nxy, "dimension < 2 in nevtab: error", 92);
    // 64 bits: order + 1 must not overflow at INT32_MAX.
    const std::int64_t wide_m = std::int64_t(order) + 1 <= 0 ? 1 : std::int64_t(order) + 1;
    if (wide_m > nxy || wide_m > polint_capacity) {
        diag_begin();
        diag_int(order);
        diag_int(nxy);
        diag_text("order too big in nevtab: error");
        diag_end();
        diag_stop(93);
    }
    const std::int32_t m = std::int32_t(wide_m);
    interpolate_batch({x, y, x0, y0, nxy, nx0y0, m, table_bounds(this_target, x[0], x[nxy - 1])});
}

}  // namespace

void interpolate_plain(const batch& bt) {
    const auto& [x, y, x0, y0, nxy, nx0y0, m, b, dy, columns, strict] = bt;
    (void)strict;  // the plain hunt needs no knowledge of the table
    const array_table xx{x};
    // Column c of y at y + c nxy, of y0 and dy at + c nx0y0.
    const std::ptrdiff_t ystep = nxy, ostep = nx0y0;
    std::int32_t kk = 1;
    for (std::int32_t i = 0; i < nx0y0; ++i) {
        const double xi = x0[i];
        if (xi > b.max || xi < b.min) fail_out_of_range(xi, b, nxy, nx0y0);
        const std::int32_t j = hunt(xx, nxy, xi, kk);
        // 1 <= m <= nxy, so neither clamp can overflow and k ends in 1..nxy-m+1.
        std::int32_t k = j - (m - 1) / 2;
        if (k <= 0) k = 1;
        if (k > nxy - m + 1) k = nxy - m + 1;
        for (std::int32_t c = 0; c < columns; ++c) {
            // A single point makes no correction: no estimate.
            double e = std::numeric_limits<double>::quiet_NaN();
            y0[c * ostep + i] = neville(x + (k - 1), y + c * ystep + (k - 1), m, xi, &e);
            if (dy) dy[c * ostep + i] = e;
        }
        kk = j;
    }
}

void fail_out_of_range(double x0, range_bounds b, std::int32_t nxy, std::int32_t nx0y0) {
    diag_range_record(x0, b.max, b.min);
    diag_begin();
    diag_int(nxy);
    diag_int(nx0y0);
    diag_text("=dimensions");
    diag_end();
    diag_stop(991);
}

double neville(const double* xa, const double* ya, std::int32_t n, double x, double* dy) {
    double c[polint_capacity];
    double d[polint_capacity];
    // Positions below are 1-based as in the tableau; arrays are read at i - 1.
    std::int32_t ns = 1;
    double dif = std::fabs(x - xa[0]);
    for (std::int32_t i = 1; i <= n; ++i) {
        const double dift = std::fabs(x - xa[i - 1]);
        if (dift < dif) {
            ns = i;
            dif = dift;
        }
        c[i - 1] = ya[i - 1];
        d[i - 1] = ya[i - 1];
    }
    double y = ya[ns - 1];
    ns = ns - 1;
    for (std::int32_t m = 1; m <= n - 1; ++m) {
        for (std::int32_t i = 1; i <= n - m; ++i) {
            const double ho = xa[i - 1] - x;
            const double hp = xa[i + m - 1] - x;
            const double w = c[i] - d[i - 1];
            double den = ho - hp;  // not xa(i) - xa(i+m): the zero test sees this
            if (den == 0) fail_duplicate(xa, ya, n, i, m);
            den = w / den;
            d[i - 1] = hp * den;
            c[i - 1] = ho * den;
        }
        // Take the correction that keeps the path near the tableau's middle.
        if (2 * ns < n - m) {
            *dy = c[ns];
        } else {
            *dy = d[ns - 1];
            ns = ns - 1;
        }
        y = y + *dy;
    }
    return y;
}

range_bounds table_bounds(target t, double x1, double xn) {
    if (range_nan_takes_last(t) && (std::isnan(x1) || std::isnan(xn))) return {xn, xn};
    return {(xn > x1 || std::isnan(x1)) ? xn : x1, (x1 > xn || std::isnan(x1)) ? xn : x1};
}

void size_limit_records(diag::sink& out, target t, std::int32_t nxy, std::int32_t nx0y0) {
    diag::list_record r(out, line_end(t));
    r.text("nxy too big ");
    r.integer(nxy);
    r.text(">");
    r.integer(nxymax);
    if (!size_message_combined(t)) r.end();
    r.text(" or nx0y0 too big ");
    r.integer(nx0y0);
    r.text(">");
    r.integer(nx0y0max);
    r.end();
}

}  // namespace nevtabd

using namespace nevtabd;

extern "C" {

void nevtabd_(const double* x, const double* y, const double* x0, double* y0,
              const int* nxy, const int* nx0y0, const int* order) {
    if (*nxy <= nxymax && *nx0y0 <= nx0y0max) {
        interpolate(x, y, x0, y0, *nxy, *nx0y0, *order);
        return;
    }
    size_limit_records(standard_output(), this_target, *nxy, *nx0y0);
    // A distinct status: a plain exit(0) would read as success to the caller.
    diag_stop(91);
}

void nevtab_(const double* x, const double* y, const double* x0, double* y0,
             const int* nxy, const int* nx0y0, const int* order) {
    interpolate(x, y, x0, y0, *nxy, *nx0y0, *order);
}

int huntf_(const double* xx, const int* n, const double* x, const int* jlo1) {
    return hunt(array_table{xx}, *n, *x, *jlo1);
}

double polint_(const double* xa, const double* ya, const int* n, const double* x,
               double* dy) {
    if (*n > polint_capacity) fail_count(*n, "too many points in polint: error", 98);
    if (*n < 1) return ya[0];
    return neville(xa, ya, *n, *x, dy);
}

}  // extern "C"
