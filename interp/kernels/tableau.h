// Neville's tableau in lanes, for any lanes type L (see
// lanes_portable.h): G groups of `lanes` points side by side.
//
// Each lane runs the plain tableau of its own point (see neville): the same
// operations on the same operands in the same order. Where the plain code
// branches per point (the nearest point ns, the choice of c or d in each
// column) every lane computes its own choice and picks its own value; no
// lane ever sees another's data.
#ifndef NEVTABD_KERNELS_TABLEAU_H
#define NEVTABD_KERNELS_TABLEAU_H

#include <cmath>
#include <cstdint>

#include "export/platform.h"
#include "interp/neville.h"

namespace nevtabd::kernels {

// What the tableau of a group of lanes is asked for beyond the values.
enum class den_check {
    by_value,  // a value that is not finite says a den may have been zero
    each,      // every den compared with zero
};

template <class L>
struct neville_lanes {
    using V = typename L::V;
    using M = typename L::M;
    static constexpr std::int32_t lanes = L::lanes;

    // The entry of column m whose correction the plain code adds, for a point
    // whose nearest knot is ns0 (0-based): it reads c(ns+1) when 2 ns < n - m,
    // else d(ns) and lowers ns. The path depends on ns0 alone, so each column's
    // entry is known for every ns0 in advance.
    struct entry {
        bool from_c;  // c[i], else d[i]
        int i;
    };
    static constexpr entry path(int n, int m, int ns0) {
        int ns = ns0;
        for (int k = 1; k < m; ++k)
            if (!(2 * ns < n - k)) --ns;
        return 2 * ns < n - m ? entry{true, ns} : entry{false, ns - 1};
    }
    // Column m's correction for lanes whose ns0 is at least t (at_least[t],
    // at_least[0] unused) given dy, that of the lanes below t: the entries
    // change only where the path does.
    template <int N, int m, int t>
    static NEVTABD_UNROLLED V correction(const V (&c)[N], const V (&d)[N], const M (&at_least)[N],
                                         V dy) {
        if constexpr (t == N) {
            return dy;
        } else {
            constexpr entry e = path(N, m, t), before = path(N, m, t - 1);
            if constexpr (e.from_c != before.from_c || e.i != before.i)
                dy = L::pick(at_least[t], e.from_c ? c[e.i] : d[e.i], dy);
            return correction<N, m, t + 1>(c, d, at_least, dy);
        }
    }

    // Column m of G groups' tableaux (see tableau), then the columns after it.
    // A recursion on m rather than a loop: every loop here then has a constant
    // trip count and is unrolled, and c and d stay in registers.
    template <int N, int G, bool estimates, den_check check, int m>
    static NEVTABD_UNROLLED void column(const V (&h)[G][N], V (&c)[G][N], V (&d)[G][N],
                                        const M (&at_least)[G][N], V* y, M& zero_den, V* est) {
        for (int i = 0; i < N - m; ++i)
            for (int g = 0; g < G; ++g) {
                const V ho = h[g][i];
                const V hp = h[g][i + m];
                const V w = L::sub(c[g][i + 1], d[g][i]);
                V den = L::sub(ho, hp);
                if constexpr (check == den_check::each)
                    zero_den = L::either(zero_den, L::eq(den, L::splat(0)));
                den = L::div(w, den);
                d[g][i] = L::mul(hp, den);
                c[g][i] = L::mul(ho, den);
            }
        // Each lane takes the entry of its own path.
        for (int g = 0; g < G; ++g) {
            constexpr entry first = path(N, m, 0);
            const V dy = correction<N, m, 1>(c[g], d[g], at_least[g],
                                             first.from_c ? c[g][first.i] : d[g][first.i]);
            y[g] = L::add(y[g], dy);
            if constexpr (estimates) est[g] = dy;  // the last column's stays
        }
        if constexpr (m + 1 <= N - 1)
            column<N, G, estimates, check, m + 1>(h, c, d, at_least, y, zero_den, est);
    }

    // The nearest knot of each lane's point, as the plain code finds it: the
    // last i whose distance |h(i)| is below every earlier one (0 if none).
    // at_least[t], t >= 1, holds the lanes whose nearest knot is t or beyond,
    // those for which some i >= t came nearer; at_least[0] (every lane) is not
    // read. y is the nearest knot's ordinate, the plain code's first y.
    //
    // Where masks are not registers, at_least is formed from the index itself,
    // an exact small double, rather than kept from each compare.
    template <int N, int G>
    static NEVTABD_UNROLLED void nearest(const V (&h)[G][N], const V (&c)[G][N],
                                         M (&at_least)[G][N], V (&y)[G]) {
        V dif[G];
        if constexpr (L::masks_in_registers) {
            for (int g = 0; g < G; ++g) {
                dif[g] = L::vabs(h[g][0]);
                y[g] = c[g][0];
                M nearer[N];
                for (int i = 1; i < N; ++i) {
                    const V dift = L::vabs(h[g][i]);
                    nearer[i] = L::lt(dift, dif[g]);
                    dif[g] = L::pick(nearer[i], dift, dif[g]);
                    y[g] = L::pick(nearer[i], c[g][i], y[g]);
                }
                at_least[g][0] = L::lt(L::splat(0), L::splat(1));
                at_least[g][N - 1] = nearer[N - 1];
                for (int t = N - 2; t >= 1; --t)
                    at_least[g][t] = L::either(nearer[t], at_least[g][t + 1]);
            }
        } else {
            V ns[G];
            for (int g = 0; g < G; ++g) {
                ns[g] = L::splat(0);
                dif[g] = L::vabs(h[g][0]);
                y[g] = c[g][0];
                for (int i = 1; i < N; ++i) {
                    const V dift = L::vabs(h[g][i]);
                    const M nearer = L::lt(dift, dif[g]);
                    ns[g] = L::pick(nearer, L::splat(i), ns[g]);
                    dif[g] = L::pick(nearer, dift, dif[g]);
                    y[g] = L::pick(nearer, c[g][i], y[g]);
                }
            }
            for (int g = 0; g < G; ++g)
                for (int t = 0; t < N; ++t) at_least[g][t] = L::lt(L::splat(t - 1), ns[g]);
        }
    }

    // Whether some lane's point is the knot above its bracket, for windows
    // placed around the bracket: h (see tableau) is zero there. Only those
    // windows move when their point takes that knot's bracket; one clamped at
    // an end of the table stays.
    template <int N, int G>
    static inline bool above_bracket(const V (&h)[G][N]) {
        constexpr int above = (N - 1) / 2 + 1;
        M zero = L::eq(h[0][above], L::splat(0));
        for (int g = 1; g < G; ++g) zero = L::either(zero, L::eq(h[g][above], L::splat(0)));
        return L::any(zero);
    }

    // The tableaux of G groups of `lanes` windows of N points, N >= 2, lane l of
    // group g's window starting at x[at[g lanes + l]] and y[at[g lanes + l]], at
    // the points xs[g lanes + l]: the values in out[g], and with `estimates`
    // each lane's last correction, its error estimate, in est[g]. The groups
    // are independent; they go step for step so that one group's divisions
    // overlap another's.
    //
    // Returns false where some lane may have met den == 0, `out` and `est`
    // then meaningless. With den_check::each, where one did. With by_value,
    // where some lane's value is not finite, which every den == 0 leads to: it
    // makes that entry of the tableau infinite or NaN; every later den being a
    // difference of abscissas, each entry it feeds is too (inf or NaN stays so
    // through every subtraction, and through any product or quotient with a
    // double), and the last column's entry, which the value adds, is fed by
    // every entry. A value that is not finite for another reason is then
    // worked again by the plain routine too.
    //
    // With `estimates`, on_knot tells whether some lane's point may be the knot
    // above its bracket (see above_bracket).
    template <int N, int G, bool estimates, den_check check>
    static NEVTABD_UNROLLED bool tableau(const double* xt, const double* yt, const std::int32_t* at,
                                         const double* xs, V* out, V* est, bool& on_knot) {
        V h[G][N], c[G][N], d[G][N];
        V x[G], y[G];
        for (int g = 0; g < G; ++g) {
            L::template load_window<N>(xt, at + g * lanes, h[g]);
            L::template load_window<N>(yt, at + g * lanes, c[g]);
            x[g] = L::loadu(xs + g * lanes);
        }
        // h(i) = xa(i) - x is the plain code's ho and hp, the same operation
        // on the same operands in every column, so it is formed once. The
        // distance |x - xa(i)| equals |h(i)| exactly (negation is exact); it
        // is only compared, so even a NaN's payload does not matter.
        for (int g = 0; g < G; ++g)
            for (int i = 0; i < N; ++i) {
                h[g][i] = L::sub(h[g][i], x[g]);
                d[g][i] = c[g][i];
            }
        M at_least[G][N];
        nearest<N, G>(h, c, at_least, y);
        if constexpr (estimates) on_knot = above_bracket(h);
        M zero_den = L::lt(L::splat(1), L::splat(0));  // no lane yet
        column<N, G, estimates, check, 1>(h, c, d, at_least, y, zero_den, est);
        // `&`, not `&&`: behind a branch on the first group's value, the
        // compiler may move the other groups' tableaux after it, and the groups
        // no longer overlap.
        bool finite = true;
        for (int g = 0; g < G; ++g) {
            out[g] = y[g];
            if constexpr (check == den_check::by_value)
                finite = finite & L::all(L::lt(L::vabs(y[g]), L::splat(HUGE_VAL)));
        }
        return check == den_check::each ? !L::any(zero_den) : finite;
    }

    // ---- Derivatives (see neville_derivative)

    // The first derivative's tableau, carried along the values' (pass 1 of
    // neville_derivative): its c and d; its quotients q' = w' / den, which the
    // passes of higher orders start from (entry i, 0-based, of column m at
    // first_entry(N, m) + i; column 1's is 0 and never read); and the sums of
    // its corrections along the paths (see run_starts).
    static constexpr int first_entry(int n, int m) { return (m - 1) * n - (m - 1) * m / 2; }
    template <int N>
    static constexpr int entries = N*(N - 1) / 2;
    template <int N, int G>
    struct slopes {
        V c[G][N], d[G][N];
        V q[G][entries<N>];
        V run[G][N];
    };

    // Whether the nearest knots t - 1 and t take different entries in column m.
    // Two paths that take the same entry stay together from there on, so in
    // each column the nearest knots fall into runs of consecutive t with one
    // path so far, each run made of whole runs of the column before.
    static constexpr bool run_starts(int n, int m, int t) {
        if (t == 0) return true;
        const entry a = path(n, m, t), b = path(n, m, t - 1);
        return a.from_c != b.from_c || a.i != b.i;
    }

    // The sum along the run starting at t so far, for the lanes of the run
    // (the others' are of no use): the sums of the runs it is made of, from u
    // on, each for the lanes whose nearest knot is at least its start.
    template <int N, int m, int u>
    static NEVTABD_UNROLLED V joined(const M (&at_least)[N], const V (&run)[N], V sum) {
        if constexpr (u == N || run_starts(N, m, u)) {
            return sum;
        } else {
            if constexpr (run_starts(N, m - 1, u)) sum = L::pick(at_least[u], run[u], sum);
            return joined<N, m, u + 1>(at_least, run, sum);
        }
    }

    // Each run's sum of column m, from t on: neville_derivative's sum of the
    // corrections on the path, with one addition for each run rather than one
    // pick for each change of entry (a pick costs the portable lanes several
    // operations, an addition one).
    template <int N, int G, int m, int t>
    static NEVTABD_UNROLLED void add_runs(const M (&at_least)[G][N], slopes<N, G>& s) {
        if constexpr (t < N) {
            if constexpr (run_starts(N, m, t)) {
                constexpr entry e = path(N, m, t);
                for (int g = 0; g < G; ++g) {
                    const V x = e.from_c ? s.c[g][e.i] : s.d[g][e.i];
                    if constexpr (m == 1)
                        s.run[g][t] = x;
                    else
                        s.run[g][t] =
                            L::add(joined<N, m, t + 1>(at_least[g], s.run[g], s.run[g][t]), x);
                }
            }
            add_runs<N, G, m, t + 1>(at_least, s);
        }
    }

    // Column m of G groups' tableaux of the values and of the first
    // derivative, then the columns after it: the values' quotients as column
    // forms them, each at once taken by the first derivative's entry
    // (neville_derivative's pass 1, operation for operation; 1 q is q, so its
    // t is q). The values' corrections are not formed: only their quotients
    // are asked for.
    template <int N, int G, den_check check, int m>
    static NEVTABD_UNROLLED void slope_column(const V (&h)[G][N], V (&c)[G][N], V (&d)[G][N],
                                              const M (&at_least)[G][N], M& zero_den,
                                              slopes<N, G>& s) {
        for (int i = 0; i < N - m; ++i)
            for (int g = 0; g < G; ++g) {
                const V ho = h[g][i];
                const V hp = h[g][i + m];
                const V w = L::sub(c[g][i + 1], d[g][i]);
                const V den = L::sub(ho, hp);
                if constexpr (check == den_check::each)
                    zero_den = L::either(zero_den, L::eq(den, L::splat(0)));
                const V q = L::div(w, den);
                d[g][i] = L::mul(hp, q);
                c[g][i] = L::mul(ho, q);
                if constexpr (m == 1) {
                    s.c[g][i] = L::neg(q);
                    s.d[g][i] = s.c[g][i];
                } else {
                    const V r = L::div(L::sub(s.c[g][i + 1], s.d[g][i]), den);
                    s.q[g][first_entry(N, m) + i] = r;
                    s.d[g][i] = L::sub(L::mul(hp, r), q);
                    s.c[g][i] = L::sub(L::mul(ho, r), q);
                }
            }
        add_runs<N, G, m, 0>(at_least, s);
        if constexpr (m + 1 <= N - 1)
            slope_column<N, G, check, m + 1>(h, c, d, at_least, zero_den, s);
    }

    // Each lane's sum, from the runs of the last column from t on.
    template <int N, int t>
    static NEVTABD_UNROLLED V own_run(const M (&at_least)[N], const V (&run)[N], V sum) {
        if constexpr (t == N) {
            return sum;
        } else {
            if constexpr (run_starts(N, N - 1, t)) sum = L::pick(at_least[t], run[t], sum);
            return own_run<N, t + 1>(at_least, run, sum);
        }
    }

    // Passes 2 to k (2 <= k <= n - 1) of one group's derivatives, after the
    // first (see slopes): neville_derivative's passes, operation for
    // operation; sum and last as there. q holds order 1 and takes each order in
    // turn. Out of line and in loops at run time, one copy for every window
    // size and no loop unrolled: the higher derivatives are seldom asked for,
    // and their cost is in the divisions.
    static NEVTABD_ONE_COPY void higher_derivatives(const V* h, const M* at_least, V* q, int n,
                                                    int k, V& sum, V& last) {
        V c[polint_capacity], d[polint_capacity];
        NEVTABD_ROLLED
        for (int j = 2; j <= k; ++j) {
            const V jd = L::splat(double(j));
            // Where the path of each nearest knot t is (path's ns), column by column.
            int ns[polint_capacity];
            NEVTABD_ROLLED
            for (int t = 0; t < n; ++t) ns[t] = t;
            int e = first_entry(n, j);
            NEVTABD_ROLLED
            for (int m = 1; m < n; ++m) {
                if (m == j) {
                    NEVTABD_ROLLED
                    for (int i = 0; i < n - m; ++i, ++e) {
                        c[i] = L::neg(L::mul(jd, q[e]));
                        d[i] = c[i];
                    }
                } else if (m > j) {
                    NEVTABD_ROLLED
                    for (int i = 0; i < n - m; ++i, ++e) {
                        const V t = L::mul(jd, q[e]);
                        const V ho = h[i];
                        const V hp = h[i + m];
                        const V w = L::sub(c[i + 1], d[i]);
                        const V r = L::div(w, L::sub(ho, hp));
                        q[e] = r;
                        d[i] = L::sub(L::mul(hp, r), t);
                        c[i] = L::sub(L::mul(ho, r), t);
                    }
                }
                V dy = L::splat(0);
                NEVTABD_ROLLED
                for (int t = 0; t < n; ++t) {
                    const bool from_c = 2 * ns[t] < n - m;
                    if (!from_c) --ns[t];
                    if (m < j) continue;
                    const V at = from_c ? c[ns[t]] : d[ns[t]];
                    dy = t == 0 ? at : L::pick(at_least[t], at, dy);
                }
                if (m < j) continue;
                last = dy;
                sum = m == j ? dy : L::add(sum, dy);
            }
        }
    }

    // The k-th derivatives (k >= 1; 0 beyond N - 1) of the tableaux that
    // tableau forms, in out[g], and those of the last corrections in est[g];
    // refused as tableau refuses, the first derivative standing in for the
    // value in the check by value: a zero den makes the values' quotient of
    // its entry infinite or NaN, and so the first derivative's entry (that
    // quotient less a product), and each entry this feeds as in the values',
    // the last column's included, which every lane's sum adds. on_knot as
    // tableau gives it.
    template <int N, int G, den_check check>
    static NEVTABD_UNROLLED bool derivative_tableau(const double* xt, const double* yt,
                                                    const std::int32_t* at, const double* xs,
                                                    V* out, V* est, int k, bool& on_knot) {
        // Opened as in tableau, not through a function of both: with its
        // arrays passed by reference the portable lanes lose a tenth of
        // their speed.
        V h[G][N], c[G][N], d[G][N];
        V x[G];
        for (int g = 0; g < G; ++g) {
            L::template load_window<N>(xt, at + g * lanes, h[g]);
            L::template load_window<N>(yt, at + g * lanes, c[g]);
            x[g] = L::loadu(xs + g * lanes);
        }
        for (int g = 0; g < G; ++g)
            for (int i = 0; i < N; ++i) {
                h[g][i] = L::sub(h[g][i], x[g]);
                d[g][i] = c[g][i];
            }
        M at_least[G][N];
        V nearest_y[G];  // not needed here
        nearest<N, G>(h, c, at_least, nearest_y);
        on_knot = above_bracket(h);
        M zero_den = L::lt(L::splat(1), L::splat(0));  // no lane yet
        slopes<N, G> s;
        slope_column<N, G, check, 1>(h, c, d, at_least, zero_den, s);
        bool finite = true;
        for (int g = 0; g < G; ++g) {
            const V sum = own_run<N, 1>(at_least[g], s.run[g], s.run[g][0]);
            if constexpr (check == den_check::by_value)  // `&` as in tableau
                finite = finite & L::all(L::lt(L::vabs(sum), L::splat(HUGE_VAL)));
            constexpr entry first = path(N, N - 1, 0);
            const V last = correction<N, N - 1, 1>(
                s.c[g], s.d[g], at_least[g], first.from_c ? s.c[g][first.i] : s.d[g][first.i]);
            // 0 beyond N - 1, as neville_derivative gives.
            out[g] = k <= N - 1 ? sum : L::splat(0);
            est[g] = k <= N - 1 ? last : L::splat(0);
            if (k >= 2 && k <= N - 1)
                higher_derivatives(h[g], at_least[g], s.q[g], N, k, out[g], est[g]);
        }
        return check == den_check::each ? !L::any(zero_den) : finite;
    }
};

}  // namespace nevtabd::kernels

#endif
