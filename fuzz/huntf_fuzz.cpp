// huntf_ on any table, value and guess. It never refuses; where the table
// is strictly monotonic and nothing is NaN, the answer brackets x, and away
// from the knots it does not depend on the guess.
#include <climits>
#include <cmath>

#include "fuzz/harness.h"
#include "include/nevtabd.h"

using namespace fuzz;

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
    guarded<int> c_n(1), c_guess(1);
    c_n[0] = n;
    c_guess[0] = guess;
    const std::string xx_in = xx.bytes(), x_in = x.bytes();

    int j = -1;
    const outcome o = call([&] { j = huntf_(xx.data(), c_n.data(), x.data(), c_guess.data()); });

    xx.check("xx");
    x.check("x");
    c_n.check("n");
    c_guess.check("guess");
    require(xx.bytes() == xx_in && x.bytes() == x_in && c_n[0] == n, "input written");
    require(c_guess[0] == guess, "guess written");
    require(!o.refused && o.out.empty(), "huntf refused or wrote", o.out);
    if (n < 1) {
        require(j == 0, "n < 1 gives a bracket");
        return 0;
    }
    require(j >= 0 && j <= n, "bracket out of 0..n", std::to_string(j));
    guarded<int> c_guess2(1);
    c_guess2[0] = guess;
    require(huntf_(xx.data(), c_n.data(), x.data(), c_guess2.data()) == j,
            "results differ between two equal calls");
    if (n < 2 || std::isnan(x[0])) return 0;

    const bool ascnd = xx[std::size_t(n) - 1] > xx[0];
    bool strict = true, at_knot = false;
    for (std::size_t i = 0; i < xx.size(); ++i) {
        if (std::isnan(xx[i])) strict = false;
        if (i > 0 && !(ascnd ? xx[i - 1] < xx[i] : xx[i - 1] > xx[i])) strict = false;
        if (xx[i] == x[0]) at_knot = true;
    }
    if (!strict) return 0;
    // Brackets in the table's direction: xx(j) <= x <= xx(j+1) ascending.
    const auto before = [&](double a, double b) { return ascnd ? a <= b : a >= b; };
    const double v = x[0];
    if (j > 0) require(before(xx[std::size_t(j) - 1], v), "x before its bracket");
    if (j < n) require(before(v, xx[std::size_t(j)]), "x beyond its bracket");
    if (!at_knot) {
        guarded<int> none(1);
        none[0] = 0;
        require(huntf_(xx.data(), c_n.data(), x.data(), none.data()) == j,
                "the guess changed a bracket away from the knots");
    }
    return 0;
}
