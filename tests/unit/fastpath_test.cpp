// The batch kernels against the plain loop, bit for bit.
//
// Every case runs once per path (plain loop, portable lanes, AVX2 lanes),
// with points on knots taking their knot's window and without, and every
// path must return the same refusal, field for field, and leave every slot
// of y0 as the plain loop does: the values stored before a refused point,
// and the rest unwritten. The oracle (tests/oracle), independent of the
// library, predicts the values and the refusal. Where a table's end is NaN,
// the bounds differ between targets, and the case runs under each target's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "batch_call.h"
#include "interp/checks.h"
#include "interp/dispatch.h"
#include "interp/engine.h"
#include "interp/hunt.h"
#include "interp/neville.h"
#include "tests/oracle/as_refusal.h"
#include "tests/oracle/oracle.h"

namespace {

using nevtabd::kernel_path;
using nevtabd::target;

using nevtabd_test::describe;
using nevtabd_test::first_difference;
using nevtabd_test::name;
using nevtabd_test::outcome;
using nevtabd_test::same_bits;
using nevtabd_test::unwritten;

// The oracle's results in slots of their own, unwritten ones kept.
outcome predicted(const std::vector<double>& x, const std::vector<double>& y,
                  const std::vector<double>& x0, int order, bool knots, target t) {
    outcome o;
    o.y0.assign(x0.size(), unwritten);
    oracle::batch b{x.data(),      y.data(),       x0.data(),
                    o.y0.data(),   int(x.size()),  int(x0.size()),
                    std::max(order + 1, 1),
                    oracle::range_of(t, x.front(), x.back())};
    b.knots = knots;
    o.refusal = oracle::as_refusal(oracle::interpolate(b));
    return o;
}

// With a host's index, the table is taken as strictly monotonic, as the
// hosts know it.
outcome run(const std::vector<double>& x, const std::vector<double>& y,
            const std::vector<double>& x0, int order, bool knots, kernel_path path,
            target t = nevtabd::this_target, const std::uint32_t* index = nullptr) {
    nevtabd::batch b{x.data(),       y.data(),
                     x0.data(),      nullptr,
                     int(x.size()),  int(x0.size()),
                     std::max(order + 1, 1),
                     nevtabd::table_bounds(t, x.front(), x.back())};
    b.knots = knots;
    b.index = index;
    b.strictly_monotonic = index != nullptr;
    return nevtabd_test::run(b, path, false);
}

// The targets whose bounds a table gives: all three only where an end is NaN.
std::vector<target> targets_of(const std::vector<double>& x) {
    if (std::isnan(x.front()) || std::isnan(x.back()))
        return {target::gnu_linux, target::windows, target::macos};
    return {nevtabd::this_target};
}

// Runs one case on every path, with and without knots' own windows, and
// checks it against the plain loop and the oracle. Returns the plain loop's
// code on this platform without them. With any_nan, NaN values need not
// have the same sign and payload (see ValuesThatAreNotFinite).
nevtabd::stop_code check_case(const std::vector<double>& x, const std::vector<double>& y,
                              const std::vector<double>& x0, int order, const std::string& what,
                              bool any_nan = false) {
    const auto same = any_nan ? nevtabd_test::same_or_both_nan : same_bits;
    const auto differ = [same](const std::vector<double>& a, const std::vector<double>& b) {
        return first_difference(a, b, same);
    };
    nevtabd::stop_code code = nevtabd::accepted;
    for (target t : targets_of(x))
        for (bool knots : {false, true}) {
            SCOPED_TRACE(what + " order " + std::to_string(order) + (knots ? " knots" : "") +
                         " target " + std::to_string(int(t)));
            const outcome plain = run(x, y, x0, order, knots, kernel_path::plain, t);
            const outcome e = predicted(x, y, x0, order, knots, t);
            EXPECT_EQ(describe(plain.refusal), describe(e.refusal));
            // Unwritten slots hold the same marker in both.
            EXPECT_EQ(differ(plain.y0, e.y0), -1);
            for (kernel_path p : nevtabd_test::fast_paths()) {
                const outcome fast = run(x, y, x0, order, knots, p, t);
                EXPECT_EQ(describe(fast.refusal), describe(plain.refusal)) << name(p);
                EXPECT_EQ(differ(fast.y0, plain.y0), -1) << name(p);
            }
            if (!knots && t == nevtabd::this_target) code = plain.refusal.code;
        }
    return code;
}

// --- the cases --------------------------------------------------------------

enum class shape { ascending, descending, repeats, equal_ends, unordered, with_nan, with_inf };
const shape shapes[] = {shape::ascending, shape::descending, shape::repeats, shape::equal_ends,
                        shape::unordered, shape::with_nan,   shape::with_inf};
const char* shape_name[] = {"ascending", "descending", "repeats", "equal ends",
                            "unordered", "with NaN",   "with inf"};

std::vector<double> make_table(shape s, int n, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<double> x(static_cast<std::size_t>(n));
    double t = u(rng) * 4 - 2;
    for (auto& v : x) v = t += 0.01 + u(rng);  // strictly ascending, uneven
    switch (s) {
        case shape::ascending: break;
        case shape::descending: std::reverse(x.begin(), x.end()); break;
        case shape::repeats:
            // Runs of equal knots: any window over one of them fails.
            for (std::size_t i = 1; i < x.size(); ++i)
                if (u(rng) < 0.02) x[i] = x[i - 1];
            break;
        case shape::equal_ends: x.back() = x.front(); break;
        case shape::unordered: std::shuffle(x.begin(), x.end(), rng); break;
        case shape::with_nan:
            x[std::size_t(rng() % x.size())] = std::numeric_limits<double>::quiet_NaN();
            if (u(rng) < 0.3) x.back() = std::numeric_limits<double>::quiet_NaN();
            break;
        case shape::with_inf:
            x[std::size_t(rng() % x.size())] = std::numeric_limits<double>::infinity();
            x.back() = std::numeric_limits<double>::infinity();
            break;
    }
    return x;
}

enum class batch_order { sorted, reversed, drawn };

// Points over the table's span (ends included), some exactly on knots.
std::vector<double> make_points(const std::vector<double>& x, int count, batch_order o,
                                std::mt19937_64& rng, bool knots = true) {
    std::vector<double> finite;
    for (double v : x)
        if (std::isfinite(v)) finite.push_back(v);
    if (finite.empty()) finite = {0, 1};
    const double lo = *std::min_element(finite.begin(), finite.end());
    const double hi = *std::max_element(finite.begin(), finite.end());
    std::uniform_real_distribution<double> u(lo, hi);
    std::vector<double> x0(static_cast<std::size_t>(count));
    for (auto& v : x0) v = knots && rng() % 4 == 0 ? x[std::size_t(rng() % x.size())] : u(rng);
    if (o != batch_order::drawn) std::sort(x0.begin(), x0.end());
    if (o == batch_order::reversed) std::reverse(x0.begin(), x0.end());
    return x0;
}

std::vector<double> ordinates(const std::vector<double>& x) {
    std::vector<double> y;
    for (double v : x) y.push_back(std::sin(v) + 0.25 * v);
    return y;
}

TEST(FastPath, RandomTablesEveryOrderAndBatchOrder) {
    std::mt19937_64 rng(2026);
    int failures = 0, completions = 0;
    for (shape s : shapes)
        for (int n : {2, 3, 7, 12, 40, 600})
            for (batch_order o : {batch_order::sorted, batch_order::reversed, batch_order::drawn}) {
                const auto x = make_table(s, n, rng);
                const auto y = ordinates(x);
                const auto x0 = make_points(x, 1 + int(rng() % 1200), o, rng);
                for (int order = -2; order <= std::min(9, n - 1); ++order) {
                    const std::string what = std::string(shape_name[int(s)]) + " nxy " +
                                             std::to_string(n) + " batch " +
                                             std::to_string(int(o));
                    // NaN ordinates make NaN values, whose sign and payload
                    // may differ between paths (see ValuesThatAreNotFinite).
                    const bool any_nan = s == shape::with_nan || s == shape::with_inf;
                    const nevtabd::stop_code code = check_case(x, y, x0, order, what, any_nan);
                    (code == 0 ? completions : failures) += 1;
                }
            }
    // Both kinds of outcome must have been exercised.
    EXPECT_GT(failures, 50);
    EXPECT_GT(completions, 200);
}

// Ordinates that make values infinite or NaN without any den == 0: an
// infinite or NaN ordinate, and huge ones whose differences overflow. The
// kernels take such a value as a sign of a possible den == 0 and look again;
// they must then store it as the plain loop does, and still stop where a
// repeated knot makes a tableau fail. A NaN's sign and payload are not
// compared: where both operands of an operation are NaN, x86 keeps the
// first one's, and compilers swap the operands of a sum or product at will,
// in the plain loop as in the lanes.
TEST(FastPath, ValuesThatAreNotFinite) {
    std::mt19937_64 rng(314);
    std::uniform_real_distribution<double> u(0, 1);
    for (shape s : {shape::ascending, shape::descending, shape::repeats})
        for (batch_order o : {batch_order::sorted, batch_order::reversed, batch_order::drawn}) {
            const auto x = make_table(s, 300, rng);
            auto y = ordinates(x);
            for (auto& v : y) {
                const double r = u(rng);
                if (r < 0.01) v = std::numeric_limits<double>::infinity();
                else if (r < 0.02) v = -std::numeric_limits<double>::infinity();
                else if (r < 0.03) v = std::numeric_limits<double>::quiet_NaN();
                else if (r < 0.08) v = (r < 0.055 ? 1 : -1) * std::numeric_limits<double>::max();
            }
            const auto x0 = make_points(x, 2000, o, rng);
            for (int order : {1, 2, 3, 5, 9})
                check_case(x, y, x0, order,
                           std::string(shape_name[int(s)]) + " ordinates not finite, batch " +
                               std::to_string(int(o)),
                           true);
        }
}

TEST(FastPath, LargeTables) {
    std::mt19937_64 rng(99);
    // Points sparse in the table, and dense (several to a bracket).
    for (int n : {100000, 3000})
        for (shape s : {shape::ascending, shape::descending, shape::repeats})
            for (batch_order o : {batch_order::sorted, batch_order::reversed, batch_order::drawn}) {
                const auto x = make_table(s, n, rng);
                const auto y = ordinates(x);
                // Few points on knots, or none: then runs of points are
                // located together, and only now and then one by one.
                for (bool knots : {true, false}) {
                    const auto x0 = make_points(x, 20000, o, rng, knots);
                    for (int order : {0, 1, 2, 3, 5, 9})
                        check_case(x, y, x0, order,
                                   std::string(shape_name[int(s)]) + " large " +
                                       std::to_string(n) + (knots ? " knots" : ""));
                }
            }
}

// Drawn points on long strictly monotonic tables, located through an index
// of the table: the table its own index where the batch is longer (beyond
// 65535 knots too), else samples of it; knots drawn and knots crowded at one
// end (buckets of many entries beside empty ones), both directions. Among the points: both ends, knots and the
// sampled knots exactly, values a rounding step off a knot, and a NaN.
TEST(FastPath, DrawnPointsOnLongUnevenTables) {
    std::mt19937_64 rng(4099);
    std::uniform_real_distribution<double> u(0, 1);
    const std::pair<int, std::size_t> cases[] = {
        {4097, 40000}, {4100, 40000}, {70001, 40000}, {600000, 40000}, {600000, 20000}};
    for (const auto& [n, points] : cases)
        for (bool crowded : {false, true})
            for (bool descending : {false, true}) {
                std::vector<double> x(static_cast<std::size_t>(n));
                for (auto& v : x) v = u(rng);
                std::sort(x.begin(), x.end());
                x.front() = 0;
                x.back() = 1;
                x.erase(std::unique(x.begin(), x.end()), x.end());
                while (int(x.size()) < n) x.push_back(x.back() + 0.5);
                if (crowded)
                    for (auto& v : x) v = v * v * v * v * 1e3;
                if (descending) std::reverse(x.begin(), x.end());
                const auto y = ordinates(x);
                std::vector<double> x0;
                const std::size_t size = x.size(), k = (size - 2) / 4095 + 1;
                for (std::size_t i = 0; i < size; i += k) x0.push_back(x[i]);
                x0.push_back(x.back());
                for (int i = 0; i < 3000; ++i) {
                    const double knot = x[std::size_t(rng() % size)];
                    x0.push_back(knot);
                    x0.push_back(std::nextafter(knot, i % 2 ? 2e3 : -1.0));
                }
                const double lo = std::min(x.front(), x.back()), hi = std::max(x.front(), x.back());
                for (auto& v : x0) v = std::min(std::max(v, lo), hi);
                while (x0.size() < points) x0.push_back(lo + (hi - lo) * u(rng));
                std::shuffle(x0.begin(), x0.end(), rng);
                x0[x0.size() / 2] = std::numeric_limits<double>::quiet_NaN();
                for (int order : {0, 1, 4})
                    check_case(x, y, x0, order,
                               std::string(crowded ? "crowded" : "drawn") + " knots " +
                                   std::to_string(n) + (descending ? " descending" : ""),
                               true);
            }
}

// A host's index of the table serves every block of scattered points, a
// short batch's too, and sorted points that pass many knots a block. Made
// of the table, of another table or of nothing sensible, it changes no
// bit: a bracket is taken only where a point is strictly inside it.
TEST(FastPath, HostIndexChangesNoBit) {
    std::mt19937_64 rng(2027);
    std::uniform_real_distribution<double> u(0, 1);
    for (int n : {3, 1000, 70001})
        for (bool crowded : {false, true})
            for (bool descending : {false, true}) {
                const auto table = [&] {
                    std::vector<double> x(static_cast<std::size_t>(n));
                    for (std::size_t i = 0; i < x.size(); ++i) x[i] = double(i) + u(rng) * 0.9;
                    if (crowded)
                        for (auto& v : x) v = v * v * v * v;
                    if (descending) std::reverse(x.begin(), x.end());
                    return x;
                };
                const auto x = table(), other = table();
                const auto y = ordinates(x);
                const double lo = std::min(x.front(), x.back()), hi = std::max(x.front(), x.back());
                std::vector<double> x0;
                for (int i = 0; i < 3000; ++i) {
                    const double knot = x[std::size_t(rng() % x.size())];
                    x0.push_back(knot);
                    x0.push_back(std::min(std::max(std::nextafter(knot, i % 2 ? hi : lo), lo), hi));
                }
                while (x0.size() < 20000) x0.push_back(lo + (hi - lo) * u(rng));
                std::shuffle(x0.begin(), x0.end(), rng);
                x0[777] = std::numeric_limits<double>::quiet_NaN();
                std::vector<double> short_batch(x0.begin(), x0.begin() + 300), sorted;
                for (double v : x0)
                    if (!std::isnan(v)) sorted.push_back(v);
                std::sort(sorted.begin(), sorted.end());
                sorted.insert(sorted.begin() + 9000, std::numeric_limits<double>::quiet_NaN());
                std::vector<double> reversed(sorted.rbegin(), sorted.rend());
                const auto length = std::size_t(nevtabd::engine::index_length(n));
                std::vector<std::uint32_t> made(length), stale(length), wild(length);
                nevtabd::engine::make_index(x.data(), n, made.data());
                nevtabd::engine::make_index(other.data(), n, stale.data());
                for (std::size_t i = 0; i < length; ++i) wild[i] = i % 3 ? 0xffffffffu : 0;
                for (const auto* points : {&x0, &short_batch, &sorted, &reversed})
                    for (int order : {0, 1, 2}) {
                        SCOPED_TRACE(std::to_string(n) + (crowded ? " crowded" : "") +
                                     (descending ? " descending" : "") + " points " +
                                     std::to_string(points->size()) + " order " +
                                     std::to_string(order));
                        const outcome plain = run(x, y, *points, order, true, kernel_path::plain);
                        for (kernel_path p : nevtabd_test::fast_paths())
                            for (const auto* index : {&made, &stale, &wild}) {
                                const outcome fast = run(x, y, *points, order, true, p,
                                                         nevtabd::this_target, index->data());
                                EXPECT_EQ(describe(fast.refusal), describe(plain.refusal))
                                    << name(p);
                                EXPECT_EQ(first_difference(fast.y0, plain.y0,
                                                           nevtabd_test::same_or_both_nan),
                                          -1)
                                    << name(p);
                            }
                    }
            }
}

// Sorted points tens of knots apart on large uneven tables: a block is
// located near its previous bracket, not searched over the whole table,
// and a defect among the knots the hunts pass must turn them as it turns
// the plain hunt.
TEST(FastPath, SortedPointsSparseInTheTable) {
    std::mt19937_64 rng(31);
    for (shape s : {shape::ascending, shape::descending, shape::repeats, shape::with_nan})
        for (batch_order o : {batch_order::sorted, batch_order::reversed})
            for (int apart : {12, 40, 90}) {
                const int n = 200000;
                const auto x = make_table(s, n, rng);
                const auto y = ordinates(x);
                const auto x0 = make_points(x, n / apart, o, rng, false);
                for (int order : {0, 1, 3})
                    check_case(x, y, x0, order,
                               std::string(shape_name[int(s)]) + " points " +
                                   std::to_string(apart) + " knots apart",
                               s == shape::with_nan);
            }
}

// The library's hunt, whose bisection takes several halvings at once,
// against the oracle's one at a time, from guesses near and far, on tables
// with every kind of fault, where the path decides the answer.
TEST(FastPath, HuntIsTheOraclesOnAnyTable) {
    std::mt19937_64 rng(7);
    for (shape s : shapes)
        for (int n : {1, 8, 9, 17, 300, 70000}) {
            const auto x = make_table(s, n, rng);
            const auto x0 = make_points(x, 400, batch_order::drawn, rng);
            const nevtabd::array_table xx{x.data()};
            for (double p : x0)
                for (int g : {-1, 0, 1, n / 2, n - 1, n, n + 1, 1 + int(rng() % std::uint64_t(n))}) {
                    ASSERT_EQ(nevtabd::hunt(xx, n, p, g), oracle::hunt(x.data(), n, p, g))
                        << shape_name[int(s)] << " n " << n << " x " << p << " guess " << g;
                }
            const double nan = std::numeric_limits<double>::quiet_NaN();
            for (int g : {0, 1, n})
                EXPECT_EQ(nevtabd::hunt(xx, n, nan, g), oracle::hunt(x.data(), n, nan, g));
        }
}

// Evenly spaced tables, where most brackets come from a guess from the
// spacing, checked against the two knots, and only knots the points pass are
// looked at for order. Each defect is placed among the points or away from
// them: a knot out of place (which turns hunts passing it aside), a repeated
// knot, a NaN, knots shifted off the even spacing.
enum class defect { none, spike, repeat, nan, jitter };

std::vector<double> even_table(int n, defect d, int where, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> u(-0.3, 0.3);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) x[std::size_t(i)] = 10.0 * i / (n - 1);
    const std::size_t w = std::size_t(where);
    switch (d) {
        case defect::none: break;
        case defect::spike: x[w] = 1e6; break;
        case defect::repeat: x[w] = x[w - 1]; break;
        case defect::nan: x[w] = std::numeric_limits<double>::quiet_NaN(); break;
        case defect::jitter:
            for (int i = 1; i + 1 < n; ++i) x[std::size_t(i)] += u(rng) * 10.0 / (n - 1);
            break;
    }
    return x;
}

TEST(FastPath, EvenTables) {
    std::mt19937_64 rng(14);
    const char* defect_name[] = {"none", "spike", "repeat", "NaN", "jitter"};
    for (int n : {3000, 200000})
        for (defect d : {defect::none, defect::spike, defect::repeat, defect::nan, defect::jitter})
            for (bool among : {true, false})
                for (batch_order o : {batch_order::sorted, batch_order::reversed, batch_order::drawn})
                    for (int count : {20000, 2000}) {
                        // Points over the first half of the table; the defect
                        // at a quarter (among them) or at three quarters.
                        const int where = among ? n / 4 : 3 * n / 4;
                        const auto clean = even_table(n, defect::none, 0, rng);
                        const std::vector<double> half(clean.begin(), clean.begin() + n / 2);
                        // No point on a knot in the large batches: then runs of
                        // points are located together.
                        auto x0 = make_points(half, count, o, rng, count < 10000);
                        auto x = even_table(n, d, where, rng);
                        const auto y = ordinates(x);
                        for (bool descending : {false, true}) {
                            if (descending) {
                                std::reverse(x.begin(), x.end());
                                std::reverse(x0.begin(), x0.end());
                            }
                            for (int order : {0, 1, 3})
                                check_case(x, y, x0, order,
                                           std::string("even ") + std::to_string(n) + " " +
                                               defect_name[int(d)] + (among ? " among" : " away") +
                                               " batch " + std::to_string(int(o)) + " count " +
                                               std::to_string(count) +
                                               (descending ? " descending" : ""));
                        }
                    }
}

TEST(FastPath, FailuresStopOnTheFirstFailingPoint) {
    const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    auto dup = x;
    dup[6] = dup[5];  // windows over knots 6 and 7 fail
    const auto y = ordinates(x);
    struct row {
        std::vector<double> x0;
        const char* what;
    };
    const row rows[] = {
        // A range failure after points still in the same block.
        {{1.5, 2.5, 3.5, 11, 4.5}, "range after three"},
        {{11}, "range first"},
        {{1.5, 2.5, 3.5, 4.5, 5.5, 0.5}, "range in a second group of lanes"},
        // A tableau failure in a lane other than the first, then a range failure.
        {{1.5, 2.5, 6.5, 1.5, 99}, "tableau before range"},
        {{1.5, 6.5, 6.5, 6.5, 6.5, 6.5, 6.5}, "tableau in lane two"},
        {{std::nan(""), 6.5, -1}, "NaN passes the range check"},
    };
    for (const row& r : rows)
        for (int order : {1, 3, 9}) {
            check_case(dup, y, r.x0, order, r.what);
            check_case(x, y, r.x0, order, r.what);
        }
    // The failing point beyond the first block of located points.
    std::vector<double> many(1000, 2.5);
    many[700] = 6.5;
    check_case(dup, y, many, 3, "tableau at point 701");
    many[700] = 20;
    check_case(dup, y, many, 3, "range at point 701");
}

// A point equal to a knot takes that knot's window, whichever bracket the
// hunt reached it by: from 8 down to 4 the bisection ends in bracket 3, from
// 4.5 up to 8 in bracket 7. Order 0 shows the window as its ordinate.
TEST(FastPath, KnotsTakeTheirOwnWindow) {
    const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<double> y = {10, 20, 30, 40, 50, 60, 70, 80};
    const std::vector<double> x0 = {8, 4, 4.5, 8};
    for (kernel_path p : {kernel_path::plain, kernel_path::portable, kernel_path::avx2}) {
        EXPECT_EQ(run(x, y, x0, 0, false, p).y0, (std::vector<double>{80, 30, 40, 70}));
        EXPECT_EQ(run(x, y, x0, 0, true, p).y0, (std::vector<double>{80, 40, 40, 80}));
    }
}

TEST(FastPath, PathsAreAvailableAsClaimed) {
#if defined(__x86_64__)
    EXPECT_EQ(nevtabd::avx2_available(), bool(__builtin_cpu_supports("avx2")));
#else
    EXPECT_FALSE(nevtabd::avx2_available());
#endif
}

}  // namespace
