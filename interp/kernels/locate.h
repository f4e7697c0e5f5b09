// Locating the brackets of a batch's points, block after block: what every
// instruction set shares. Each set's own search primitives come as a
// search type S (locate_portable.h, locate_avx2.h), which gives
//   S::far_searches  whether it has searches for scattered points
//   S::guesses(t, x0, count, k, in)  the guesses from the knots' spacing
//   S::bucket_guesses<ascnd>(t, ix, x0, cand, in)  those from an index's
//     buckets (plain_bucket_guesses)
//   S::near<ascnd>(t, x0, kk, strict, st, j)  a sorted block's brackets
// and, with far_searches, S::locate_far_strict and S::locate_far_runs.
//
// Each point's bracket must be the plain hunt's answer from the previous
// point's bracket. Two facts make faster ways exact:
// - The hunt is deterministic: a search that starts from the right guess
//   and makes the same comparisons ends with the same bracket.
// - If the table is strictly monotonic and x lies strictly between x(j) and
//   x(j+1), every comparison the hunt can make, at any index i, comes out
//   as "i <= j" (x >= x(i), x > x(i) and !(x < x(i)) all agree there), so
//   the hunt ends at j from every guess. At a knot, outside the table, at a
//   NaN or in any other table this is not claimed, and the plain hunt runs.
//   The whole table need not be strictly monotonic: the knots the hunt
//   from the previous bracket q can look at suffice, and for an answer j
//   those lie between q and 2 j - q (one more either way); see guess_near.
//
// Any batch on a nearly even table: a guess from the knots' spacing names a
// bracket with one multiplication, checked against its two knots
// (guesses); no point waits for another. Sorted batches take it where the
// knots between their brackets are known strictly monotonic, looked at as
// the points pass them (known_strict), scattered ones once the whole table
// was. Tables where most guesses miss give them up for the call.
//
// Sorted batches: the plain hunt is cheap (a step or two, well predicted);
// its first two steps are taken inline. On a strictly monotonic stretch a
// run of points near the previous bracket gets candidates by counting the
// knots they pass, all from the same few knots, accepted where every point
// is strictly inside its candidate (span). Points several knots apart, whose
// walk from one to the next would make each wait for the one before, are
// instead found between anchors a few points apart (anchored_near).
//
// Points in no useful order: each plain hunt would be a chain of cache
// misses and unpredictable branches. On a strictly monotonic table every
// point outside its guess is bisected on its own, several side by side
// without branches, and accepted where it is strictly inside (bisect_far).
// Their knots and ordinates are asked for a block ahead. On other tables a block
// is cut into `chains` runs of consecutive points located side by side by
// hunt_far, the plain hunt with every branch turned into a selection (a
// finished search idles). A run needs its first point's bracket, which
// depends on the run before: it is guessed by a search without a guess, and
// then checked with the plain hunt from the previous run's last bracket; a
// run whose first bracket is confirmed is exact (the hunt is deterministic),
// any other is located again from the confirmed bracket.
//
// A long batch of scattered points on a strictly monotonic table, in any
// lanes, goes through an index of the table's knots or of samples of them
// instead (knot_index): only a narrowing, the point's bracket accepted where
// it is strictly inside.

#ifndef NEVTABD_KERNELS_LOCATE_H
#define NEVTABD_KERNELS_LOCATE_H

#include <cmath>
#include <cstdint>

#include "export/platform.h"
#include "interp/batch.h"
#include "interp/buckets.h"
#include "interp/hunt.h"

namespace nevtabd::kernels {

template <class S>
struct locator {
    const double* x;  // the table, x(i) = x[i - 1]
    std::int32_t n;
    bool ascnd;
    int bits;  // bit length of n: bounds the steps of either phase of the hunt
};

// The guess from the knots' spacing for points x0[0..count), count a
// multiple of 64, n >= 2: k[p] from where x lies between x(1) and x(n) as
// if the knots were evenly spaced, cut to 1 <= k < n, and bit p of in
// whether x lies strictly between x(k) and x(k+1). Any k may come out (the
// knots need not be even, nor ordered, x may be a NaN); only the check is
// relied on. Returns how many are inside.
template <class S>
struct spacing {
    double x1, scale, top;
    explicit spacing(const locator<S>& t)
        : x1(t.x[0]), scale(double(t.n - 1) / (t.x[t.n - 1] - t.x[0])), top(double(t.n - 2)) {}
    // k - 1, in 0..n-2 for any x (a NaN gives 0).
    std::int32_t index(double x) const {
        const double u = (x - x1) * scale;
        return std::int32_t(u >= 0 ? (u <= top ? u : top) : 0);
    }
};

// Points are located a block ahead of their evaluation.
inline constexpr std::int32_t block = 256;
// Tables of this many knots or more are taken to lie beyond the core's
// cache, and beyond the last level (16 MB of knots and ordinates); only a
// choice of speed.
inline constexpr std::int32_t beyond_cache = 65536;
inline constexpr std::int32_t beyond_last_level = 1 << 20;

// How a sorted batch is located, kept from block to block: the knots span
// looks at (W, 4 or 8) and the points it takes at once (a power of 2, 4 to
// 64). A run should pass about W / 2 knots: more and its points often fall
// beyond the knots, fewer and the runs, each waiting for the one before,
// are too short.
// It also keeps the stretch of knots x(lo..hi) seen to be strictly
// monotonic, grown as the points move, and how many more knots may be
// looked at: `look` per point of the batch. Looking at a knot costs far less
// than a plain hunt that misses its branches, so up to that distance
// between points a look pays; a short batch never pays for a pass over a
// large table.
inline constexpr std::int64_t look = 64;
struct near_state {
    int width;
    std::int32_t run;
    bool guess;  // try the guess from the knots' spacing (guesses)
    std::int32_t lo, hi;
    std::int64_t budget;
    bool bucket_guess = true;  // try bucket_guesses
    std::int32_t moved = 0;    // knots between the last block's first and last brackets
    bool stayed = false;       // every point of the last block had its bracket kk
};

// near_state::moved of a block with brackets j[0] .. last. Within the
// block: the step from the previous bracket may cross the table (a call's
// first block starts from the first knot).
inline std::int32_t knots_moved(const std::int32_t* j, std::int32_t last) {
    return last > j[0] ? last - j[0] : j[0] - last;
}

// x(a) .. x(b) strictly monotonic in the table's direction, 1 <= a <= b <= n.
// Stretches of 64 pairs without an early exit, so that they run in vector
// registers.
template <class S>
inline bool strictly_monotonic(const locator<S>& t, std::int32_t a, std::int32_t b) {
    const double* p = t.x + (a - 1);
    const std::int32_t pairs = b - a;
    for (std::int32_t i = 0; i < pairs; i += 64) {
        const std::int32_t e = pairs - i < 64 ? pairs - i : 64;
        const double* q = p + i;
        unsigned bad = 0;
        if (t.ascnd)
            for (std::int32_t k = 0; k < e; ++k) bad |= !(q[k] < q[k + 1]);
        else
            for (std::int32_t k = 0; k < e; ++k) bad |= !(q[k] > q[k + 1]);
        if (bad) return false;
    }
    return true;
}

// Whether x(a..b), cut to the table, lies in the stretch known strictly
// monotonic, growing it if the budget allows; a stretch apart from the known
// one replaces it, the gap not being looked at. A stretch found not strictly
// monotonic ends the looking for the rest of the call.
inline constexpr std::int64_t margin = 256;
template <class S>
inline bool known_strict(const locator<S>& t, near_state& st, std::int64_t a, std::int64_t b) {
    if (a >= st.lo && b <= st.hi) return true;
    if (a < 1) a = 1;
    if (b > t.n) b = t.n;
    if (a >= st.lo && b <= st.hi) return true;
    if (b < st.lo || a > st.hi) st.lo = st.hi = std::int32_t(a);
    // Grown by a margin too, so that points moving on find their knots known
    // for a while.
    if (a < st.lo) a = a - margin < 1 ? 1 : a - margin;
    if (b > st.hi) b = b + margin > t.n ? t.n : b + margin;
    const std::int32_t lo = std::int32_t(a < st.lo ? a : st.lo);
    const std::int32_t hi = std::int32_t(b > st.hi ? b : st.hi);
    const std::int64_t cost = std::int64_t(st.lo - lo) + (hi - st.hi);
    if (cost > st.budget) return false;
    st.budget -= cost;
    if ((lo < st.lo && !strictly_monotonic(t, lo, st.lo)) ||
        (hi > st.hi && !strictly_monotonic(t, st.hi, hi))) {
        st.budget = 0;
        return false;
    }
    st.lo = lo;
    st.hi = hi;
    return true;
}

// Whether looking at the knots between the block's points (and kk), as far
// as the spacing tells, pays and fits the budget; if not, the guesses would
// only be thrown away. Sorted points pay for the knots between them, which
// come from memory one after the other: beyond `look_near` knots apart a
// plain hunt is cheaper. Scattered points need the whole table once. Only a
// choice of speed.
inline constexpr double look_near = 48;
template <class S>
inline bool worth_looking(const locator<S>& t, const double* x0, std::int32_t kk,
                          const near_state& st) {
    if (st.lo == 1 && st.hi == t.n) return true;
    const spacing sp(t);
    const double known = double(st.budget) + double(st.hi - st.lo);
    const double from =
        kk >= 1 && kk <= t.n ? std::fabs(double(kk - 1) - (x0[0] - sp.x1) * sp.scale) : 0;
    const double ends = std::fabs((x0[block - 1] - x0[0]) * sp.scale);
    // Negated comparisons, so that a NaN anywhere says yes.
    if (!(ends > look_near * block)) return !(ends + 2 * double(block) + 2 * from > known);
    double lo = x0[0], hi = x0[0];
    for (std::int32_t p = 1; p < block; ++p) {
        lo = x0[p] < lo ? x0[p] : lo;
        hi = x0[p] > hi ? x0[p] : hi;
    }
    const double spread = std::fabs((hi - lo) * sp.scale);
    return spread > 2 * ends && !(spread + 2 * from > known);
}

// Most points' brackets from guesses; false, j then meaningless, where too
// few are inside (the guess is then given up for the call) or the knots the
// hunts would look at are not known strictly monotonic. A point inside its
// guess k whose previous bracket is q is found by the plain hunt from q
// looking only at knots between q and 2k - q (both ends and one beyond
// included): where those are strictly monotonic, every one of its
// comparisons comes out as on a strictly monotonic table, and it ends at k.
// Every other point is hunted from its previous bracket.
template <class S>
NEVTABD_NOINLINE bool guess_near(const locator<S>& t, const double* x0, std::int32_t kk,
                                 bool strict, near_state& st, std::int32_t* j) {
    std::uint64_t in[block / 64];
    if (!strict && !worth_looking(t, x0, kk, st)) return false;
    if (S::guesses(t, x0, block, j, in) < block / 2) {
        st.guess = false;
        return false;
    }
    const unit_table<S> xx{t.x};
    for (std::int32_t w = 0; w < block / 64; ++w)
        for (std::uint64_t out = ~in[w]; out; out &= out - 1) {
            const std::int32_t p = 64 * w + __builtin_ctzll(out);
            j[p] = hunt(xx, t.n, x0[p], p == 0 ? kk : j[p - 1]);
        }
    if (strict) return true;
    // Every point's knots lie within its distance from the previous bracket
    // of the block's lowest and highest brackets.
    std::int32_t lo = kk, hi = kk, d = j[0] > kk ? j[0] - kk : kk - j[0];
    for (std::int32_t p = 0; p < block; ++p) {
        lo = j[p] < lo ? j[p] : lo;
        hi = j[p] > hi ? j[p] : hi;
    }
    for (std::int32_t p = 1; p < block; ++p) {
        const std::int32_t e = j[p] > j[p - 1] ? j[p] - j[p - 1] : j[p - 1] - j[p];
        d = e > d ? e : d;
    }
    return known_strict(t, st, std::int64_t(lo) - d - 1, std::int64_t(hi) + d + 1);
}
// A sorted batch. One point after the other, the test up front being the
// hunt's own first two steps from kk (1 <= kk < n): (x >= x(kk)) == ascnd
// sends it upward, (x >= x(kk+1)) != ascnd stops it at once with kk; only
// when they do not hold does the whole hunt run. On a strictly monotonic
// table, when the lane type offers span, runs of points first.
template <bool ascnd, class S>
inline std::int32_t plain_near(const locator<S>& t, const double* x0, std::int32_t count,
                               std::int32_t kk, std::int32_t* j) {
    const unit_table<S> xx{t.x};
    for (std::int32_t p = 0; p < count; ++p) {
        const double xi = x0[p];
        if (!(kk >= 1 && kk < t.n && (xi >= t.x[kk - 1]) == ascnd && (xi >= t.x[kk]) != ascnd))
            kk = hunt(xx, t.n, xi, kk);
        j[p] = kk;
    }
    return kk;
}

// A sorted block one point after the other, as plain_near, but a point
// beyond the hunt's first two steps and within `walk` knots of kk (a
// multiple of 16) takes the bracket c found by counting those knots before
// it, where x lies strictly between x(c) and x(c+1) and the knots the hunt
// from kk would look at (from kk to 2 c - kk, one more either way) are known
// strictly monotonic: then the hunt ends at c (see the head of this file).
// Counting reads the knots in order, without a branch to mispredict; every
// other point is hunted.
inline constexpr std::int32_t walk = 64, walk_ahead = 256;
template <bool ascnd, class S>
NEVTABD_NOINLINE std::int32_t walk_near(const locator<S>& t, const double* x0, std::int32_t count,
                                        std::int32_t kk, bool strict, near_state& st,
                                        std::int32_t* j) {
    const unit_table<S> xx{t.x};
    // "a comes before b" in the table's direction.
    const auto before = [](double a, double b) { return ascnd ? a < b : b < a; };
    bool up = true;  // the way the points move through the table
    for (std::int32_t p = 0; p < count; ++p) {
        const double xi = x0[p];
        if (kk >= 1 && kk < t.n && (xi >= t.x[kk - 1]) == ascnd && (xi >= t.x[kk]) != ascnd) {
            j[p] = kk;
            continue;
        }
        std::int32_t c = -1;
        // The knots some points ahead, asked for now: each point waits for
        // the one before, so nothing else overlaps their misses.
        if (kk > walk_ahead + 16 && kk + walk_ahead + 16 < t.n) {
            const double* a = t.x + (kk - 1) + (up ? walk_ahead : -walk_ahead - 16);
            NEVTABD_PREFETCH(a);
            NEVTABD_PREFETCH(a + 8);
            NEVTABD_PREFETCH(a + 16);
        }
        if (kk > walk && kk + walk < t.n) {
            const double* k = t.x + (kk - 1);  // k[i] = x(kk + i)
            // Counted 16 knots at a time, on while all of them are passed.
            std::int32_t passed = 0, more = 16;
            if (before(k[0], xi)) {
                for (std::int32_t e = 0; more == 16 && e < walk; e += 16) {
                    more = 0;
                    for (std::int32_t i = 1; i <= 16; ++i) more += before(k[e + i], xi);
                    passed += more;
                }
                c = kk + passed;
            } else {
                for (std::int32_t e = 0; more == 16 && e < walk; e += 16) {
                    more = 0;
                    for (std::int32_t i = 1; i <= 16; ++i) more += before(xi, k[-e - i]);
                    passed += more;
                }
                c = kk - 1 - passed;
            }
        }
        const bool inside = c >= 1 && before(t.x[c - 1], xi) && before(xi, t.x[c]);
        if (inside) {
            const std::int64_t far = 2 * std::int64_t(c) - kk;
            const std::int64_t a = (kk < far ? kk : far) - 1, b = (kk < far ? far : kk) + 1;
            if (strict || (a >= st.lo && b <= st.hi) || known_strict(t, st, a, b)) {
                up = c > kk;
                kk = j[p] = c;
                continue;
            }
        }
        kk = j[p] = hunt(xx, t.n, xi, kk);
    }
    return kk;
}

// A sorted block whose points pass many knots: the brackets of every
// `anchor_gap`-th point (and of the last) one after the other, by strides
// of `anchor_stride` knots from the one before, whose well predicted branch
// lets the strides' reads overlap; then the other points by halving the
// stretch between their two anchors, side by side, none waiting for
// another. A point's bracket is taken where it is strictly inside and the
// knots the hunt from its previous bracket would look at are known strictly
// monotonic (as in walk_near); every other point is hunted. Only the check
// is relied on, not the anchors. n > anchored_from (see locate_near). -1,
// nothing done, where the points are not ordered.
inline constexpr std::int32_t anchor_gap = 16, anchor_stride = 8;
inline constexpr std::int32_t anchors = block / anchor_gap + 1;

// Whether the block's points are ordered one way or the other (a NaN says no).
inline bool ordered(const double* x0) {
    unsigned up = 1, down = 1;
    for (std::int32_t p = 0; p + 1 < block; ++p) {
        up &= x0[p] <= x0[p + 1];
        down &= x0[p] >= x0[p + 1];
    }
    return up | down;
}

// Halvings of lo..hi (1 <= lo < hi <= n) that end at the last lo with x(lo)
// not after x, when x(lo) is not after x and x before x(hi); any lo in
// lo..hi-1 otherwise. A closed bracket stays as it is.
template <bool ascnd, class Table>
inline std::int32_t halve(const Table& k, double x, std::int32_t lo, std::int32_t hi, int steps) {
    for (int s = 0; s < steps; ++s) {
        const std::int32_t m = lo + ((hi - lo) >> 1);
        // Masks, not branches: the outcomes are not predictable.
        const std::int32_t c = -std::int32_t(!(ascnd ? x < k(m) : k(m) < x));
        lo ^= (lo ^ m) & c;
        hi = m ^ ((m ^ hi) & c);
    }
    return lo;
}

template <bool ascnd, class S>
NEVTABD_NOINLINE std::int32_t anchored_near(const locator<S>& t, const double* x0, std::int32_t kk,
                                            bool strict, near_state& st, std::int32_t* j) {
    if (!ordered(x0)) return -1;
    const unit_table<S> xx{t.x}, k{t.x};  // k(i) = x(i)
    const auto before = [](double a, double b) { return ascnd ? a < b : b < a; };
    constexpr std::int32_t w = anchor_stride;
    std::int32_t a[anchors];
    std::int32_t c = kk >= 1 && kk < t.n ? kk : 1;
    for (std::int32_t g = 0; g < anchors; ++g) {
        const double x = x0[g < anchors - 1 ? g * anchor_gap : block - 1];
        std::int32_t lo, hi;
        // Strides only while a knot is strictly passed: a NaN stops at once.
        if (!before(x, k(c))) {
            while (std::int64_t(c) + w < t.n && before(k(c + w), x)) c += w;
            lo = c;
            hi = std::int64_t(c) + w < t.n ? c + w : t.n;
        } else {
            while (c - w >= 1 && before(x, k(c - w))) c -= w;
            lo = c - w >= 1 ? c - w : 1;
            hi = c > lo ? c : lo + 1;
        }
        c = a[g] = halve<ascnd>(k, x, lo, hi, 3);
    }
    std::int32_t cand[block];
    bool inside[block];
    for (std::int32_t g = 0; g + 1 < anchors; ++g) {
        const std::int32_t lo = a[g] < a[g + 1] ? a[g] : a[g + 1];
        const std::int32_t top = (a[g] < a[g + 1] ? a[g + 1] : a[g]) + 1;
        const std::int32_t hi = top < t.n ? top : t.n;
        const std::int32_t p0 = g * anchor_gap;
        // Every point's halving before the next halving of any; the points
        // of a stretch share its lengths.
        std::int32_t l[anchor_gap];
        for (std::int32_t i = 0; i < anchor_gap; ++i) l[i] = lo;
        for (std::int32_t len = hi - lo, half; len > 1; len -= half) {
            half = len >> 1;
            for (std::int32_t i = 0; i < anchor_gap; ++i)
                l[i] = before(x0[p0 + i], k(l[i] + half)) ? l[i] : l[i] + half;
        }
        for (std::int32_t i = 0; i < anchor_gap; ++i) cand[p0 + i] = l[i];
        for (std::int32_t p = p0; p < p0 + anchor_gap; ++p)
            inside[p] = before(k(cand[p]), x0[p]) && before(x0[p], k(cand[p] + 1));
    }
    // Where every point is inside, each one's previous bracket is its
    // candidate before it, and the knots of all the hunts lie within the
    // largest step of the block's lowest and highest candidates.
    bool all = true;
    std::int32_t low = kk, high = kk, d = 0;
    for (std::int32_t p = 0; p < block; ++p) {
        const std::int32_t q = p == 0 ? kk : cand[p - 1],
                           e = cand[p] > q ? cand[p] - q : q - cand[p];
        all &= inside[p];
        d = e > d ? e : d;
        low = cand[p] < low ? cand[p] : low;
        high = cand[p] > high ? cand[p] : high;
    }
    if (all &&
        (strict || known_strict(t, st, std::int64_t(low) - d - 1, std::int64_t(high) + d + 1))) {
        for (std::int32_t p = 0; p < block; ++p) j[p] = cand[p];
        return j[block - 1];
    }
    for (std::int32_t p = 0; p < block; ++p) {
        const std::int32_t cp = cand[p];
        bool ok = inside[p];
        if (ok && !strict) {
            const std::int64_t far = 2 * std::int64_t(cp) - kk;
            const std::int64_t lo = (kk < far ? kk : far) - 1, hi = (kk < far ? far : kk) + 1;
            ok = (lo >= st.lo && hi <= st.hi) || known_strict(t, st, lo, hi);
        }
        kk = j[p] = ok ? cp : hunt(xx, t.n, x0[p], kk);
    }
    return kk;
}

// Knots passed by the last block from which its points are anchored (see
// anchored_near): fewer, and span's runs or the walk are cheaper. Only a
// choice of speed.
inline constexpr std::int32_t anchored_from = 1024;

// Whether every point of the block passes the hunt's first two steps from
// kk (see plain_near), which stop it at kk: then each one's bracket is kk,
// whatever the table. Points dense in the table stay in one bracket for
// block after block. One pass without a branch.
template <bool ascnd, class S>
inline bool stays(const locator<S>& t, const double* x0, std::int32_t kk) {
    if (!(kk >= 1 && kk < t.n)) return false;
    const double a = t.x[kk - 1], b = t.x[kk];
    unsigned in = 1;
    for (std::int32_t p = 0; p < block; ++p)
        in &= unsigned((x0[p] >= a) == ascnd) & unsigned((x0[p] >= b) != ascnd);
    return in;
}

template <bool ascnd, class S>
NEVTABD_INLINE std::int32_t locate_near(const locator<S>& t, const double* x0, std::int32_t kk,
                                        bool strict, near_state& st, std::int32_t* j) {
    // Tried after a block that stayed in its bracket or moved one knot.
    if (st.moved <= 1 && stays<ascnd>(t, x0, kk)) {
        for (std::int32_t p = 0; p < block; ++p) j[p] = kk;
        st.stayed = true;
        return kk;
    }
    // Sparse points (see near_state) pass knots too fast for span's runs;
    // dense ones too on a table beyond the core's cache, where span's chain
    // of runs waits on the knots.
    if (st.guess && (st.width == 8 || t.n >= beyond_cache) &&
        guess_near(t, x0, kk, strict, st, j)) {
        st.moved = knots_moved(j, j[block - 1]);
        return j[block - 1];
    }
    std::int32_t last =
        st.moved >= anchored_from ? anchored_near<ascnd>(t, x0, kk, strict, st, j) : -1;
    if (last < 0) last = S::template near<ascnd>(t, x0, kk, strict, st, j);
    st.moved = knots_moved(j, last);
    return last;
}

// Asks for the knots and the ordinates the spacing guesses of the block's
// points x0[0..block) would read for windows of m points (n >= 2); no more
// than a hint.
template <class S>
inline void prefetch_guessed(const locator<S>& t, const double* y, const double* x0, int m) {
    const spacing sp(t);
    for (std::int32_t p = 0; p < block; ++p) {
        const std::int32_t g = sp.index(x0[p]);
        NEVTABD_PREFETCH(t.x + g);
        const std::int32_t s = g - (m - 1) / 2 < 0 ? 0 : g - (m - 1) / 2;
        NEVTABD_PREFETCH(y + (s + m - 1 < t.n ? s : t.n - m));
        NEVTABD_PREFETCH(y + (s + m - 1 < t.n ? s + m - 1 : t.n - 1));
    }
}

// Scattered points on a strictly monotonic table where the spacing's guess
// misses: an index of the table for the call. Its entries v are the table
// itself where the table is no more than `direct_reach` times as long as
// the batch (a pass over it costs less than the points save), else samples
// x(1), x(1 + k), x(1 + 2 k), ... and x(n), at most `index_size` of them
// (32 KB, within the core's first caches). The entries' range is cut into
// `index_buckets` even buckets, each knowing its first entry: a point's
// bracket among the entries lies between its bucket's first and the next
// bucket's, a few entries on a table spaced less than very unevenly. A
// point is bisected there, then over the k knots between its two samples;
// the points step together, so that their reads of the table overlap
// instead of each waiting for its own. The bracket is
// taken where the point is strictly inside it (then every hunt gives it, the
// table being strictly monotonic), else the plain hunt runs: the bisections
// need not be right for any other point, a NaN, a knot or a point outside
// the table.
// A host may keep the table's own index with the table, a bucket a knot
// (engine::make_index); it serves every whole block of any batch, and no
// index is made for the call.
inline constexpr std::int32_t index_size = 4096, index_buckets = call_buckets, direct_reach = 16;
template <class S>
struct knot_index {
    const double* v = nullptr;  // the entries, v[i] = x(min(1 + i k, n))
    std::int32_t count = 0, k = 1;
    int steps_k = 0;  // halvings that close a bracket over k knots
    bucket_scale bucket;
    // With the table as its own index, the first entry of each bucket:
    // store.first, or a host's (engine::make_index) with a bucket a knot.
    const std::uint32_t* first = nullptr;
    // The first entries in 32 bits for the table as its own index, 16 beside
    // the samples, in the same 64 KB.
    struct sampled {
        double v[index_size];
        std::uint16_t first[index_buckets + 1];
    };
    union {
        std::uint32_t first[index_buckets + 1];
        sampled samples;
    } store;
    template <class F>
    void make_buckets(F* into) {
        bucket = bucket_scale(v, count, index_buckets);
        fill_buckets(v, count, bucket, into);
    }
};

// The points x0[left[0..count)] into cand[left[q]], bit left[q] of in set
// where strictly inside.
template <bool ascnd, class S, class F>
inline void index_search(const locator<S>& t, const knot_index<S>& ix, const F* first,
                         const double* x0, const std::int32_t* left, std::int32_t count,
                         std::int32_t* cand, std::uint64_t* in) {
    const auto before = [](double a, double b) { return ascnd ? a < b : b < a; };
    double xs[block];
    std::int32_t lo[block], hi[block];
    // In passes over the points, none waiting for the one before. Every
    // entry before the bucket's first is before x, and x is before every
    // entry from the next bucket's first on.
    const std::int32_t top = ix.count - 1;
    std::int32_t widest = 1;
    for (std::int32_t q = 0; q < count; ++q) {
        const double x = x0[left[q]];
        xs[q] = x;
        const std::int32_t b = ix.bucket(x);
        const std::int32_t f = std::int32_t(first[b]) - 1, g = std::int32_t(first[b + 1]);
        const std::int32_t l = f < 0 ? 0 : (f < top ? f : top - 1);
        const std::int32_t h = g <= l ? l + 1 : (g < top ? g : top);
        lo[q] = l;
        hi[q] = h;
        widest = h - l > widest ? h - l : widest;
    }
    // Invariant where it holds at all: v[lo] before x, x not before v[hi].
    for (std::int32_t w = widest - 1; w > 0; w >>= 1)
        for (std::int32_t q = 0; q < count; ++q) {
            const std::int32_t m = lo[q] + ((hi[q] - lo[q]) >> 1);
            const std::int32_t c = -std::int32_t(before(ix.v[m], xs[q]));
            lo[q] ^= (lo[q] ^ m) & c;
            hi[q] = m ^ ((m ^ hi[q]) & c);
        }
    if (ix.k > 1) {
        for (std::int32_t q = 0; q < count; ++q) {
            const std::int64_t a = 1 + std::int64_t(lo[q]) * ix.k,
                               b = 1 + std::int64_t(hi[q]) * ix.k;
            lo[q] = std::int32_t(a);
            hi[q] = std::int32_t(b < t.n ? b : t.n);
        }
        for (int s = 0; s < ix.steps_k; ++s)
            for (std::int32_t q = 0; q < count; ++q) {
                const std::int32_t m = lo[q] + ((hi[q] - lo[q]) >> 1);
                const std::int32_t c = -std::int32_t(before(t.x[m - 1], xs[q]));
                lo[q] ^= (lo[q] ^ m) & c;
                hi[q] = m ^ ((m ^ hi[q]) & c);
            }
    } else {
        for (std::int32_t q = 0; q < count; ++q) ++lo[q];  // 1-based
    }
    // 1 <= lo < n: lo only ever takes a midpoint below hi <= n.
    for (std::int32_t q = 0; q < count; ++q) {
        const std::int32_t p = left[q], c = lo[q];
        const bool s = before(t.x[c - 1], xs[q]) && before(xs[q], t.x[c]);
        cand[p] = c;
        in[p / 64] |= std::uint64_t(s) << (p % 64);
    }
}

// With the table as its own index, most buckets of a table no longer than
// their count hold at most one knot before a point: its bracket is then
// c = f or f + 1 from its bucket's first knot f (every knot before f comes
// before the point, every knot of a later bucket after it), told by one
// comparison. As the spacing's guesses, checked against its two knots, and
// no point waits for another. Bit p of in set where x0[p] is strictly
// inside cand[p]; returns how many are. Needs n >= 3.
template <bool ascnd, class S>
inline std::int32_t plain_bucket_guesses(const locator<S>& t, const knot_index<S>& ix,
                                         const double* x0, std::int32_t* cand, std::uint64_t* in) {
    const auto before = [](double a, double b) { return ascnd ? a < b : b < a; };
    const std::int32_t top = t.n - 2;
    std::int32_t good = 0;
    for (std::int32_t w = 0; w < block / 64; ++w) {
        std::uint64_t bits = 0;
        for (int l = 0; l < 64; ++l) {
            const std::int32_t p = 64 * w + l;
            const double x = x0[p];
            const std::int32_t e = std::int32_t(ix.first[ix.bucket(x)]);
            const std::int32_t f = e < 1 ? 1 : (e < top ? e : top);
            const std::int32_t c = f + std::int32_t(before(t.x[f], x));
            // The knots read by index: chosen by the comparison, they would
            // become a branch no predictor follows.
            const bool after_lo = before(t.x[c - 1], x), before_hi = before(x, t.x[c]);
            cand[p] = c;
            bits |= std::uint64_t(after_lo & before_hi) << l;
        }
        in[w] = bits;
        good += __builtin_popcountll(bits);
    }
    return good;
}

// The index is made, by make(), only once a point misses its guess.
template <class S, class Make>
inline std::int32_t locate_indexed(const locator<S>& t, const knot_index<S>& ix, Make make,
                                   const double* x0, std::int32_t kk, near_state& st,
                                   std::int32_t* j) {
    const unit_table<S> xx{t.x};
    std::int32_t cand[block];
    std::uint64_t in[block / 64];
    const bool guessed = st.guess && S::guesses(t, x0, block, cand, in) >= block / 2;
    if (!guessed) st.guess = false;
    bool every = guessed;  // every point inside its guess
    for (std::int32_t w = 0; every && w < block / 64; ++w) every = in[w] == ~std::uint64_t(0);
    if (!every) {
        if (ix.count == 0) make();
        bool some = guessed;  // bits of in set where a guess holds
        if (!guessed && st.bucket_guess && ix.k == 1 && t.n >= 3 && t.n <= ix.bucket.top + 1) {
            const std::int32_t good = t.ascnd
                                          ? S::template bucket_guesses<true>(t, ix, x0, cand, in)
                                          : S::template bucket_guesses<false>(t, ix, x0, cand, in);
            // Given up for the call where most buckets hold more.
            st.bucket_guess = good >= block / 2;
            some = true;
        }
        std::int32_t left[block], count = 0;
        if (some) {
            // Most guesses hold: only the misses are visited.
            for (std::int32_t w = 0; w < block / 64; ++w)
                for (std::uint64_t out = ~in[w]; out; out &= out - 1)
                    left[count++] = 64 * w + __builtin_ctzll(out);
        } else {
            for (std::int32_t w = 0; w < block / 64; ++w) in[w] = 0;
            for (std::int32_t p = 0; p < block; ++p) left[p] = p;
            count = block;
        }
        if (count > 0) {
            if (ix.k == 1 && t.ascnd)
                index_search<true>(t, ix, ix.first, x0, left, count, cand, in);
            else if (ix.k == 1)
                index_search<false>(t, ix, ix.first, x0, left, count, cand, in);
            else if (t.ascnd)
                index_search<true>(t, ix, ix.store.samples.first, x0, left, count, cand, in);
            else
                index_search<false>(t, ix, ix.store.samples.first, x0, left, count, cand, in);
        }
    }
    // A point outside its candidate waits for the bracket before it; words
    // of points all inside are copied whole.
    for (std::int32_t w = 0; w < block / 64; ++w) {
        const std::int32_t p0 = 64 * w;
        if (in[w] == ~std::uint64_t(0)) {
            for (std::int32_t p = p0; p < p0 + 64; ++p) j[p] = cand[p];
            kk = j[p0 + 63];
            continue;
        }
        for (std::int32_t p = p0; p < p0 + 64; ++p)
            kk = j[p] = (in[w] >> (p - p0)) & 1 ? cand[p] : hunt(xx, t.n, x0[p], kk);
    }
    return kk;
}

inline constexpr std::int32_t near_reach = 64;
// Knots a sorted block passes from which a host's index locates it.
inline constexpr std::int32_t sparse_from = 64;

// Whether the table is strictly monotonic, as far as known: looked at when
// the points are first seen scattered, within the budget of `look` knots a
// point, or at once when the table is small beside the batch. Sorted points
// need only the knots they pass (see near_state).
enum class monotonic { unknown, strictly, not_strictly };

// The locating of one batch, block after block: the previous bracket kk
// and what was learnt of the points and the table on the way.
template <class S>
class locating {
public:
    explicit locating(const batch& bt)
        : t_{bt.x, bt.nxy, bt.x[bt.nxy - 1] > bt.x[0], bit_length(bt.nxy)},
          dense_(std::int64_t(bt.nx0y0) >= 4 * std::int64_t(bt.nxy)),
          // Four knots suffice when the points are dense in the table.
          st_{std::int64_t(bt.nx0y0) >= 2 * std::int64_t(bt.nxy) ? 4 : 8,
              16,
              bt.nxy >= 2,
              1,
              1,
              look * std::int64_t(bt.nx0y0)},
          // A host's index costs a call nothing.
          index_pays_(bt.nxy >= 2 &&
                      (bt.nx0y0 >= 4 * index_size || (bt.index && bt.strictly_monotonic))),
          points_(bt.nx0y0) {
        if (bt.index && bt.nxy >= 2) {
            host_index_ = true;
            index_.v = t_.x;
            index_.count = t_.n;
            index_.bucket = table_buckets(t_.x, t_.n);
            index_.first = bt.index;
        }
        // A caller that has seen the table strictly monotonic spares every
        // look (where the far searches would make use of it).
        if ((S::far_searches || index_pays_) && bt.strictly_monotonic) {
            table_ = monotonic::strictly;
            st_.lo = 1;
            st_.hi = bt.nxy;
        }
    }

    // The brackets j[0..block) of a whole block of points x0, every one in
    // range; kk becomes the last.
    void full_block(const double* x0, std::int32_t* j) {
        st_.stayed = false;
        // Lanes without far searches look at the table only for the index.
        if (((far_ && (S::far_searches || index_pays_)) || (S::far_searches && dense_)) &&
            table_ == monotonic::unknown)
            table_ = known_strict(t_, st_, 1, t_.n) ? monotonic::strictly : monotonic::not_strictly;
        // A host's index serves sorted points too where they pass many knots
        // a block and the spacing's guesses were given up.
        const bool sparse = host_index_ && !st_.guess && st_.moved >= sparse_from;
        const bool indexed = (far_ || sparse) && table_ == monotonic::strictly && index_pays_;
        if (indexed) {
            kk = locate_indexed(
                t_, index_, [this] { make_index(); }, x0, kk, st_, j);
            st_.moved = knots_moved(j, kk);
        } else if constexpr (S::far_searches) {
            if (!far_)
                kk = near(x0, j);
            else if (table_ == monotonic::strictly)
                kk = S::locate_far_strict(t_, x0, kk, st_, j);
            else
                kk = S::locate_far_runs(t_, x0, kk, j);
        } else {
            kk = near(x0, j);
        }
        scattered = far_ && (S::far_searches || indexed);
        // Far searches pay off when most points would not be found near
        // the previous one: a hunt across `near_reach` knots stays within
        // a few cache lines and costs less than a search of the whole
        // table; the choice only affects speed.
        std::int32_t close = 0;
        for (std::int32_t p = 1; p < block; ++p)
            close += std::uint32_t(j[p] - j[p - 1] + near_reach) <= 2u * near_reach;
        far_ = close < block / 2;
    }

    // Scattered windows: their ordinates were not touched by the hunt. Asks
    // for them now, so that the block's misses overlap; and, if the next
    // block is whole, for the knots and ordinates its guesses will name.
    void prefetch(const double* y, const double* x0, const std::int32_t* start, std::int32_t count,
                  int m, bool next_whole) const {
        for (std::int32_t p = 0; p < count; ++p) {
            NEVTABD_PREFETCH(y + start[p]);
            NEVTABD_PREFETCH(y + start[p] + (m - 1));
        }
        if (st_.guess && table_ != monotonic::not_strictly && next_whole)
            prefetch_guessed(t_, y, x0 + block, m);
    }

    std::int32_t kk = 1;     // the previous point's bracket
    bool scattered = false;  // the last whole block was located far

    // Whether every point of the last whole block had one bracket.
    bool one_bracket() const { return st_.stayed; }

private:
    static int bit_length(std::int32_t n) {
        int bits = 0;
        while (bits < 32 && (std::int64_t(1) << bits) <= n) ++bits;
        return bits;
    }
    // The table as its own index where it is short beside the batch (or no
    // longer than index_size), else k the least that keeps the samples within
    // index_size: 1 + (count - 2) k < n <= 1 + (count - 1) k.
    void make_index() {
        const std::int32_t n = t_.n;
        if (n <= index_size || n <= direct_reach * std::int64_t(points_)) {
            index_.v = t_.x;
            index_.count = n;
            index_.k = 1;
            index_.steps_k = 0;
            index_.make_buckets(index_.store.first);
            index_.first = index_.store.first;
            return;
        }
        const std::int32_t k = (n - 2) / (index_size - 1) + 1, count = (n - 2) / k + 2;
        double* v = index_.store.samples.v;
        for (std::int32_t i = 0; i + 1 < count; ++i) v[i] = t_.x[std::int64_t(i) * k];
        v[count - 1] = t_.x[n - 1];
        index_.v = v;
        index_.count = count;
        index_.k = k;
        index_.steps_k = bit_length(k);
        index_.make_buckets(index_.store.samples.first);
    }
    std::int32_t near(const double* x0, std::int32_t* j) {
        const bool strict = table_ == monotonic::strictly;
        return t_.ascnd ? locate_near<true>(t_, x0, kk, strict, st_, j)
                        : locate_near<false>(t_, x0, kk, strict, st_, j);
    }

    const locator<S> t_;
    // Used by the far searches only.
    [[maybe_unused]] const bool dense_;
    near_state st_;
    monotonic table_ = monotonic::unknown;
    bool far_ = false;
    // The index pays for its samples (read from all over the table) and its
    // buckets when the batch is long beside them.
    const bool index_pays_;
    const std::int32_t points_;
    knot_index<S> index_;
    bool host_index_ = false;
};

}  // namespace nevtabd::kernels

#endif
