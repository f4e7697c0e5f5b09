// The three routines on their success paths, called in-process through the
// exported entry points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "golden_tsv.h"
#include "include/nevtabd.h"
#include "interp/nevtabd_impl.h"

namespace {

// The cases of tests/data/golden.tsv for one routine, each field by its
// column's name.
using golden_case = std::map<std::string, std::string>;

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) parts.push_back(part);
    return parts;
}

std::vector<golden_case> golden(const std::string& routine) {
    std::istringstream in(nevtabd_test::golden_tsv);
    std::vector<std::string> names;
    std::vector<golden_case> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = split(line, '\t');
        if (names.empty()) {
            names = fields;
            continue;
        }
        EXPECT_EQ(fields.size(), names.size()) << line;
        golden_case c;
        for (std::size_t i = 0; i < std::min(fields.size(), names.size()); ++i)
            c[names[i]] = fields[i];
        if (c["routine"] == routine) cases.push_back(c);
    }
    EXPECT_FALSE(cases.empty()) << "no " << routine << " cases read";
    return cases;
}

// strtod reads a decimal to the nearest double, as the file's numbers need.
std::vector<double> numbers(const std::string& list) {
    std::vector<double> v;
    for (const std::string& s : split(list, ' ')) v.push_back(std::strtod(s.c_str(), nullptr));
    return v;
}

std::string describe(const golden_case& c) {
    std::string s;
    for (const char* name : {"x", "y", "at", "arg"}) s += std::string(" ") + name + " " + c.at(name);
    return s;
}

double polint(const std::vector<double>& xa, const std::vector<double>& ya, double x, double* dy) {
    const int n = int(xa.size());
    return polint_(xa.data(), ya.data(), &n, &x, dy);
}

int huntf(const std::vector<double>& xx, double x, int guess) {
    const int n = int(xx.size());
    const int g = guess;
    const int j = huntf_(xx.data(), &n, &x, &g);
    EXPECT_EQ(g, guess);
    return j;
}

std::vector<double> nevtab(const std::vector<double>& x, const std::vector<double>& y,
                           const std::vector<double>& x0, int order) {
    const int nxy = int(x.size()), nx0y0 = int(x0.size());
    const auto x_in = x, y_in = y, x0_in = x0;
    std::vector<double> y0(x0.size(), -999.0);
    nevtabd_(x.data(), y.data(), x0.data(), y0.data(), &nxy, &nx0y0, &order);
    std::vector<double> again(x0.size(), -999.0);
    nevtab_(x.data(), y.data(), x0.data(), again.data(), &nxy, &nx0y0, &order);
    EXPECT_EQ(0, std::memcmp(y0.data(), again.data(), y0.size() * sizeof(double)));
    const auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
        return std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
    };
    EXPECT_TRUE(same(x, x_in) && same(y, y_in) && same(x0, x0_in));
    return y0;
}

// --- polint ---------------------------------------------------------------

// The value, and the last correction or dy as it was.
TEST(Polint, TableOfCases) {
    for (const golden_case& c : golden("polint")) {
        const std::vector<double> xa = numbers(c.at("x")), ya = numbers(c.at("y"));
        const int n = std::stoi(c.at("arg"));
        const double x = numbers(c.at("at"))[0];
        double dy = 42;
        EXPECT_EQ(polint_(xa.data(), ya.data(), &n, &x, &dy), numbers(c.at("value"))[0])
            << describe(c);
        EXPECT_EQ(dy, c.at("dy") == "kept" ? 42 : numbers(c.at("dy"))[0]) << describe(c);
    }
}

TEST(Polint, FewerThanOnePointReturnsFirstOrdinate) {
    const double xa[] = {1}, ya[] = {9}, x = 5;
    double dy = 42;
    for (int n : {0, -1, INT32_MIN}) {
        EXPECT_EQ(polint_(xa, ya, &n, &x, &dy), 9);
        EXPECT_EQ(dy, 42);
    }
}

TEST(Polint, AtAnAbscissaGivesItsOrdinate) {
    double dy = 0;
    const std::vector<double> xa = {1, 2, 3, 4}, ya = {1, 8, 27, 64};
    for (std::size_t i = 0; i < xa.size(); ++i)
        EXPECT_DOUBLE_EQ(polint(xa, ya, xa[i], &dy), ya[i]);
}

TEST(Polint, ReproducesPolynomialsOfDegreeNMinusOne) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int n = 1; n <= 10; ++n) {
        for (int trial = 0; trial < 50; ++trial) {
            std::vector<double> coef(static_cast<std::size_t>(n));
            for (auto& c : coef) c = u(rng);
            const auto p = [&](double t) {
                double s = 0;
                for (std::size_t k = coef.size(); k-- > 0;) s = s * t + coef[k];
                return s;
            };

            std::vector<double> xa(static_cast<std::size_t>(n)), ya(static_cast<std::size_t>(n));
            // Distinct points spread over [-1, 1], where the tableau is well conditioned.
            for (int i = 0; i < n; ++i) xa[std::size_t(i)] = (2 * i + 0.5 * u(rng)) / n - 1;
            std::shuffle(xa.begin(), xa.end(), rng);
            for (int i = 0; i < n; ++i) ya[std::size_t(i)] = p(xa[std::size_t(i)]);
            const double x = u(rng);
            double dy = 0;
            EXPECT_NEAR(polint(xa, ya, x, &dy), p(x), 1e-12) << "n=" << n;
        }
    }
}

TEST(Polint, WritesOnlyDy) {
    const std::vector<double> xa = {1, 2, 3}, ya = {1, 4, 9};
    double dy = 0;
    const auto xa_in = xa, ya_in = ya;
    (void)polint(xa, ya, 2.5, &dy);
    EXPECT_EQ(xa, xa_in);
    EXPECT_EQ(ya, ya_in);
}

// --- huntf ----------------------------------------------------------------

TEST(Huntf, PathDependentAnswers) {
    for (const golden_case& c : golden("huntf")) {
        const double x = numbers(c.at("at"))[0];
        // Guesses outside 1..n too, INT32_MIN and INT32_MAX among them.
        const int guess = int(std::stoll(c.at("arg")));
        EXPECT_EQ(huntf(numbers(c.at("x")), x, guess), std::stoi(c.at("value"))) << describe(c);
    }
}

TEST(Huntf, SinglePointTable) {
    const std::vector<double> xx = {3};
    for (int g : {-1, 0, 1, 2}) {
        EXPECT_EQ(huntf(xx, 2, g), 1);  // a one-point table "descends"
        EXPECT_EQ(huntf(xx, 4, g), 0);
        const int j = huntf(xx, 3, g);
        EXPECT_TRUE(j == 0 || j == 1);
    }
}

TEST(Huntf, EmptyTableReadsNothing) {
    const int n = 0, guess = 1;
    const double x = 1;
    EXPECT_EQ(huntf_(nullptr, &n, &x, &guess), 0);
    const int negative = -5;
    EXPECT_EQ(huntf_(nullptr, &negative, &x, &guess), 0);
}

TEST(Huntf, NaNAndNonMonotonicStayInRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> tables[] = {{3, 1, 4, 1, 5, 9, 2, 6}, {nan, 1, 2}, {1, nan, 3}, {1, 2, nan}};
    for (const auto& xx : tables)
        for (double x : {nan, 0.0, 2.5, 10.0})
            for (int g = -1; g <= int(xx.size()) + 1; ++g) {
                const int j = huntf(xx, x, g);
                EXPECT_TRUE(j >= 0 && j <= int(xx.size()));
            }
}

// The plain bisection answer, for comparison from every guess.
int bracket_by_scan(const std::vector<double>& xx, double x) {
    const bool ascnd = xx.back() > xx.front();
    int j = 0;
    for (double v : xx) {
        if (ascnd ? x >= v : x <= v)
            ++j;
        else
            break;
    }
    return j;
}

TEST(Huntf, BracketsFromEveryGuessOnRandomTables) {
    std::mt19937_64 rng(11);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 1 + int(rng() % 40);
        std::vector<double> xx(static_cast<std::size_t>(n));
        double v = 0;
        for (auto& e : xx) {
            v += double(rng() % 3);  // steps of 0, 1 or 2: repeats included
            e = v;
        }
        const bool descending = rng() % 2;
        if (descending) std::reverse(xx.begin(), xx.end());
        const bool ascnd = xx.back() > xx.front();
        for (int probe = 0; probe < 20; ++probe) {
            const double x = double(rng() % std::uint64_t(2 * v + 5)) / 2 - 1.25;  // knots and between
            const bool at_knot = std::find(xx.begin(), xx.end(), x) != xx.end();
            for (int g = -1; g <= n + 2; ++g) {
                const int j = huntf(xx, x, g);
                ASSERT_TRUE(j >= 0 && j <= n);
                const auto le = [&](double a, double b) { return ascnd ? a <= b : a >= b; };
                if (j >= 1) {
                    EXPECT_TRUE(le(xx[std::size_t(j - 1)], x));
                }
                if (j < n) {
                    EXPECT_TRUE(le(x, xx[std::size_t(j)]));
                }
                if (!at_knot && ascnd == !descending) {
                    EXPECT_EQ(j, bracket_by_scan(xx, x));
                }
            }
        }
    }
}

// A table of 2^31 - 1 entries, xx(i) = i, that is never stored.
struct counting_table {
    double operator()(std::int64_t i) const { return double(i); }
};

TEST(Huntf, IndexSumsDoNotOverflowAtTheLargestCount) {
    const std::int32_t n = INT32_MAX;
    const counting_table xx;
    struct row {
        double x;
        std::int32_t guess;
        std::int32_t j;
    };
    const row rows[] = {
        {double(n) - 0.5, 1, n - 1},       // doubling steps pass 2^30 + 2^30
        {double(n) + 1, 1, n},
        {double(n) + 1, 0, n},             // bisection sums near 2^32
        {double(n) - 0.5, n, n - 1},
        {0.5, n, 0},                       // hunting down from the top
        {1.5, n - 1, 1},
        {1073741824.5, 0, 1073741824},
    };
    for (const auto& r : rows) EXPECT_EQ(nevtabd::hunt(xx, n, r.x, r.guess), r.j) << r.x;
}

// --- nevtab ---------------------------------------------------------------

const std::vector<double> sq_x = {1, 2, 3, 4, 5}, sq_y = {1, 4, 9, 16, 25};

TEST(Nevtab, TableOfCases) {
    for (const golden_case& c : golden("nevtab"))
        EXPECT_EQ(nevtab(numbers(c.at("x")), numbers(c.at("y")), numbers(c.at("at")),
                         std::stoi(c.at("arg"))),
                  numbers(c.at("value")))
            << describe(c);
}

TEST(Nevtab, OrderMinusThreeIsOrderZeroBitForBit) {
    const std::vector<double> x0 = {1, 1.5, 2, 2.25, 3.75, 5, 4.5, 2.5};
    EXPECT_EQ(nevtab(sq_x, sq_y, x0, -3), nevtab(sq_x, sq_y, x0, 0));
    EXPECT_EQ(nevtab(sq_x, sq_y, x0, INT32_MIN), nevtab(sq_x, sq_y, x0, 0));
}

TEST(Nevtab, QuadraticReproducedAtEveryWindowPosition) {
    std::vector<double> x, y, x0;
    for (int i = 0; i < 30; ++i) {
        x.push_back(i * 0.5);
        y.push_back(2 - 3 * x.back() + 0.5 * x.back() * x.back());
    }
    for (double t = 0; t <= 14.5; t += 0.125) x0.push_back(t);
    for (int order = 2; order <= 9; ++order) {
        const auto got = nevtab(x, y, x0, order);
        for (std::size_t i = 0; i < x0.size(); ++i)
            EXPECT_NEAR(got[i], 2 - 3 * x0[i] + 0.5 * x0[i] * x0[i], 1e-9) << order;
    }
}

TEST(Nevtab, KnotsGiveOrdinatesForOrderOneAndAbove) {
    std::vector<double> x0 = sq_x;
    std::reverse(x0.begin(), x0.end());
    for (int order = 1; order <= 4; ++order) {
        const auto got = nevtab(sq_x, sq_y, x0, order);
        for (std::size_t i = 0; i < x0.size(); ++i) EXPECT_NEAR(got[i], x0[i] * x0[i], 1e-12);
    }
}

TEST(Nevtab, NonMonotonicTableRunsUndiagnosed) {
    const std::vector<double> x = {1, 3, 2, 5}, y = {1, 9, 4, 25};
    const auto got = nevtab(x, y, {1.5, 4.0, 5.0}, 1);
    for (double v : got) EXPECT_TRUE(std::isfinite(v));
}

TEST(Nevtab, NaNPointPassesTheRangeCheck) {
    const auto got = nevtab(sq_x, sq_y, {std::numeric_limits<double>::quiet_NaN(), 2.5}, 1);
    EXPECT_TRUE(std::isnan(got[0]));
    EXPECT_EQ(got[1], 6.5);
}

}  // namespace
