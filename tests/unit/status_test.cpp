// The status library's two routines, called in-process through the shared
// library beside the main one: each refusal comes back as the code nevtab_
// stops with, nothing is written to either stream, the process goes on, and
// every value stored is nevtab_'s or polint_'s, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "nevtabd_status.h"

#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#define fileno _fileno
#else
#include <unistd.h>

#include "tests/process/child_call.h"
#endif

namespace {

// What no result is: a slot still holding it was not written.
constexpr double unwritten = -123456.75;

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// The bytes written to file descriptors 1 and 2, C library buffers
// included, while f runs: a stray write of either stream shows here.
template <class F>
std::string written_by(F&& f) {
    std::fflush(nullptr);
    std::FILE* capture = std::tmpfile();
    if (!capture) {
        ADD_FAILURE() << "no temporary file";
        return "(not captured)";
    }
    const int saved_out = dup(1), saved_err = dup(2);
    dup2(fileno(capture), 1);
    dup2(fileno(capture), 2);
    f();
    std::fflush(nullptr);
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(saved_out);
    close(saved_err);
    std::string out;
    std::rewind(capture);
    char buf[512];
    for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, capture)) > 0;) out.append(buf, got);
    std::fclose(capture);
    return out;
}

struct status_result {
    int code;
    int point;
    std::vector<double> y0;  // every slot of x0's length; unwritten ones keep the marker
};

// nevtab_status_ with the counts as given (they may disagree with the
// vectors' lengths when the call is refused before reading them).
status_result nevtab_status(const std::vector<double>& x, const std::vector<double>& y,
                            const std::vector<double>& x0, int nxy, int nx0y0, int order) {
    status_result r{-1, -7, std::vector<double>(x0.size(), unwritten)};
    r.code = nevtab_status_(x.data(), y.data(), x0.data(), r.y0.data(), &nxy, &nx0y0, &order,
                            &r.point);
    return r;
}

status_result nevtab_status(const std::vector<double>& x, const std::vector<double>& y,
                            const std::vector<double>& x0, int order) {
    return nevtab_status(x, y, x0, int(x.size()), int(x0.size()), order);
}

// nevtab_ on the first `count` points, the rest left unwritten. Only for
// batches nevtab_ accepts: it would end this process otherwise.
std::vector<double> nevtab(const std::vector<double>& x, const std::vector<double>& y,
                           const std::vector<double>& x0, int count, int order) {
    std::vector<double> y0(x0.size(), unwritten);
    const int nxy = int(x.size());
    if (count > 0) nevtab_(x.data(), y.data(), x0.data(), y0.data(), &nxy, &count, &order);
    return y0;
}

// --- every code -------------------------------------------------------------

struct refusal_case {
    const char* what;
    std::vector<double> x, x0;
    int nxy, nx0y0, order;
    int code, point;
    std::vector<double> y0;  // as returned: the stored values, then unwritten slots
};

const double u = unwritten;
const std::vector<double> one_to_five = {1, 2, 3, 4, 5};
const std::vector<double> five_to_one = {5, 4, 3, 2, 1};
// x(3) == x(4): a window over both has a zero den.
const std::vector<double> repeated = {1, 2, 3, 3, 4, 5};

const std::vector<refusal_case>& refusal_cases() {
    static const std::vector<refusal_case> cases = {
        {"negative count", one_to_five, {2.5}, 5, -1, 2, 94, 0, {u}},
        {"most negative count, before the short table", one_to_five, {2.5}, 1, INT_MIN, 2, 94, 0,
         {u}},
        {"empty batch", one_to_five, {2.5}, 5, 0, 2, 0, 0, {u}},
        {"empty batch on a short table", one_to_five, {2.5}, 1, 0, 0, 92, 0, {u}},
        {"empty batch, window too big", one_to_five, {2.5}, 5, 0, 5, 93, 0, {u}},
        {"one table point", one_to_five, {1}, 1, 1, 0, 92, 0, {u}},
        {"no table points", one_to_five, {1}, 0, 1, 0, 92, 0, {u}},
        {"negative table size", one_to_five, {1}, -3, 1, 0, 92, 0, {u}},
        {"order + 1 beyond nxy", one_to_five, {2.5}, 4, 1, 4, 93, 0, {u}},
        {"order 10", one_to_five, {2.5}, 5, 1, 10, 93, 0, {u}},
        {"largest order", one_to_five, {2.5}, 5, 1, INT_MAX, 93, 0, {u}},
        {"third point beyond the top", one_to_five, {2.5, 4.5, 5.5, 3}, 5, 4, 2, 991, 3,
         {2.5, 4.5, u, u}},
        {"first point below the bottom", one_to_five, {0.5, 3}, 5, 2, 2, 991, 1, {u, u}},
        {"descending table", five_to_one, {3.5, 0, 2}, 5, 3, 1, 991, 2, {3.5, u, u}},
        {"window over a repeated abscissa", repeated, {1.5, 3.5, 4.5}, 6, 3, 2, 99, 2,
         {1.5, u, u}},
    };
    return cases;
}

// The ordinates of a table: y = x for these (order 1 and 2 reproduce them,
// so the stored values are exact).
std::vector<double> ordinates(const refusal_case& c) { return c.x; }

TEST(NevtabStatus, ReturnsEachCodeWithItsPointAndKeepsResultsBeforeIt) {
    for (const refusal_case& c : refusal_cases()) {
        const status_result r = nevtab_status(c.x, ordinates(c), c.x0, c.nxy, c.nx0y0, c.order);
        EXPECT_EQ(r.code, c.code) << c.what;
        EXPECT_EQ(r.point, c.point) << c.what;
        EXPECT_TRUE(same_bits(r.y0, c.y0)) << c.what;
    }
}

TEST(NevtabStatus, SucceedsWithPointZero) {
    // A negative order acts as order 0; points equal to an end are in range.
    for (int order : {INT_MIN, -1, 0, 1, 2, 4}) {
        const std::vector<double> x0 = {1, 2.5, 5, 4.5};
        const status_result r = nevtab_status(one_to_five, one_to_five, x0, order);
        EXPECT_EQ(r.code, 0) << order;
        EXPECT_EQ(r.point, 0) << order;
        EXPECT_TRUE(same_bits(r.y0, nevtab(one_to_five, one_to_five, x0, 4, order))) << order;
    }
}

#ifndef _WIN32
// The code is the one nevtab_ ends the process with (as a POSIX parent sees
// it), and nevtab_ stores the same results before it stops.
TEST(NevtabStatus, CodesAreNevtabsStops) {
    for (const refusal_case& c : refusal_cases()) {
        const std::vector<double> y = ordinates(c);
        const nevtabd_test::outcome o = nevtabd_test::run_in_child(c.x0.size(), [&](double* y0,
                                                                                   double*) {
            nevtab_(c.x.data(), y.data(), c.x0.data(), y0, &c.nxy, &c.nx0y0, &c.order);
        });
        // nevtab_ refuses every empty batch first; the status routine serves
        // one once the table and the order pass.
        EXPECT_EQ(o.status, c.nx0y0 == 0 ? 94 : c.code % 256) << c.what;
        EXPECT_TRUE(same_bits(o.y0, c.y0)) << c.what;
    }
}
#endif

TEST(NevtabStatus, RefusalsWriteNothingToEitherStream) {
    std::vector<status_result> got;
    const std::string out = written_by([&] {
        for (const refusal_case& c : refusal_cases())
            got.push_back(nevtab_status(c.x, ordinates(c), c.x0, c.nxy, c.nx0y0, c.order));
        double y = unwritten, dy = unwritten;
        const double xa[] = {1, 2, 2}, ya[] = {1, 2, 3}, x = 1.5;
        const int three = 3, eleven = 11;
        got.push_back({polint_status_(xa, ya, &three, &x, &y, &dy), 0, {}});
        got.push_back({polint_status_(xa, ya, &eleven, &x, &y, &dy), 0, {}});
    });
    EXPECT_EQ(out, "");
    // The calls ran and were refused, not skipped.
    ASSERT_EQ(got.size(), refusal_cases().size() + 2);
    EXPECT_EQ(got[got.size() - 2].code, 99);
    EXPECT_EQ(got.back().code, 98);
}

// --- polint_status_ ---------------------------------------------------------

TEST(PolintStatus, RefusesCountsOutsideOneToTenWithoutReading) {
    for (int n : {INT_MIN, -1, 0, 11, INT_MAX}) {
        double y = unwritten, dy = unwritten;
        const double x = 1;
        // Null tables: a read would crash.
        EXPECT_EQ(polint_status_(nullptr, nullptr, &n, &x, &y, &dy), 98) << n;
        EXPECT_EQ(y, unwritten) << n;
        EXPECT_EQ(dy, unwritten) << n;
    }
}

TEST(PolintStatus, RepeatedAbscissaReturns99AndLeavesY) {
    const double xa[] = {0, 1, 2, 3, 3}, ya[] = {0, 1, 4, 9, 9}, x = 1.5;
    const int n = 5;
    double y = unwritten, dy = 0;
    EXPECT_EQ(polint_status_(xa, ya, &n, &x, &y, &dy), 99);
    EXPECT_EQ(y, unwritten);
}

TEST(PolintStatus, OnePointGivesItsOrdinateAndLeavesDy) {
    const double xa[] = {3}, ya[] = {7}, x = 100;
    const int n = 1;
    double y = unwritten, dy = 42;
    EXPECT_EQ(polint_status_(xa, ya, &n, &x, &y, &dy), 0);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(dy, 42);
}

TEST(PolintStatus, ValueAndCorrectionArePolintsBitForBit) {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> ud(-1, 1);
    int mismatches = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        const int n = 1 + trial % 10;
        double xa[10], ya[10];
        double at = ud(rng) * 4;
        for (int i = 0; i < n; ++i) {
            xa[i] = i + 0.4 * ud(rng);  // distinct
            ya[i] = std::exp(ud(rng) * 3);
        }
        if (trial % 3 == 0) at = xa[trial % n];  // at a knot
        double y = unwritten, dy = 0.5, ref_dy = 0.5;
        const double ref = polint_(xa, ya, &n, &at, &ref_dy);
        const int code = polint_status_(xa, ya, &n, &at, &y, &dy);
        if (code != 0 || std::memcmp(&y, &ref, sizeof y) != 0 ||
            std::memcmp(&dy, &ref_dy, sizeof dy) != 0) {
            if (++mismatches <= 5)
                ADD_FAILURE() << "trial " << trial << " n " << n << ": code " << code << " y "
                              << y << " vs " << ref << ", dy " << dy << " vs " << ref_dy;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// --- random batches against nevtab_ -----------------------------------------

struct table {
    std::vector<double> x, y;
};

// An uneven strictly monotonic table of n points.
table random_table(std::mt19937_64& rng, int n, bool ascending) {
    std::uniform_real_distribution<double> step(0.1, 2);
    table t;
    double at = -3;
    for (int i = 0; i < n; ++i) {
        at += step(rng);
        t.x.push_back(ascending ? at : -at);
        t.y.push_back(std::sin(at) * 10 + at);
    }
    return t;
}

// count points within the table: sorted either way, or drawn.
std::vector<double> random_batch(std::mt19937_64& rng, const table& t, int count, int kind) {
    const double lo = std::min(t.x.front(), t.x.back()), hi = std::max(t.x.front(), t.x.back());
    std::uniform_real_distribution<double> in(lo, hi);
    std::vector<double> x0 = std::vector<double>(std::size_t(count));
    for (double& v : x0) v = in(rng);
    // Some points on knots, where the bracket depends on the hunt's path.
    for (std::size_t i = 0; i < x0.size(); i += 7) x0[i] = t.x[std::size_t(rng() % t.x.size())];
    if (kind == 1) std::sort(x0.begin(), x0.end());
    if (kind == 2) std::sort(x0.rbegin(), x0.rend());
    return x0;
}

// Checks one refused or accepted call against nevtab_: the code, and the
// values before the refused point as nevtab_ gives them for the accepted
// prefix, nothing from the point on. Returns the result.
status_result check_against_nevtab(const table& t, const std::vector<double>& x0, int order,
                                   const std::string& what) {
    const status_result r = nevtab_status(t.x, t.y, x0, order);
    const int n = int(x0.size());
    if (r.code == 0) {
        EXPECT_EQ(r.point, 0) << what;
        EXPECT_TRUE(same_bits(r.y0, nevtab(t.x, t.y, x0, n, order))) << what;
        return r;
    }
    EXPECT_TRUE(r.code == 991 || r.code == 99) << what << ": code " << r.code;
    EXPECT_TRUE(r.point >= 1 && r.point <= n) << what << ": point " << r.point;
    if (r.point < 1 || r.point > n) return r;
    EXPECT_TRUE(same_bits(r.y0, nevtab(t.x, t.y, x0, r.point - 1, order))) << what;
    // The point itself is refused on its own batch's end too.
    const std::vector<double> upto(x0.begin(), x0.begin() + r.point);
    const status_result again = nevtab_status(t.x, t.y, upto, order);
    EXPECT_EQ(again.code, r.code) << what;
    EXPECT_EQ(again.point, r.point) << what;
#ifndef _WIN32
    const nevtabd_test::outcome o = nevtabd_test::run_in_child(x0.size(), [&](double* y0, double*) {
        const int nxy = int(t.x.size());
        nevtab_(t.x.data(), t.y.data(), x0.data(), y0, &nxy, &n, &order);
    });
    EXPECT_EQ(o.status, r.code % 256) << what;
    EXPECT_TRUE(same_bits(o.y0, r.y0)) << what;
#endif
    return r;
}

TEST(NevtabStatus, RandomBatchesMatchNevtabBitForBit) {
    std::mt19937_64 rng(23);
    int repeated_refused = 0;
    for (int trial = 0; trial < 60; ++trial) {
        const int nxy = std::vector<int>{2, 3, 11, 300, 5000}[std::size_t(trial % 5)];
        const table t = random_table(rng, nxy, trial % 2 == 0);
        const int order = std::min(int(rng() % 11) - 1, nxy - 1);
        const int count = 1 + int(rng() % 2000);
        std::vector<double> x0 = random_batch(rng, t, count, trial % 3);
        const std::string what = "trial " + std::to_string(trial) + ", order " +
                                 std::to_string(order) + ", " + std::to_string(count) + " points";
        check_against_nevtab(t, x0, order, what);

        // One point beyond an end: refused there, the points before it stored.
        const std::size_t p = std::size_t(rng() % x0.size());
        std::vector<double> out = x0;
        const double lo = std::min(t.x.front(), t.x.back());
        const double hi = std::max(t.x.front(), t.x.back());
        out[p] = rng() % 2 ? lo - (hi - lo) : hi + (hi - lo);
        const status_result r = check_against_nevtab(t, out, order, what + ", one outside");
        EXPECT_EQ(r.code, 991) << what;
        EXPECT_EQ(r.point, int(p) + 1) << what;

        // A repeated abscissa: refused at the first point whose window holds it.
        if (nxy >= 3 && order >= 1) {
            table rep = t;
            const std::size_t k = 1 + std::size_t(rng() % std::size_t(nxy - 2));
            rep.x[k] = rep.x[k + 1];
            repeated_refused +=
                check_against_nevtab(rep, x0, order, what + ", repeated knot").code == 99;
        }
    }
    // Not every repeated knot lies in some point's window; most do.
    EXPECT_GT(repeated_refused, 10);
}

// --- threads ----------------------------------------------------------------

// Refusals of every kind at once, each thread its own, many times over: the
// codes and points of one call never leak into another's.
TEST(StatusThreads, ConcurrentRefusalsEachGetTheirOwnCode) {
    const std::vector<refusal_case>& cases = refusal_cases();
    const int threads_count = int(cases.size()) + 2;
    constexpr int rounds = 300;
    std::atomic<int> ready{0};
    std::vector<int> wrong(std::size_t(threads_count), 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threads_count; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < threads_count) std::this_thread::yield();
            for (int round = 0; round < rounds; ++round) {
                bool ok;
                if (t < int(cases.size())) {
                    const refusal_case& c = cases[std::size_t(t)];
                    const status_result r =
                        nevtab_status(c.x, ordinates(c), c.x0, c.nxy, c.nx0y0, c.order);
                    ok = r.code == c.code && r.point == c.point && same_bits(r.y0, c.y0);
                } else {
                    const double xa[] = {1, 2, 2}, ya[] = {1, 4, 9}, x = 1.5;
                    const int n = t == int(cases.size()) ? 3 : 11;
                    double y = unwritten, dy = 0;
                    ok = polint_status_(xa, ya, &n, &x, &y, &dy) == (n == 3 ? 99 : 98) &&
                         y == unwritten;
                }
                if (!ok) ++wrong[std::size_t(t)];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < threads_count; ++t) EXPECT_EQ(wrong[std::size_t(t)], 0) << "thread " << t;
}

}  // namespace
