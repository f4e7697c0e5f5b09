/*
 * Turns a refusal into records: a switch on its code picks the wording, and the call's arguments
 * supply the numbers the refusal does not carry. Each helper builds list records over the sink it
 * is given, with the line end of target t, and closes each with end(). Nothing is kept between
 * calls, and nothing here stops the process.
 */
#include "diag/records.h"

#include "interp/checks.h"

namespace nevtabd {
namespace {

void count_record(diag::sink& out, target t, std::int32_t count, const char* why) {
    diag::list_record r(out, line_end(t));
    r.integer(count);
    r.text(why);
    r.end();
}

// xa and ya point at the first of the n fitted points, so both loops read n values from there. One
// list_record serves both records: end() closes the first and the next item opens the second.
void duplicate_records(diag::sink& out, target t, const double* xa, const double* ya,
                       std::int32_t n, tableau_step s) {
    diag::list_record r(out, line_end(t));
    r.text("failure in polint / dup points");
    r.end();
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

void size_limit_records(diag::sink& out, target t, std::int32_t nxy, std::int32_t nx0y0) {
    diag::list_record r(out, line_end(t));
    r.text("nxy too big ");
    r.integer(nxy);
    r.text(">");
    r.integer(nxymax);
    // Without this end() the halves share one record, and the second text follows an integer, so
    // it takes a separating blank besides its own.
    if (!size_message_combined(t)) r.end();
    r.text(" or nx0y0 too big ");
    r.integer(nx0y0);
    r.text(">");
    r.integer(nx0y0max);
    r.end();
}

}  // namespace

void nevtab_records(diag::sink& out, target t, const refusal& r, const double* x, const double* y,
                    std::int32_t nxy, std::int32_t nx0y0, std::int32_t order) {
    switch (r.code) {
        case too_big: size_limit_records(out, t, nxy, nx0y0); break;
        case negative_count:
            count_record(out, t, nx0y0, "negative subscript in nevtab: error");
            break;
        case short_table: count_record(out, t, nxy, "dimension < 2 in nevtab: error"); break;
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
            // window counts from 1: window 5 with order 3 starts at x + 4 and shows x[4] to x[7].
            duplicate_records(out, t, x + (r.window - 1), y + (r.window - 1), m, r.step);
            break;
        }
        case out_of_range: {
            diag::range_record(out, line_end(t), r.x0, r.bounds.max, r.bounds.min);
            diag::list_record rec(out, line_end(t));
            rec.integer(nxy);
            rec.integer(nx0y0);
            rec.text("=dimensions");
            rec.end();
            break;
        }
        default: break;
    }
}

void polint_records(diag::sink& out, target t, const refusal& r, const double* xa, const double* ya,
                    std::int32_t n) {
    if (r.code == too_many_points)
        count_record(out, t, n, "too many points in polint: error");
    else if (r.code == duplicate_points)
        duplicate_records(out, t, xa, ya, n, r.step);
}

}  // namespace nevtabd
