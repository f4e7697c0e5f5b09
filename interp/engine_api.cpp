// The engine's public entry in the status library: the header's structs
// taken apart, field by field as far as the caller's options reach.
#include "include/nevtabd_engine.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "interp/engine.h"

// The header's index is of unsigned int, which is the engine's 32 bits on
// every platform we build for.
static_assert(std::is_same<unsigned int, std::uint32_t>::value, "the index is 32 bits");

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
    if (has(offsetof(nevtabd_options, index), sizeof o->index) && o->index) {
        e.index = o->index;
        e.strictly_monotonic = true;
    }
    return e;
}

// The public refusal and the engine's name the same fields: one copy serves
// both ways.
template <class From, class To>
void copy_refusal(const From& f, To& t) {
    t.code = f.code;
    t.point = f.point;
    t.x0 = f.x0;
    for (int s = 0; s < 2; ++s) {
        t.knot[s] = f.knot[s];
        t.knot_x[s] = f.knot_x[s];
        t.bounds[s] = f.bounds[s];
    }
    t.n = f.n;
    t.order = f.order;
}

}  // namespace

extern "C" {

void nevtabd_options_init_sized(nevtabd_options* options, size_t size) {
    if (!options || size < offsetof(nevtabd_options, index)) return;
    const engine::options e;
    options->size = size < sizeof *options ? size : sizeof *options;
    options->order = e.order;
    options->deriv = e.deriv;
    for (int s = 0; s < 2; ++s) {
        options->outside[s] = int(e.rule[s]);
        options->constant[s] = e.constant[s];
    }
    options->missing = e.missing;
    if (size >= offsetof(nevtabd_options, index) + sizeof options->index)
        options->index = e.index;
}

// Callers built against the first header, whose struct ends at missing.
void(nevtabd_options_init)(nevtabd_options* options) {
    nevtabd_options_init_sized(options, offsetof(nevtabd_options, index));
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
    if (why) copy_refusal(r, *why);
    return r.code;
}

ptrdiff_t nevtabd_index_length(ptrdiff_t n) { return std::ptrdiff_t(engine::index_length(n)); }

int nevtabd_make_index(const double* x, ptrdiff_t n, unsigned int* index) {
    if (!x || !index || engine::index_length(n) == 0) return NEVTABD_BAD_ARGUMENT;
    engine::make_index(x, n, index);
    return NEVTABD_OK;
}

ptrdiff_t nevtabd_check_table(const double* x, ptrdiff_t n) {
    return std::ptrdiff_t(engine::first_unordered(x, n));
}

size_t nevtabd_message(const nevtabd_refusal* why, char* buf, size_t size) {
    engine::refusal r;
    copy_refusal(*why, r);
    return engine::message(r, buf, size);
}

}  // extern "C"
