// The engine's public entry in the status library: the header's structs
// taken apart, field by field as far as the caller's options reach.
#include "include/nevtabd_engine.h"

#include <cstddef>

#include "interp/engine.h"

using namespace nevtabd;

namespace {

engine::options options_of(const nevtabd_options* o) {
    engine::options e;
    if (!o) return e;
    // Each field is read only if the caller's struct has it.
    const auto has = [o](std::size_t offset, std::size_t bytes) {
        return o->size >= offset + bytes;
    };
    if (has(offsetof(nevtabd_options, order), sizeof o->order)) e.order = o->order;
    if (has(offsetof(nevtabd_options, deriv), sizeof o->deriv)) e.deriv = o->deriv;
    if (has(offsetof(nevtabd_options, outside), sizeof o->outside))
        for (int s = 0; s < 2; ++s) e.rule[s] = engine::outside(o->outside[s]);
    if (has(offsetof(nevtabd_options, constant), sizeof o->constant))
        for (int s = 0; s < 2; ++s) e.constant[s] = o->constant[s];
    if (has(offsetof(nevtabd_options, missing), sizeof o->missing)) e.missing = o->missing;
    return e;
}

void describe(const engine::refusal& r, nevtabd_refusal* why) {
    why->code = r.code;
    why->point = std::ptrdiff_t(r.point);
    why->x0 = r.x0;
    for (int s = 0; s < 2; ++s) {
        why->knot[s] = std::ptrdiff_t(r.knot[s]);
        why->knot_x[s] = r.knot_x[s];
        why->bounds[s] = r.bounds[s];
    }
    why->n = std::ptrdiff_t(r.n);
    why->order = r.order;
}

}  // namespace

extern "C" {

void nevtabd_options_init(nevtabd_options* options) {
    const engine::options e;
    options->size = sizeof *options;
    options->order = e.order;
    options->deriv = e.deriv;
    for (int s = 0; s < 2; ++s) {
        options->outside[s] = int(e.rule[s]);
        options->constant[s] = e.constant[s];
    }
    options->missing = e.missing;
}

int nevtabd_interpolate(const nevtabd_table* table, const double* x0, ptrdiff_t n0,
                        const nevtabd_options* options, double* y0, double* dy0, ptrdiff_t ldy0,
                        nevtabd_refusal* why) {
    engine::refusal r;
    if (!table || (options && options->size < offsetof(nevtabd_options, order) +
                                                   sizeof options->order)) {
        r.code = NEVTABD_BAD_ARGUMENT;
    } else {
        const engine::table t{table->x, table->y, table->n, table->columns, table->ldy};
        r = engine::interpolate(t, x0, n0, options_of(options), {y0, dy0, ldy0});
    }
    if (why) describe(r, why);
    return r.code;
}

ptrdiff_t nevtabd_check_table(const double* x, ptrdiff_t n) {
    return std::ptrdiff_t(engine::first_unordered(x, n));
}

size_t nevtabd_message(const nevtabd_refusal* why, char* buf, size_t size) {
    engine::refusal r;
    r.code = why->code;
    r.point = why->point;
    r.x0 = why->x0;
    for (int s = 0; s < 2; ++s) {
        r.knot[s] = why->knot[s];
        r.knot_x[s] = why->knot_x[s];
        r.bounds[s] = why->bounds[s];
    }
    r.n = why->n;
    r.order = why->order;
    return engine::message(r, buf, size);
}

}  // extern "C"
