// huntf_ on any table, value and guess. It never refuses and gives the
// oracle's bracket; where the table is strictly monotonic and nothing is
// NaN, the answer brackets x, and away
// from the knots it does not depend on the guess. Then the same hunt over
// an arithmetic table too large to store, up to INT_MAX knots, where the
// index sums pass 32 bits.
#include <climits>
#include <cmath>
#include <cstdint>

#include "fuzz/harness.h"
#include "include/nevtabd.h"
#include "interp/checks.h"
#include "interp/hunt.h"
#include "interp/neville.h"
#include "interp/dispatch.h"
#include "tests/oracle/oracle.h"

using namespace fuzz;

namespace {

// x(i) = a + s i, exact: |a| <= 128, |s| <= 127, i <= INT_MAX stay below 2^53.
// Every index read must lie in 1..n.
struct arithmetic_table {
    double a, s;
    std::int64_t n;
    double operator()(std::int64_t i) const {
        require(i >= 1 && i <= n, "read outside 1..n", std::to_string(i));
        return a + s * double(i);
    }
};

void check_bracket(std::int32_t j, std::int32_t n, bool ascnd, double v, double lo, double hi,
                   const char* what) {
    require(j >= 0 && j <= n, "bracket out of 0..n", std::string(what) + " " + std::to_string(j));
    // Brackets in the table's direction: xx(j) <= x <= xx(j+1) ascending.
    const auto before = [&](double p, double q) { return ascnd ? p <= q : p >= q; };
    if (j > 0) require(before(lo, v), "x before its bracket", what);
    if (j < n) require(before(v, hi), "x beyond its bracket", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    input in(data, size);
    // huntf_ has no limit to refuse: every n it sees has its table.
    const std::int32_t n = in.count(40, {INT_MIN, -1, 0, 1, 2, 100000});
    guarded<double> xx(extent(n));
    in.table(xx.data(), xx.size());
    guarded<double> x(1);
    x[0] = in.real();
    const std::int32_t near = n > 0 && n < 100 ? n : 40;
    const std::int32_t guess =
        in.count(near + 2, {INT_MIN, INT_MAX, -1, 0, 1, n, n == INT_MAX ? n : n + 1});
    // The arithmetic table's, after the stored table's bytes.
    const std::int32_t big = in.count(40, {INT_MAX, INT_MAX - 1, 1 << 30, (1 << 30) + 1});
    const double a = double(int(in.byte()) - 128);
    const double s = double(int(in.byte() % 255) - 127);
    const std::int32_t big_guess = in.count(big > 0 && big < 100 ? big + 2 : 42,
                                            {INT_MIN, INT_MAX, 0, 1, big, big / 2, big - 1});

    guarded<int> c_n(1), c_guess(1);
    c_n[0] = n;
    c_guess[0] = guess;
    const std::string xx_in = xx.bytes(), x_in = x.bytes();

    const int j = huntf_(xx.data(), c_n.data(), x.data(), c_guess.data());

    xx.check("xx");
    x.check("x");
    c_n.check("n");
    c_guess.check("guess");
    require(xx.bytes() == xx_in && x.bytes() == x_in && c_n[0] == n, "input written");
    require(c_guess[0] == guess, "guess written");
    if (n < 1) {
        require(j == 0, "n < 1 gives a bracket");
    } else {
        require(j >= 0 && j <= n, "bracket out of 0..n", std::to_string(j));
        require(oracle::hunt(xx.data(), n, x[0], guess) == j, "huntf_ differs from the oracle's");
    }
    if (n >= 2 && !std::isnan(x[0])) {
        const bool ascnd = xx[std::size_t(n) - 1] > xx[0];
        bool strict = true, at_knot = false;
        for (std::size_t i = 0; i < xx.size(); ++i) {
            if (std::isnan(xx[i])) strict = false;
            if (i > 0 && !(ascnd ? xx[i - 1] < xx[i] : xx[i - 1] > xx[i])) strict = false;
            if (xx[i] == x[0]) at_knot = true;
        }
        if (strict) {
            check_bracket(j, n, ascnd, x[0], j > 0 ? xx[std::size_t(j) - 1] : 0,
                          j < n ? xx[std::size_t(j)] : 0, "stored table");
            if (!at_knot) {
                guarded<int> none(1);
                none[0] = 0;
                require(huntf_(xx.data(), c_n.data(), x.data(), none.data()) == j,
                        "the guess changed a bracket away from the knots");
            }
        }
    }

    if (big >= 1) {
        const arithmetic_table t{a, s, big};
        const std::int32_t jb = nevtabd::hunt(t, big, x[0], big_guess);
        if (s != 0 && big >= 2 && !std::isnan(x[0]))
            check_bracket(jb, big, s > 0, x[0], jb > 0 ? t(jb) : 0, jb < big ? t(jb + 1) : 0,
                          "arithmetic table");
        else
            require(jb >= 0 && jb <= big, "bracket out of 0..n", std::to_string(jb));
    }
    return 0;
}
