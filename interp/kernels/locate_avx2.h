// The search primitives of the AVX2 kernels (see locate.h for what a
// search type gives): sorted blocks by runs of points counted against a
// few knots at once (span), scattered ones by several bisections side by
// side without branches. Compiled only for AVX2: its includer makes the
// region (see kernels_avx2.cpp).
#ifndef NEVTABD_KERNELS_LOCATE_AVX2_H
#define NEVTABD_KERNELS_LOCATE_AVX2_H

#include "export/platform.h"

#if NEVTABD_AVX2
#include <immintrin.h>

#include <cstdint>

#include "interp/hunt.h"
#include "interp/kernels/locate.h"

namespace nevtabd::kernels {

// L, the lanes type, only gives each unit's instantiation its own linkage.
template <class L>
struct avx2_search {
    static constexpr bool far_searches = true;

    // The plain hunt for `chains` searches, point xs[s] from guess kk[s];
    // kk[s] receives the answer. Four searches per register, every branch of
    // the hunt a blend; each phase is stepped often enough for the longest
    // search (bits + 1 steps, bits the bit length of n) and a finished search
    // idles, reading x(1).
    static constexpr int chains = 16;  // more would spill the state out of registers
    using I = __m256i;
    static I as_i(__m256d m) { return _mm256_castpd_si256(m); }
    static I pick_i(I m, I a, I b) {  // m ? a : b
        return as_i(_mm256_blendv_pd(_mm256_castsi256_pd(b), _mm256_castsi256_pd(a),
                                     _mm256_castsi256_pd(m)));
    }
    // x(i) for each lane's 1-based i, 1 <= i <= n.
    static __m256d at(const double* x, I i) {
        return _mm256_i64gather_pd(x, _mm256_sub_epi64(i, _mm256_set1_epi64x(1)), 8);
    }
    // The plain hunt's bisection in lanes: t.bits + 1 halvings close every
    // bracket; a closed lane (jhi - jlo == 1) reads x(1) and keeps its bracket.
    template <int G>
    static NEVTABD_INLINE void bisect_lanes(const locator<avx2_search>& t, const __m256d* x, I* jlo,
                                            I* jhi) {
        const I one = _mm256_set1_epi64x(1);
        const I ones = _mm256_set1_epi64x(-1);
        // A comparison "equals ascnd": kept as is when ascending, inverted otherwise.
        const I flip = t.ascnd ? _mm256_setzero_si256() : ones;
        const double* base = t.x;
        for (int it = 0; it <= t.bits; ++it) {
            for (int g = 0; g < G; ++g) {
                const I open = _mm256_xor_si256(
                    _mm256_cmpeq_epi64(_mm256_sub_epi64(jhi[g], jlo[g]), one), ones);
                const I jm = _mm256_srli_epi64(_mm256_add_epi64(jhi[g], jlo[g]), 1);
                const I gt = _mm256_xor_si256(
                    as_i(_mm256_cmp_pd(x[g], at(base, pick_i(open, jm, one)), _CMP_GT_OQ)), flip);
                jlo[g] = pick_i(_mm256_and_si256(open, gt), jm, jlo[g]);
                jhi[g] = pick_i(_mm256_andnot_si256(gt, open), jm, jhi[g]);
            }
        }
    }
    static void hunt_far(const locator<avx2_search>& t, const double* xs, std::int32_t* kk) {
        const I ones = _mm256_set1_epi64x(-1);
        const I one = _mm256_set1_epi64x(1);
        const I zero = _mm256_setzero_si256();
        const I n = _mm256_set1_epi64x(t.n);
        const I n1 = _mm256_set1_epi64x(std::int64_t(t.n) + 1);
        // A comparison "equals ascnd": kept as is when ascending, inverted otherwise.
        const I flip = t.ascnd ? zero : ones;
        const double* base = t.x;
        // The groups of four are stepped together, so that their misses overlap.
        constexpr int G = chains / 4;
        __m256d x[G];
        I jlo[G], jhi[G], inc[G], up[G], on[G];
        for (int g = 0; g < G; ++g) {
            x[g] = _mm256_loadu_pd(xs + 4 * g);
            const I guess =
                _mm256_set_epi64x(kk[4 * g + 3], kk[4 * g + 2], kk[4 * g + 1], kk[4 * g]);
            on[g] = _mm256_andnot_si256(
                _mm256_or_si256(_mm256_cmpgt_epi64(one, guess), _mm256_cmpgt_epi64(guess, n)),
                ones);
            up[g] = _mm256_xor_si256(
                as_i(_mm256_cmp_pd(x[g], at(base, pick_i(on[g], guess, one)), _CMP_GE_OQ)), flip);
            jlo[g] = pick_i(on[g], guess, zero);
            jhi[g] = pick_i(on[g], guess, n1);
            inc[g] = one;
        }
        for (int it = 0; it <= t.bits; ++it) {
            for (int g = 0; g < G; ++g) {
                const I i = pick_i(up[g], _mm256_add_epi64(jlo[g], inc[g]),
                                   _mm256_sub_epi64(jhi[g], inc[g]));
                const I out = pick_i(up[g], _mm256_cmpgt_epi64(i, n), _mm256_cmpgt_epi64(one, i));
                const __m256d v = at(base, pick_i(out, one, i));
                const I go =
                    _mm256_xor_si256(pick_i(up[g], as_i(_mm256_cmp_pd(x[g], v, _CMP_GE_OQ)),
                                            as_i(_mm256_cmp_pd(x[g], v, _CMP_LT_OQ))),
                                     flip);
                const I move = _mm256_and_si256(_mm256_andnot_si256(out, go), on[g]);
                const I stop = _mm256_andnot_si256(move, on[g]);
                const I end = pick_i(out, pick_i(up[g], n1, zero), i);
                jlo[g] = pick_i(up[g], pick_i(move, i, jlo[g]), pick_i(stop, end, jlo[g]));
                jhi[g] = pick_i(up[g], pick_i(stop, end, jhi[g]), pick_i(move, i, jhi[g]));
                inc[g] = pick_i(move, _mm256_add_epi64(inc[g], inc[g]), inc[g]);
                on[g] = move;
            }
        }
        bisect_lanes<G>(t, x, jlo, jhi);
        for (int g = 0; g < G; ++g) {
            alignas(32) std::int64_t r[4];
            _mm256_store_si256(reinterpret_cast<I*>(r), jlo[g]);
            for (int l = 0; l < 4; ++l) kk[4 * g + l] = std::int32_t(r[l]);
        }
    }

    // For a strictly monotonic table and points xs[0..count), count a multiple
    // of 4, near the knots x(c)..x(c+W+1), all present: each point's bracket
    // c + (number of x(c+1..c+W) before it), into j[0..count), if every point is
    // strictly between x(c) and x(c+W+1) and equal to none of x(c+1..c+W); then
    // each is strictly inside its bracket (the table being strictly monotonic)
    // and every hunt gives it. False otherwise, j then being meaningless. The
    // knots are read once for all the points, and no point waits for another.
    // "a comes before b" in the table's direction, and its negation (true for a NaN).
    template <bool ascnd>
    static __m256d before(__m256d a, __m256d b) {
        return ascnd ? _mm256_cmp_pd(a, b, _CMP_LT_OQ) : _mm256_cmp_pd(b, a, _CMP_LT_OQ);
    }
    template <bool ascnd>
    static __m256d not_before(__m256d a, __m256d b) {
        return ascnd ? _mm256_cmp_pd(a, b, _CMP_NLT_UQ) : _mm256_cmp_pd(b, a, _CMP_NLT_UQ);
    }
    template <bool ascnd, int W>
    static bool span(const locator<avx2_search>& t, const double* xs, std::int32_t count,
                     std::int32_t c, std::int32_t* j) {
        const double* p = t.x + (c - 1);  // p[i] = x(c + i)
        __m256d v[W + 2];
        for (int i = 0; i < W + 2; ++i) v[i] = _mm256_broadcast_sd(p + i);
        const __m128i base = _mm_set1_epi32(c);
        const __m256i low = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
        __m256d bad = _mm256_setzero_pd();
        for (std::int32_t q = 0; q < count; q += 4) {
            const __m256d x = _mm256_loadu_pd(xs + q);
            __m256d off = _mm256_or_pd(not_before<ascnd>(v[0], x), not_before<ascnd>(x, v[W + 1]));
            // The masks are -1 where true: their sum is minus the count.
            I nb = as_i(before<ascnd>(v[1], x));
            off = _mm256_or_pd(off, _mm256_cmp_pd(v[1], x, _CMP_EQ_OQ));
            for (int i = 2; i <= W; ++i) {
                nb = _mm256_add_epi64(nb, as_i(before<ascnd>(v[i], x)));
                off = _mm256_or_pd(off, _mm256_cmp_pd(v[i], x, _CMP_EQ_OQ));
            }
            bad = _mm256_or_pd(bad, off);
            // The counts fit 32 bits: the low halves.
            const __m128i n32 = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(nb, low));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(j + q), _mm_sub_epi32(base, n32));
        }
        return _mm256_movemask_pd(bad) == 0;
    }

    // For a strictly monotonic table: the bracket of each of the 4 G points
    // xs[s] by bisection over the whole table (the plain hunt without a guess),
    // and whether the point lies strictly inside it: x(j) and x(j+1) both exist
    // and x is strictly between them. Then every hunt, from any guess, gives j.
    template <int G = chains / 4>
    static void bisect_far(const locator<avx2_search>& t, const double* xs, std::int32_t* j,
                           bool* inside) {
        const I one = _mm256_set1_epi64x(1);
        const I ones = _mm256_set1_epi64x(-1);
        const I n = _mm256_set1_epi64x(t.n);
        const double* base = t.x;
        __m256d x[G];
        I jlo[G], jhi[G];
        for (int g = 0; g < G; ++g) {
            x[g] = _mm256_loadu_pd(xs + 4 * g);
            jlo[g] = _mm256_setzero_si256();
            jhi[g] = _mm256_set1_epi64x(std::int64_t(t.n) + 1);
        }
        bisect_lanes<G>(t, x, jlo, jhi);
        for (int g = 0; g < G; ++g) {
            // 1 <= j < n, else no strict bracket; then x(j) and x(j+1) are read.
            const I has = _mm256_andnot_si256(
                _mm256_or_si256(_mm256_cmpgt_epi64(one, jlo[g]),
                                _mm256_cmpgt_epi64(jlo[g], _mm256_sub_epi64(n, one))),
                ones);
            const I lo = pick_i(has, jlo[g], one);
            const __m256d a = at(base, lo), b = at(base, _mm256_add_epi64(lo, one));
            // Ascending: x(j) < x < x(j+1); descending: x(j) > x > x(j+1).
            const __m256d below = t.ascnd ? a : b, above = t.ascnd ? b : a;
            const I strict = _mm256_and_si256(as_i(_mm256_cmp_pd(below, x[g], _CMP_LT_OQ)),
                                              as_i(_mm256_cmp_pd(x[g], above, _CMP_LT_OQ)));
            const int bitsin =
                _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_and_si256(has, strict)));
            alignas(32) std::int64_t r[4];
            _mm256_store_si256(reinterpret_cast<I*>(r), jlo[g]);
            for (int l = 0; l < 4; ++l) {
                j[4 * g + l] = std::int32_t(r[l]);
                inside[4 * g + l] = (bitsin >> l) & 1;
            }
        }
    }

    // Bit p of in[p / 64] set where inside(x, p) sets its lane's mask: x the
    // four points from x0[p] on, p a multiple of 4 below count (a multiple
    // of 64). Returns how many are set.
    template <class F>
    static NEVTABD_INLINE std::int32_t by_fours(const double* x0, std::int32_t count,
                                                std::uint64_t* in, F inside) {
        std::int32_t good = 0;
        for (std::int32_t w = 0; w < count / 64; ++w) {
            std::uint64_t bits = 0;
            for (int l = 0; l < 64; l += 4) {
                const std::int32_t p = 64 * w + l;
                const unsigned m = unsigned(_mm256_movemask_pd(inside(_mm256_loadu_pd(x0 + p), p)));
                bits |= std::uint64_t(m) << l;
                good += __builtin_popcount(m);
            }
            in[w] = bits;
        }
        return good;
    }
    // (x - x1) scale cut to 0 .. top, truncated; a NaN gives top.
    static __m128i place(__m256d x, __m256d x1, __m256d scale, __m256d top) {
        return _mm256_cvttpd_epi32(_mm256_max_pd(
            _mm256_min_pd(_mm256_mul_pd(_mm256_sub_pd(x, x1), scale), top), _mm256_setzero_pd()));
    }
    // x[i] and x[i + 1] for each lane's i, at x + i + from: a pair load a
    // lane, transposed (cheaper than two gathers).
    struct lane_pointers {
        const double* p[4];
        lane_pointers(const double* x, __m128i i)
            : p{x + _mm_cvtsi128_si32(i), x + _mm_extract_epi32(i, 1), x + _mm_extract_epi32(i, 2),
                x + _mm_extract_epi32(i, 3)} {}
    };
    static void pairs(const lane_pointers& l, int from, __m256d& a, __m256d& b) {
        const __m256d r02 = _mm256_insertf128_pd(
            _mm256_castpd128_pd256(_mm_loadu_pd(l.p[0] + from)), _mm_loadu_pd(l.p[2] + from), 1);
        const __m256d r13 = _mm256_insertf128_pd(
            _mm256_castpd128_pd256(_mm_loadu_pd(l.p[1] + from)), _mm_loadu_pd(l.p[3] + from), 1);
        a = _mm256_unpacklo_pd(r02, r13);
        b = _mm256_unpackhi_pd(r02, r13);
    }
    // The guess from the knots' spacing (see spacing), four points a register.
    // A NaN's u is cut to top; every k is in range.
    template <bool ascnd>
    static std::int32_t guesses(const locator<avx2_search>& t, const double* x0, std::int32_t count,
                                std::int32_t* k, std::uint64_t* in) {
        const spacing sp(t);
        const __m256d x1 = _mm256_set1_pd(sp.x1), scale = _mm256_set1_pd(sp.scale);
        const __m256d top = _mm256_set1_pd(sp.top);
        const __m128i one = _mm_set1_epi32(1);
        const double* knots = t.x;
        return by_fours(x0, count, in, [=](__m256d x, std::int32_t p) {
            const __m128i g0 = place(x, x1, scale, top);  // k - 1
            __m256d a, b;
            pairs(lane_pointers(knots, g0), 0, a, b);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(k + p), _mm_add_epi32(g0, one));
            return _mm256_and_pd(before<ascnd>(a, x), before<ascnd>(x, b));
        });
    }
    static std::int32_t guesses(const locator<avx2_search>& t, const double* x0, std::int32_t count,
                                std::int32_t* k, std::uint64_t* in) {
        return t.ascnd ? guesses<true>(t, x0, count, k, in) : guesses<false>(t, x0, count, k, in);
    }
    // The guesses from an index's buckets (see plain_bucket_guesses), four
    // points a register. The buckets' first knots come by scalar loads and
    // each point's three knots by two pairs: a gather costs more on the
    // processors we measured.
    template <bool ascnd>
    static std::int32_t bucket_guesses(const locator<avx2_search>& t,
                                       const knot_index<avx2_search>& ix, const double* x0,
                                       std::int32_t* cand, std::uint64_t* in) {
        const __m256d v0 = _mm256_set1_pd(ix.bucket.v0), scale = _mm256_set1_pd(ix.bucket.scale);
        const __m256d top = _mm256_set1_pd(double(ix.bucket.top));
        const __m128i one = _mm_set1_epi32(1), last = _mm_set1_epi32(t.n - 2);
        const __m256i evens = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
        const double* knots = t.x;
        const std::uint32_t* first = ix.first;
        return by_fours(x0, block, in, [=](__m256d x, std::int32_t p) {
            alignas(16) std::int32_t bk[4], fs[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(bk), place(x, v0, scale, top));
            for (int i = 0; i < 4; ++i) fs[i] = std::int32_t(first[bk[i]]);
            const __m128i f = _mm_min_epi32(
                _mm_max_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(fs)), one), last);
            // x(f), x(f+1), x(f+2), at t.x + f - 1 on
            const lane_pointers k(knots, _mm_sub_epi32(f, one));
            __m256d a, b, b_again, d;
            pairs(k, 0, a, b);
            pairs(k, 1, b_again, d);
            const __m256d up = before<ascnd>(b, x);  // c = f + 1
            const __m128i up32 =
                _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(up), evens));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(cand + p), _mm_sub_epi32(f, up32));
            return _mm256_blendv_pd(_mm256_and_pd(before<ascnd>(a, x), before<ascnd>(x, b)),
                                    before<ascnd>(x, d), up);
        });
    }
    // Runs need the table strictly monotonic where their hunts would look: each
    // point and its previous bracket within x(c..c+W), every knot from W before
    // c to 2 W + 1 after it.
    template <bool ascnd, int W>
    static std::int32_t span_near(const locator<avx2_search>& t, const double* x0, std::int32_t kk,
                                  bool strict, near_state& st, std::int32_t* j) {
        std::int32_t& run = st.run;
        const std::int32_t first = kk;
        // The runs' c for which the knots are known strictly monotonic, kept here
        // so that the stores to j do not make the compiler read them again.
        std::int64_t clo = std::int64_t(st.lo) + W + 1, chi = std::int64_t(st.hi) - 2 * W - 1;
        for (std::int32_t p = 0; p < block;) {
            const std::int32_t len = run < block - p ? run : block - p;
            // The knots from kk onward, or up to kk + 1 when the run goes back;
            // span's answers hold whatever kk is, it only has to be near.
            std::int32_t c = kk;
            if (kk >= 1 && kk <= t.n && (x0[p + len - 1] >= t.x[kk - 1]) != ascnd) c = kk - W + 1;
            // The knots' order is looked at only for runs span takes.
            bool taken = c >= 1 && c <= t.n - W - 1 && span<ascnd, W>(t, x0 + p, len, c, j + p);
            if (taken && !strict && !(c >= clo && c <= chi)) {
                taken = known_strict(t, st, std::int64_t(c) - W - 1, std::int64_t(c) + 2 * W + 1);
                clo = std::int64_t(st.lo) + W + 1;
                chi = std::int64_t(st.hi) - 2 * W - 1;
            }
            if (taken) {
                // The last point's bracket counted again in scalars, which the
                // next run need not wait for the vector work to give.
                const double xl = x0[p + len - 1];
                std::int32_t last = c;
                for (int i = 1; i <= W; ++i)
                    last += ascnd ? t.x[c + i - 1] < xl : xl < t.x[c + i - 1];
                kk = last;
            } else  // the plain hunt, from the exact bracket before the run
                kk = walk_near<ascnd>(t, x0 + p, len, kk, strict, st, j + p);
            p += len;
        }
        // Knots passed per run, times 3 block: kept between W block and 2 W block.
        const std::int64_t passed = std::int64_t(kk > first ? kk - first : first - kk) * run * 3;
        if (passed < std::int64_t(W) * block && run < 64) run *= 2;
        if (passed > std::int64_t(2 * W) * block && run > 4) run /= 2;
        return kk;
    }

    // Scattered points on a strictly monotonic table: a point strictly inside
    // a bracket has that bracket from any guess; only the others need the
    // previous one.
    static std::int32_t locate_far_strict(const locator<avx2_search>& t, const double* x0,
                                          std::int32_t kk, near_state& st, std::int32_t* j) {
        const unit_table<avx2_search> xx{t.x};
        std::int32_t cand[block];
        bool inside[block];
        std::uint64_t in[block / 64];
        if (st.guess && guesses(t, x0, block, cand, in) >= block / 2) {
            // The points outside their guess are bisected, `chains` at a time
            // (the last group padded with the last of them).
            std::int32_t left[block], count = 0;
            for (std::int32_t p = 0; p < block; ++p) {
                inside[p] = (in[p / 64] >> (p % 64)) & 1;
                left[count] = p;
                count += !inside[p];
            }
            for (std::int32_t q = 0; q < count; q += chains) {
                double xs[chains];
                std::int32_t cj[chains];
                bool cin[chains];
                for (int s = 0; s < chains; ++s)
                    xs[s] = x0[left[q + s < count ? q + s : count - 1]];
                bisect_far(t, xs, cj, cin);
                for (int s = 0; s < chains && q + s < count; ++s) {
                    cand[left[q + s]] = cj[s];
                    inside[left[q + s]] = cin[s];
                }
            }
        } else {
            st.guess = false;
            for (std::int32_t p = 0; p < block; p += chains)
                bisect_far(t, x0 + p, cand + p, inside + p);
        }
        for (std::int32_t p = 0; p < block; ++p)
            kk = j[p] = inside[p] ? cand[p] : hunt(xx, t.n, x0[p], kk);
        return kk;
    }

    // Scattered points on any table: the block cut into `chains` runs of
    // consecutive points hunted side by side, each run's first bracket then
    // confirmed from the run before.
    static std::int32_t locate_far_runs(const locator<avx2_search>& t, const double* x0,
                                        std::int32_t kk, std::int32_t* j) {
        constexpr std::int32_t run_length = block / chains;
        const unit_table<avx2_search> xx{t.x};
        std::int32_t g[chains];
        g[0] = kk;
        for (int s = 1; s < chains; ++s) g[s] = 0;
        double xs[chains];
        for (std::int32_t p = 0; p < run_length; ++p) {
            for (int s = 0; s < chains; ++s) xs[s] = x0[s * run_length + p];
            hunt_far(t, xs, g);
            for (int s = 0; s < chains; ++s) j[s * run_length + p] = g[s];
        }
        // Confirm each run's first bracket: the plain hunt from the previous
        // run's last bracket, all runs at once; a run after a redone one is
        // checked again from its new last bracket.
        for (int s = 0; s < chains; ++s) {
            xs[s] = x0[s * run_length];
            g[s] = s == 0 ? kk : j[s * run_length - 1];
        }
        hunt_far(t, xs, g);
        bool redone = false;
        for (int s = 1; s < chains; ++s) {
            const std::int32_t f = s * run_length;
            const std::int32_t truth = redone ? hunt(xx, t.n, x0[f], j[f - 1]) : g[s];
            redone = truth != j[f];
            if (!redone) continue;
            j[f] = truth;
            for (std::int32_t p = f + 1; p < f + run_length; ++p)
                j[p] = hunt(xx, t.n, x0[p], j[p - 1]);
        }
        return j[block - 1];
    }

    template <bool ascnd>
    static std::int32_t near(const locator<avx2_search>& t, const double* x0, std::int32_t kk,
                             bool strict, near_state& st, std::int32_t* j) {
        return st.width == 4 ? span_near<ascnd, 4>(t, x0, kk, strict, st, j)
                             : span_near<ascnd, 8>(t, x0, kk, strict, st, j);
    }
};

}  // namespace nevtabd::kernels

#endif  // NEVTABD_AVX2

#endif
