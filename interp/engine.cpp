#include "interp/engine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "export/platform.h"
#include "interp/batch.h"
#include "interp/buckets.h"
#include "interp/dispatch.h"
#include "interp/hunt.h"
#include "interp/neville.h"
#include "interp/window.h"

namespace nevtabd::engine {
namespace {

// Runs of points inside the table go to the kernels in pieces of at most
// this many, so that their counts fit 32 bits.
constexpr std::int64_t longest_run = std::int64_t(1) << 30;

refusal refused(int code, const table& t, const options& o) {
    refusal r;
    r.code = code;
    r.n = t.n;
    r.order = o.order;
    return r;
}

bool valid(outside r) { return int(r) >= 0 && int(r) <= 4; }

// The two knots, a and a + step, whose differences from the point rounded
// together.
refusal with_knots(refusal r, const double* x, std::int64_t a, std::int32_t step) {
    r.knot[0] = a;
    r.knot[1] = a + step;
    r.knot_x[0] = x[r.knot[0]];
    r.knot_x[1] = x[r.knot[1]];
    return r;
}

constexpr double quiet_nan = std::numeric_limits<double>::quiet_NaN();

std::uint64_t bits_of(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Below this magnitude a window's differences may be subnormal, lose bits
// and overflow the tableau's quotients. Scaling every abscissa of a window
// (and the point) by one power of two is exact and leaves the tableau's
// values as they are wherever nothing overflows or underflows; derivatives
// scale by that power, undone at the end.
constexpr double tiny_abscissa = 0x1p-511;

// Whether some window of x may need that scaling: only one with two
// neighbouring knots below 2^-400 in magnitude can be tiny or have a
// subnormal gap (distinct knots further from 0 are further apart). x is
// monotonic, so its knots of least magnitude are at an end, or around 0
// where it crosses 0 (only then is a search needed). A table through 0
// itself, or ending there, is not such a table.
bool has_tiny_knots(const double* x, std::int32_t n) {
    const auto small_pair = [x, n](std::int32_t i) {
        return i >= 0 && i + 1 < n && std::fabs(x[i]) < 0x1p-400 && std::fabs(x[i + 1]) < 0x1p-400;
    };
    if (small_pair(0) || small_pair(n - 2)) return true;
    if ((x[0] < 0) == (x[n - 1] < 0)) return false;
    // x[j - 1] <= 0 < x[j] (ascending), one of them of least magnitude.
    const std::int32_t j = hunt(array_table{x}, n, 0.0, 0);
    return small_pair(j - 2) || small_pair(j - 1) || small_pair(j);
}

// The exponent of a positive finite v, subnormals included, and v times 2^k
// for k >= 0, exact up to overflow: written here because the library's
// archives call nothing of the maths library (their users link no -lm).
int exponent_of(double v) {
    const std::uint64_t b = bits_of(v);
    const int e = int(b >> 52 & 0x7ff);
    if (e != 0) return e - 1023;
    int top = 51;  // v = f 2^-1074, f below 2^52
    while (!(b >> top & 1)) --top;
    return top - 1074;
}

double times_power_of_two(double v, int k) {
    for (; k > 1000; k -= 1000) v *= 0x1p1000;
    const std::uint64_t b = std::uint64_t(k + 1023) << 52;
    double p;
    std::memcpy(&p, &b, sizeof p);
    return v * p;
}

// neville_derivative through the m knots from xw, scaled as above when the
// window is tiny (an order 0 window divides by nothing and is left alone),
// or when a gap of it is subnormal beside a larger width: then by the power
// that brings gap and width to either side of 1, so that neither the
// quotients by the gap overflow nor the products by the width do. A gap of
// 0 is left to the tableau, which refuses it.
tableau_step scaled_neville(const double* xw, const double* yw, std::int32_t m, double v,
                            std::int32_t deriv, double* value, double* estimate) {
    if (m == 1) return neville_derivative(xw, yw, m, v, deriv, value, estimate);
    const double first = std::fabs(xw[0]), last = std::fabs(xw[m - 1]);
    const double big = first < last ? last : first;
    double gap = std::fabs(xw[1] - xw[0]);  // exact where it is subnormal
    for (std::int32_t i = 2; i < m; ++i) {
        const double g = std::fabs(xw[i] - xw[i - 1]);
        if (g < gap) gap = g;
    }
    int shift;
    if (big < tiny_abscissa && big > 0)
        shift = -exponent_of(big);
    else if (gap < std::numeric_limits<double>::min() && gap > 0)
        shift = -(exponent_of(gap) + exponent_of(big)) / 2;
    else
        return neville_derivative(xw, yw, m, v, deriv, value, estimate);
    double xs[polint_capacity];
    for (std::int32_t i = 0; i < m; ++i) xs[i] = times_power_of_two(xw[i], shift);
    const tableau_step st = neville_derivative(xs, yw, m, times_power_of_two(v, shift), deriv,
                                               value, estimate);
    if (st.m == 0 && deriv > 0) {
        *value = times_power_of_two(*value, shift * deriv);
        *estimate = times_power_of_two(*estimate, shift * deriv);
    }
    return st;
}

}  // namespace

refusal interpolate(const table& t, const double* x0, std::int64_t n0, const options& o,
                    const output& out) {
    const std::int64_t cols = t.columns;
    if (t.n < 0 || n0 < 0 || cols < 0 || (n0 > 0 && !x0) || (t.n > 0 && !t.x) ||
        (cols > 0 && t.n > 0 && !t.y) || (cols > 0 && n0 > 0 && !out.y0) ||
        (cols > 1 && (t.ldy < t.n || out.ldy0 < n0)) || o.deriv < 0 || o.deriv > 9 ||
        !valid(o.rule[0]) || !valid(o.rule[1]) || t.n > max_knots || cols > max_knots)
        return refused(bad_argument, t, o);
    if (t.n < 2) return refused(short_table, t, o);
    if (o.order < 0 || o.order > polint_capacity - 1 || o.order + 1 > t.n)
        return refused(window_too_big, t, o);
    const double* x = t.x;
    const std::int32_t n = std::int32_t(t.n), m = o.order + 1;
    const bool ascending = x[n - 1] > x[0];
    const double lo = ascending ? x[0] : x[n - 1], hi = ascending ? x[n - 1] : x[0];
    const auto inside = [lo, hi](double v) { return v >= lo && v <= hi; };  // false for NaN
    const auto side = [lo](double v) { return v < lo ? 0 : 1; };
    const auto point_refusal = [&](int code, std::int64_t p) {
        refusal r = refused(code, t, o);
        r.point = p;
        r.x0 = x0[p];
        r.bounds[0] = lo;
        r.bounds[1] = hi;
        return r;
    };
    // The first point from p on that is not inside the table, or n0.
    const auto next_outside = [&](std::int64_t p) {
        while (p < n0 && inside(x0[p])) ++p;
        return p;
    };
    // A point refused by its side's rule is refused before any work. The
    // first point outside, found on the way, ends the first run, so that a
    // batch inside the table is read once before the kernels read it.
    std::int64_t first_outside = -1;
    if (o.rule[0] == outside::refuse || o.rule[1] == outside::refuse) {
        first_outside = next_outside(0);
        for (std::int64_t p = first_outside; p < n0; p = next_outside(p + 1))
            if (!std::isnan(x0[p]) && o.rule[side(x0[p])] == outside::refuse)
                return point_refusal(out_of_range, p);
    }
    if (cols == 0) return {};
    const std::ptrdiff_t ldy = cols > 1 ? std::ptrdiff_t(t.ldy) : n;
    const std::ptrdiff_t ldy0 = cols > 1 ? std::ptrdiff_t(out.ldy0) : std::ptrdiff_t(n0);
    const double none = o.missing;
    // The kernels give an order 0 point no estimate as a quiet NaN.
    const bool own_none = out.dy0 && m == 1 && bits_of(none) != bits_of(quiet_nan);
    const range_bounds bounds{hi, lo};
    const bool tiny = m > 1 && has_tiny_knots(x, n);
    std::int64_t p = 0;
    while (p < n0) {
        std::int64_t q = p <= first_outside ? first_outside : next_outside(p);
        if (q - p > longest_run) q = p + longest_run;
        if (q > p && tiny) {
            // One point at a time through its own window, as the kernels
            // place it (each knot's own window).
            std::int32_t j = 0;
            for (std::int64_t i = p; i < q; ++i) {
                j = hunt(array_table{x}, n, x0[i], j);
                const std::int32_t k = window_start(knot_bracket(x, n, x0[i], j), m, n);
                for (std::int64_t c = 0; c < cols; ++c) {
                    double value, estimate = none;
                    if (const tableau_step st = scaled_neville(x + k, t.y + c * ldy + k, m, x0[i],
                                                               o.deriv, &value, &estimate);
                        st.m != 0) {
                        refusal e = point_refusal(duplicate_points, i);
                        return with_knots(e, x, std::int64_t(k) + st.i - 1, st.m);
                    }
                    out.y0[c * ldy0 + i] = value;
                    if (out.dy0) out.dy0[c * ldy0 + i] = m == 1 ? none : estimate;
                }
            }
            p = q;
            continue;
        }
        if (q > p) {
            batch b{x, t.y, x0 + p, out.y0 + p, n, std::int32_t(q - p), m, bounds};
            b.dy = out.dy0 ? out.dy0 + p : nullptr;
            b.columns = std::int32_t(cols);
            b.strictly_monotonic = o.strictly_monotonic;
            b.index = o.index;
            b.knots = true;
            b.deriv = o.deriv;
            b.ystep = ldy;
            b.ostep = ldy0;
            if (const nevtabd::refusal r = interpolate_batch(b)) {
                // Only a collapse: every point is inside the table.
                refusal e = point_refusal(duplicate_points, p + r.point - 1);
                return with_knots(e, x, std::int64_t(r.window - 1) + r.step.i - 1, r.step.m);
            }
            if (own_none)
                for (std::int64_t c = 0; c < cols; ++c)
                    for (std::int64_t i = p; i < q; ++i) out.dy0[c * ldy0 + i] = none;
            p = q;
            continue;
        }
        // One point beyond the table, or NaN.
        const double v = x0[p];
        const int s = side(v);
        const outside rule = std::isnan(v) ? outside::nan : o.rule[s];
        // The end window on the point's side, and its end knot.
        const std::int32_t k = (v < lo) == ascending ? 0 : n - m;
        const std::int32_t end = (v < lo) == ascending ? 0 : n - 1;
        for (std::int64_t c = 0; c < cols; ++c) {
            const double* yc = t.y + c * ldy;
            double value = none, estimate = none;
            switch (rule) {
                case outside::nan:
                    break;
                case outside::nearest:
                    value = o.deriv > 0 ? 0.0 : yc[end];
                    break;
                case outside::constant:
                    value = o.deriv > 0 ? 0.0 : o.constant[s];
                    break;
                case outside::extrapolate:
                    if (const tableau_step st =
                            scaled_neville(x + k, yc + k, m, v, o.deriv, &value, &estimate);
                        st.m != 0) {
                        refusal e = point_refusal(duplicate_points, p);
                        return with_knots(e, x, std::int64_t(k) + st.i - 1, st.m);
                    }
                    break;
                case outside::refuse:
                    break;  // refused above
            }
            out.y0[c * ldy0 + p] = value;
            if (out.dy0) out.dy0[c * ldy0 + p] = estimate;
        }
        ++p;
    }
    return {};
}

namespace {

// The common verdict, strictly monotonic with finite ends and so finite
// throughout, in one pass without an early way out, which the compiler
// keeps in vector registers.
bool plainly_ordered(const double* x, std::int64_t n) {
    if (!std::isfinite(x[0]) || !std::isfinite(x[n - 1])) return false;
    unsigned ok = 1;
    if (x[n - 1] > x[0]) {
        for (std::int64_t i = 1; i < n; ++i) ok &= unsigned(x[i - 1] < x[i]);
    } else {
        for (std::int64_t i = 1; i < n; ++i) ok &= unsigned(x[i - 1] > x[i]);
    }
    return ok != 0;
}

}  // namespace

std::int64_t index_length(std::int64_t n) {
    if (n < 2 || n > max_knots) return 0;
    return std::int64_t(table_bucket_count(std::int32_t(n))) + 1;
}

void make_index(const double* x, std::int64_t n, std::uint32_t* index) {
    const std::int32_t count = std::int32_t(n);
    fill_buckets(x, count, table_buckets(x, count), index);
}

std::int64_t first_unordered(const double* x, std::int64_t n) {
    if (n < 1) return -1;
    if (!x) return 0;
    if (plainly_ordered(x, n)) return -1;
    // The direction is that of the finite stretch before the first knot
    // that is not finite, so that a NaN at the end names itself.
    std::int64_t finite = 0;
    while (finite < n && std::isfinite(x[finite])) ++finite;
    if (finite == 0) return 0;
    const bool ascending = x[finite - 1] > x[0];
    for (std::int64_t i = 1; i < finite; ++i)
        if (!(ascending ? x[i - 1] < x[i] : x[i - 1] > x[i])) return i;
    return finite < n ? finite : -1;
}

namespace {

// Short where that is exact, all 17 digits where the difference matters.
struct shown {
    char text[32];
    explicit shown(double v) {
        std::snprintf(text, sizeof text, "%.15g", v);
        if (std::isfinite(v) && std::strtod(text, nullptr) != v)
            std::snprintf(text, sizeof text, "%.17g", v);
    }
};

}  // namespace

std::size_t message(const refusal& r, char* buf, std::size_t size) {
    char none[1];
    if (size == 0) {
        buf = none;
        size = 1;
    }
    const long long p = r.point + 1, a = r.knot[0] + 1, b = r.knot[1] + 1;
    const shown x0(r.x0), lo(r.bounds[0]), hi(r.bounds[1]), xa(r.knot_x[0]), xb(r.knot_x[1]);
    int length = 0;
    switch (r.code) {
        case accepted:
            length = std::snprintf(buf, size, "no refusal");
            break;
        case bad_argument:
            length = std::snprintf(buf, size,
                                   "an argument is outside what the engine takes: a missing "
                                   "array, a negative count, a leading dimension below its "
                                   "count, a derivative outside 0 to 9, an unknown rule or a "
                                   "table beyond %lld knots",
                                   static_cast<long long>(max_knots));
            break;
        case short_table:
            length = std::snprintf(buf, size, "the table needs at least 2 points, not %lld",
                                   static_cast<long long>(r.n));
            break;
        case window_too_big:
            if (r.order < 0 || r.order > polint_capacity - 1)
                length = std::snprintf(buf, size, "order %d is not one of 0 to %d", r.order,
                                       polint_capacity - 1);
            else
                length = std::snprintf(buf, size, "order %d needs %d table points, the table has %lld",
                                       r.order, r.order + 1, static_cast<long long>(r.n));
            break;
        case out_of_range:
            length = std::snprintf(buf, size, "x0[%lld] = %s lies outside the table [%s, %s]", p,
                                   x0.text, lo.text, hi.text);
            break;
        case duplicate_points:
            if (r.x0 >= r.bounds[0] && r.x0 <= r.bounds[1])
                length = std::snprintf(buf, size,
                                       "x[%lld] = %s and x[%lld] = %s are too close to be told "
                                       "apart at x0[%lld] = %s: their differences from it round "
                                       "to the same value",
                                       a, xa.text, b, xb.text, p, x0.text);
            else
                length = std::snprintf(buf, size,
                                       "x0[%lld] = %s is too far from the table [%s, %s] to "
                                       "extrapolate: its differences from x[%lld] = %s and "
                                       "x[%lld] = %s round to the same value",
                                       p, x0.text, lo.text, hi.text, a, xa.text, b, xb.text);
            break;
        default:
            length = std::snprintf(buf, size, "refused with code %d", r.code);
            break;
    }
    return length < 0 ? 0 : std::size_t(length);
}

}  // namespace nevtabd::engine
