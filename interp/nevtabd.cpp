// The four exported routines: the numerics' refusals turned into records on
// standard output and a stop.
#include "include/nevtabd.h"

#include "diag/diag.h"
#include "interp/nevtabd_impl.h"
#include "interp/report.h"

namespace nevtabd {
namespace {

// The caller picks the count that failed its check, nx0y0 or nxy in nevtab_records and n in
// polint_records, and it goes ahead of the text in a single record.
void count_record(diag::sink& out, target t, std::int32_t count, const char* why) {
    diag::list_record r(out, line_end(t));
    r.integer(count);
    r.text(why);
    r.end();
}

// Reads n values from each array, so xa and ya must already point at the first point of the
// window. The step is 1-based within it: i = 2, m = 1 means that xa(2) and xa(3) gave the zero
// den.
void duplicate_records(diag::sink& out, target t, const double* xa, const double* ya,
                       std::int32_t n, tableau_step s) {
    diag::list_record r(out, line_end(t));
    r.text("failure in polint / dup points");
    r.end();
    // The same list_record goes on after end(), so the step and the points form a second record.
    r.text("i, n, m");
    r.integer(s.i);
    r.integer(n);
    r.integer(s.m);
    r.text(" xa=");
    for (std::int32_t k = 0; k < n; ++k) r.real(xa[k]);
    r.text(" ya=");
    for (std::int32_t k = 0; k < n; ++k) r.real(ya[k]);
    r.end();
}

}  // namespace

// Both counts are written with their limits, whichever one failed: nxy = 200000 with nx0y0 = 10
// still prints 10 against 750000.
void size_limit_records(diag::sink& out, target t, std::int32_t nxy, std::int32_t nx0y0) {
    diag::list_record r(out, line_end(t));
    r.text("nxy too big ");
    r.integer(nxy);
    r.text(">");
    r.integer(nxymax);
    // The target decides whether the two halves share one record or take one each.
    if (!size_message_combined(t)) r.end();
    r.text(" or nx0y0 too big ");
    r.integer(nx0y0);
    r.text(">");
    r.integer(nx0y0max);
    r.end();
}

// The limits themselves pass: nxy = 100000 is accepted, 100001 refused. Zero and negative counts
// pass too and are left to interpolate.
refusal size_limits(std::int32_t nxy, std::int32_t nx0y0) {
    refusal r;
    if (nxy > nxymax || nx0y0 > nx0y0max) r.code = too_big;
    return r;
}

// The capacity test comes first because the tableau holds at most polint_capacity points. For n <
// 1 ya(1) is still read and *dy is left as it was; on a refusal for too many points neither output
// is written.
refusal polint(const double* xa, const double* ya, std::int32_t n, double x, double* y,
               double* dy) {
    refusal r;
    if (n > polint_capacity) {
        r.code = too_many_points;
    } else if (n < 1) {
        *y = ya[0];
    } else if (const tableau_step s = neville(xa, ya, n, x, y, dy); s.m != 0) {
        r.code = duplicate_points;
        r.step = s;
    }
    return r;
}

void nevtab_records(diag::sink& out, target t, const refusal& r, const double* x,
                    const double* y, std::int32_t nxy, std::int32_t nx0y0, std::int32_t order) {
    switch (r.code) {
        case too_big:
            size_limit_records(out, t, nxy, nx0y0);
            break;
        case negative_count:
            count_record(out, t, nx0y0, "negative subscript in nevtab: error");
            break;
        case short_table:
            count_record(out, t, nxy, "dimension < 2 in nevtab: error");
            break;
        case window_too_big: {
            diag::list_record rec(out, line_end(t));
            rec.integer(order);
            rec.integer(nxy);
            rec.text("order too big in nevtab: error");
            rec.end();
            break;
        }
        case duplicate_points: {
            // The window's size: order + 1 fitted, or the call was refused before.
            const std::int32_t m = order < 0 ? 1 : order + 1;
            // r.window is 1-based: window 5 with order 3 gives m = 4 and prints x(5) to x(8), with
            // the ordinates beside them.
            duplicate_records(out, t, x + (r.window - 1), y + (r.window - 1), m, r.step);
            break;
        }
        case out_of_range: {
            // The point and its bounds come from the refusal, since x0 is not passed here; max
            // goes before min.
            diag::range_record(out, line_end(t), r.x0, r.bounds.max, r.bounds.min);
            diag::list_record rec(out, line_end(t));
            rec.integer(nxy);
            rec.integer(nx0y0);
            rec.text("=dimensions");
            rec.end();
            break;
        }
        default:
            break;
    }
}

void polint_records(diag::sink& out, target t, const refusal& r, const double* xa,
                    const double* ya, std::int32_t n) {
    if (r.code == too_many_points)
        count_record(out, t, n, "too many points in polint: error");
    else if (r.code == duplicate_points)
        duplicate_records(out, t, xa, ya, n, r.step);
}

}  // namespace nevtabd

using namespace nevtabd;

extern "C" {

void nevtabd_(const double* x, const double* y, const double* x0, double* y0,
              const int* nxy, const int* nx0y0, const int* order) {
    // Decided from the counts alone, before any array is read.
    if (const refusal r = size_limits(*nxy, *nx0y0)) {
        diag_claim();
        nevtab_records(standard_output(), this_target, r, x, y, *nxy, *nx0y0, *order);
        // A distinct status: a plain exit(0) would read as success to the caller.
        diag_stop(r.code);
    }
    nevtab_(x, y, x0, y0, nxy, nx0y0, order);
}

void nevtab_(const double* x, const double* y, const double* x0, double* y0,
             const int* nxy, const int* nx0y0, const int* order) {
    // By the time a point is refused, y0 already holds the results of the points before it.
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

double polint_(const double* xa, const double* ya, const int* n, const double* x,
               double* dy) {
    double v = 0;
    if (const refusal r = polint(xa, ya, *n, *x, &v, dy)) {
        diag_claim();
        polint_records(standard_output(), this_target, r, xa, ya, *n);
        diag_stop(r.code);
    }
    return v;
}

}  // extern "C"
