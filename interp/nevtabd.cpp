// The four exported routines: the numerics' refusals turned into records on
// standard output and a stop.
#include "include/nevtabd.h"

#include "diag/diag.h"
#include "interp/nevtabd_impl.h"

namespace nevtabd {
namespace {

void count_record(std::int32_t count, const char* why) {
    diag_begin();
    diag_int(count);
    diag_text(why);
    diag_end();
}

void duplicate_records(const double* xa, const double* ya, std::int32_t n, tableau_step s) {
    diag_begin();
    diag_text("failure in polint / dup points");
    diag_end();
    diag_begin();
    diag_text("i, n, m");
    diag_int(s.i);
    diag_int(n);
    diag_int(s.m);
    diag_text(" xa=");
    for (std::int32_t k = 0; k < n; ++k) diag_real(xa[k]);
    diag_text(" ya=");
    for (std::int32_t k = 0; k < n; ++k) diag_real(ya[k]);
    diag_end();
}

// The records of a refusal of nevtab_'s, then the stop; the call's own
// arguments fill in what the refusal does not carry.
[[noreturn]] void refuse(const refusal& r, const double* x, const double* y, std::int32_t nxy,
                         std::int32_t nx0y0, std::int32_t order) {
    diag_claim();
    switch (r.code) {
        case negative_count:
            count_record(nx0y0, "negative subscript in nevtab: error");
            break;
        case short_table:
            count_record(nxy, "dimension < 2 in nevtab: error");
            break;
        case window_too_big:
            diag_begin();
            diag_int(order);
            diag_int(nxy);
            diag_text("order too big in nevtab: error");
            diag_end();
            break;
        case duplicate_points: {
            // The window's size: order + 1 fitted, or the call was refused before.
            const std::int32_t m = order < 0 ? 1 : order + 1;
            duplicate_records(x + (r.window - 1), y + (r.window - 1), m, r.step);
            break;
        }
        case out_of_range:
            diag_range_record(r.x0, r.bounds.max, r.bounds.min);
            diag_begin();
            diag_int(nxy);
            diag_int(nx0y0);
            diag_text("=dimensions");
            diag_end();
            break;
        default:
            break;
    }
    diag_stop(r.code);
}

}  // namespace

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
        nevtab_(x, y, x0, y0, nxy, nx0y0, order);
        return;
    }
    diag_claim();
    size_limit_records(standard_output(), this_target, *nxy, *nx0y0);
    // A distinct status: a plain exit(0) would read as success to the caller.
    diag_stop(too_big);
}

void nevtab_(const double* x, const double* y, const double* x0, double* y0,
             const int* nxy, const int* nx0y0, const int* order) {
    if (const refusal r = interpolate(x, y, x0, y0, *nxy, *nx0y0, *order))
        refuse(r, x, y, *nxy, *nx0y0, *order);
}

int huntf_(const double* xx, const int* n, const double* x, const int* jlo1) {
    return hunt(array_table{xx}, *n, *x, *jlo1);
}

double polint_(const double* xa, const double* ya, const int* n, const double* x,
               double* dy) {
    if (*n > polint_capacity) {
        diag_claim();
        count_record(*n, "too many points in polint: error");
        diag_stop(too_many_points);
    }
    if (*n < 1) return ya[0];
    double v = 0;
    const tableau_step s = neville(xa, ya, *n, *x, &v, dy);
    if (s.m != 0) {
        diag_claim();
        duplicate_records(xa, ya, *n, s);
        diag_stop(duplicate_points);
    }
    return v;
}

}  // extern "C"
