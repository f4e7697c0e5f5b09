// The batch driver, for lanes type L and search type S: for each block of
// points it range-checks them, locates their brackets, forms the window
// starts and evaluates the tableaux, in that order, and refuses where the
// plain loop refuses.
//
// Why the results agree with the plain loop bit for bit:
// - The tableau in lanes is the plain one, point by point (tableau.h),
//   and so are its derivatives: slope_column and higher_derivatives are
//   neville_derivative's passes, the same operations on the same operands
//   (the order of independent operations aside), the order's multiplier j
//   and the skipped orders (beyond each column's degree) the same; the
//   lanes' neg flips the sign as -t does.
//   (Operands: the same, but a compiler may swap those of a sum or product,
//   which can change only which NaN a NaN result is.)
// - A zero den makes the plain code refuse. The lanes only see its trace,
//   a value that is not finite (see tableau); the group is then redone point
//   by point with the plain routine, which stores the earlier points and
//   refuses the first failing one with its own step. The last points of a
//   batch, fewer than a group, are the plain routine's own.
// - Every bracket is the one the plain hunt gives from the previous point's
//   bracket (locate.h), and it is found before its point is evaluated:
//   the hunt does not depend on results. If a point fails the range check,
//   every point before it is evaluated (and may be refused first, as in the
//   plain loop) before the range refusal.
// - Where a point takes the window of the knot above its bracket, the lanes
//   have the bracket's window; the group is then redone point by point with
//   the plain rule (see evaluate_as). A window clamped at an end of the
//   table is the same either way.

#ifndef NEVTABD_KERNELS_DRIVER_H
#define NEVTABD_KERNELS_DRIVER_H

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "export/platform.h"
#include "interp/batch.h"
#include "interp/hunt.h"
#include "interp/kernels/locate.h"
#include "interp/kernels/tableau.h"
#include "interp/neville.h"
#include "interp/window.h"

namespace nevtabd::kernels {

// Lanes whose windows all start where the first lane's does: the points of
// a block that stayed in one bracket share one window, read once for
// every lane rather than gathered.
template <class L>
struct one_window : L {
    template <int N>
    static void load_window(const double* a, const std::int32_t* s, typename L::V* w) {
        for (int i = 0; i < N; ++i) w[i] = L::splat(a[s[0] + i]);
    }
};

template <class L, class S>
struct batch_driver {
    using V = typename L::V;
    using M = typename L::M;
    using T = neville_lanes<L>;
    static constexpr std::int32_t lanes = L::lanes;

    // Groups taken together by the tableau: enough to keep the divider busy,
    // few enough for the registers.
    template <int N>
    static constexpr int groups = N <= 6 ? 2 : 1;
    // How many groups ahead of the tableau the ordinates are asked for (see
    // evaluate_as): far enough for a miss to be served, near enough to stay
    // cached.
    static constexpr std::int32_t fetch_distance = 4;
    // With one den a point (N = 2), checking it costs no more than checking
    // the value.
    template <int N>
    static constexpr den_check check_of = N == 2 ? den_check::each : den_check::by_value;

    // The plain routine for points [from, from + used) of the batch, windows at
    // s and points xs, every column of each point before the next point: stores
    // what the plain loop stores up to a failing point and refuses that one.
    // Given their brackets j, a point equal to the knot above its bracket takes
    // that knot's window instead (see batch::knots).
    template <int N>
    static NEVTABD_ONE_COPY refusal one_by_one(const batch& bt, std::int32_t columns,
                                               const std::int32_t* s, const double* xs,
                                               std::int32_t from, std::int32_t used,
                                               const std::int32_t* j) {
        const std::ptrdiff_t ystep = y_step(bt), ostep = out_step(bt);
        for (std::int32_t l = 0; l < used; ++l) {
            const std::int32_t k =
                j ? window_start(knot_bracket(bt.x, bt.nxy, xs[l], j[l]), N, bt.nxy) : s[l];
            for (std::int32_t c = 0; c < columns; ++c) {
                double dy = 0;
                const std::ptrdiff_t o = c * ostep + from + l;
                const tableau_step at = ::nevtabd::neville_derivative(
                    bt.x + k, bt.y + c * ystep + k, N, xs[l], bt.deriv, &bt.y0[o], &dy);
                if (at.m != 0) return duplicate_at(from + l, k, at);
                if (bt.dy) bt.dy[o] = dy;
            }
        }
        return {};
    }

    // What a group's tableau is asked for: nevtab_'s values, one column; the
    // values of one column and their estimates (estimates); the values of any
    // number of columns with estimates if bt.dy (general); or their
    // bt.deriv-th derivatives, bt.deriv >= 1 (derivs).
    enum class work { values, estimates, general, derivs };

    // Groups taken together by the derivatives' tableau: its first derivative
    // already overlaps the values' divisions, and one group keeps its code
    // small.
    template <int N>
    static constexpr int deriv_groups = 1;

    // Evaluates points [first, first + count) of the batch, whose windows start
    // at x[start[p]] from their brackets j[p] (p counted from `first`): every
    // column of a group of lanes before the next group, so that a refused
    // tableau stops the batch where the plain loop does, with the same values
    // stored.
    //
    // With bt.knots, a point that is the knot above its bracket takes that
    // knot's window (see batch::knots); nevtab_'s values, work::values, never
    // do. Points are seldom knots, so rather than look for each point's knot,
    // the tableau says whether a group may hold a point that is the knot
    // above its bracket, where its window would move; that group is then done
    // point by point.
    // With `one`, every window starts at start[0].
    template <int N, work w, bool one = false>
    static refusal evaluate_as(const batch& bt, std::int32_t first, const std::int32_t* start,
                               const std::int32_t* j, std::int32_t count) {
        using TT = std::conditional_t<one, neville_lanes<one_window<L>>, T>;
        constexpr bool general = w != work::values, derivs = w == work::derivs;
        const std::int32_t columns = w == work::general || derivs ? bt.columns : 1;
        // Column c of y at y + c ystep, of y0 and dy at + c ostep.
        const std::ptrdiff_t ystep = y_step(bt), ostep = out_step(bt);
        if constexpr (N == 1) {
            // One point: the tableau has no column, the value is ya(1), its
            // derivatives 0.
            for (std::int32_t c = 0; c < columns; ++c) {
                const double* y = bt.y + c * ystep;
                double* out = bt.y0 + c * ostep + first;
                std::int32_t p = 0;
                // One store for four values, where the lanes allow.
                if constexpr (!derivs)
                    for (; p + lanes <= count; p += lanes)
                        L::store(L::load(y, start + p, 0), out + p);
                for (; p < count; ++p) out[p] = derivs ? 0.0 : y[start[p]];
                if (general && bt.dy)
                    for (std::int32_t q = 0; q < count; ++q)
                        bt.dy[c * ostep + first + q] = std::numeric_limits<double>::quiet_NaN();
            }
            return {};
        } else {
            const bool own_knots = general && bt.knots;
            constexpr int G = derivs ? deriv_groups<N> : groups<N>;
            constexpr std::int32_t width = G * lanes;
            // Whole groups in lanes; the last points of the batch, fewer than a
            // group, by the plain routine, so that the lanes' loop has one shape.
            const std::int32_t whole = count - count % width;
            // Lanes that ask (see fetch_ahead) ask for the ordinates a few groups
            // ahead on a table beyond the last level of cache; on a smaller one
            // the hardware's own prefetching keeps up. Those lanes have no far
            // searches: only their indexed blocks have had their windows asked
            // for at once, and asking again costs little.
            const bool ahead = L::fetch_ahead && bt.nxy >= beyond_last_level;
            for (std::int32_t g = 0; g < whole; g += width) {
                const std::int32_t* s = start + g;
                const double* xs = bt.x0 + first + g;
                for (std::int32_t c = 0; c < columns; ++c) {
                    if (ahead && g + fetch_distance * width < whole) {
                        const double* y = bt.y + c * ystep;
                        const std::int32_t* later = s + fetch_distance * width;
                        for (int l = 0; l < width; ++l) {
                            NEVTABD_PREFETCH(y + later[l]);
                            NEVTABD_PREFETCH(y + later[l] + (N - 1));
                        }
                    }
                    V v[G], e[G];
                    // The tableau is refused on the abscissas alone, and a point
                    // is a knot whatever the ordinates, so either is seen in the
                    // first column or never.
                    bool accepted, on_knot = false;
                    if constexpr (derivs)
                        accepted = TT::template derivative_tableau<N, G, check_of<N>>(
                            bt.x, bt.y + c * ystep, s, xs, v, e, bt.deriv, on_knot);
                    else
                        accepted = TT::template tableau<N, G, general, check_of<N>>(
                            bt.x, bt.y + c * ystep, s, xs, v, e, on_knot);
                    if (!accepted || (own_knots && on_knot)) {
                        if (const refusal r = one_by_one<N>(bt, columns, s, xs, first + g, width,
                                                            own_knots ? j + g : nullptr))
                            return r;
                        break;
                    }
                    double* out = bt.y0 + c * ostep + first + g;
                    for (int k = 0; k < G; ++k) L::store(v[k], out + k * lanes);
                    if (general && bt.dy) {
                        double* est = bt.dy + c * ostep + first + g;
                        for (int k = 0; k < G; ++k) L::store(e[k], est + k * lanes);
                    }
                }
            }
            if (whole == count) return {};
            return one_by_one<N>(bt, columns, start + whole, bt.x0 + first + whole, first + whole,
                                 count - whole, own_knots ? j + whole : nullptr);
        }
    }

    // The general variants are kept out of line, so that nevtab_'s loop holds
    // one copy of the tableau, and calls them as it calls the values' alone.
    template <int N>
    static NEVTABD_NOINLINE refusal evaluate_derivs(const batch& bt, std::int32_t first,
                                                    const std::int32_t* start,
                                                    const std::int32_t* j, std::int32_t count) {
        return evaluate_as<N, work::derivs>(bt, first, start, j, count);
    }

    // One window a block pays where reading the windows is most of the
    // work: the shortest.
    template <int N>
    static constexpr bool one_pays = N <= 4;

    template <int N>
    static NEVTABD_NOINLINE refusal evaluate_general(const batch& bt, std::int32_t first,
                                                     const std::int32_t* start,
                                                     const std::int32_t* j, std::int32_t count,
                                                     bool one) {
        if (bt.deriv > 0) return evaluate_derivs<N>(bt, first, start, j, count);
        // The shortest tableau costs little beside the loop over the columns,
        // which one column with estimates, the common call, is spared.
        if constexpr (N == 2)
            if (bt.columns == 1)
                return one ? evaluate_as<N, work::estimates, true>(bt, first, start, j, count)
                           : evaluate_as<N, work::estimates>(bt, first, start, j, count);
        if constexpr (one_pays<N>)
            if (one) return evaluate_as<N, work::general, true>(bt, first, start, j, count);
        return evaluate_as<N, work::general>(bt, first, start, j, count);
    }

    // `one`: every window starts at start[0] (see one_window).
    template <int N>
    static refusal evaluate(const batch& bt, std::int32_t first, const std::int32_t* start,
                            const std::int32_t* j, std::int32_t count, bool one) {
        if (bt.dy == nullptr && bt.columns == 1 && bt.deriv == 0 && !bt.knots) {
            if constexpr (one_pays<N>)
                if (one) return evaluate_as<N, work::values, true>(bt, first, start, j, count);
            return evaluate_as<N, work::values>(bt, first, start, j, count);
        }
        return evaluate_general<N>(bt, first, start, j, count, one);
    }

    template <int N>
    static refusal run(const batch& bt) {
        const unit_table<S> xx{bt.x};
        const std::int32_t nxy = bt.nxy;
        locating<S> loc(bt);
        std::int32_t j[block];
        alignas(64) std::int32_t start[block];
        for (std::int32_t i0 = 0; i0 < bt.nx0y0; i0 += block) {
            const std::int32_t count = bt.nx0y0 - i0 < block ? bt.nx0y0 - i0 : block;
            const double* x0 = bt.x0 + i0;
            // The range check of the whole block first, without an early exit so
            // that it runs in vector registers; the failing point is looked for
            // only if there is one.
            M out = L::lt(L::splat(1), L::splat(0));
            std::int32_t q = 0;
            for (; q + lanes <= count; q += lanes) {
                const V v = L::loadu(x0 + q);
                out = L::either(out, L::either(L::lt(L::splat(bt.bounds.max), v),
                                               L::lt(v, L::splat(bt.bounds.min))));
            }
            bool outside = L::any(out);
            for (; q < count; ++q)
                outside = outside || x0[q] > bt.bounds.max || x0[q] < bt.bounds.min;
            std::int32_t located = count;
            if (outside) {
                located = 0;
                while (!(x0[located] > bt.bounds.max || x0[located] < bt.bounds.min)) ++located;
            }
            if (located == block) {
                loc.full_block(x0, j);
            } else {
                // A short or refused block: one point after the other.
                for (std::int32_t p = 0; p < located; ++p)
                    loc.kk = j[p] = hunt(xx, nxy, x0[p], loc.kk);
            }
            if (N == 1 && bt.knots) {
                // Order 0's value is the knot's own ordinate (see evaluate_as).
                for (std::int32_t p = 0; p < located; ++p)
                    j[p] = knot_bracket(bt.x, nxy, x0[p], j[p]);
            }
            for (std::int32_t p = 0; p < located; ++p) start[p] = window_start(j[p], N, nxy);
            if (loc.scattered)
                loc.prefetch(bt.y, x0, start, located, N, i0 + 2 * block <= bt.nx0y0);
            const bool one = located == block && loc.one_bracket();
            if (const refusal r = evaluate<N>(bt, i0, start, j, located, one)) return r;
            if (located < count) return out_of_range_at(i0 + located, x0[located], bt.bounds);
        }
        return {};
    }

    static refusal interpolate(const batch& bt) {
        switch (bt.m) {
            case 1: return run<1>(bt);
            case 2: return run<2>(bt);
            case 3: return run<3>(bt);
            case 4: return run<4>(bt);
            case 5: return run<5>(bt);
            case 6: return run<6>(bt);
            case 7: return run<7>(bt);
            case 8: return run<8>(bt);
            case 9: return run<9>(bt);
            default: return run<10>(bt);
        }
    }
};

}  // namespace nevtabd::kernels

#endif
