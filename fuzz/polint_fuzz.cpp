// polint_'s work on any n, abscissas and point. It refuses n > 10 (98) and a
// zero tableau difference (99); the step it fails on is known in advance,
// since the differences depend on xa and x alone. What it stores is the
// oracle's.
#include <climits>

#include "fuzz/harness.h"
#include "include/nevtabd.h"
#include "diag/records.h"
#include "interp/checks.h"
#include "interp/neville.h"
#include "tests/oracle/oracle.h"

using namespace fuzz;

// Draws n, both tables and x from the input, in that order, and runs polint on them between guard
// zones. The refusal is held first to one predicted from n, xa and x, then to the oracle's, and so
// are the values left in y and dy. Each target's records are then laid out from that same refusal.
// Only a call that refused nothing goes on to the exported polint_, because a refusal there would
// end the process.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    input in(data, size);
    // 10 and 11 sit on either side of the limit. INT_MAX is past alloc_cap, so its tables get no
    // storage and a read made before the refusal lands in a guard zone.
    const std::int32_t n = in.count(12, {INT_MIN, -1, 0, 1, 10, 11, INT_MAX});
    // n < 1 still reads ya(1).
    guarded<double> xa(extent(n)), ya(extent(n, 1));
    in.table(xa.data(), xa.size());
    in.table(ya.data(), ya.size());
    guarded<double> x(1), y(1), dy(1);
    x[0] = in.real();
    y[0] = untouched();
    dy[0] = untouched();
    const std::string xa_in = xa.bytes(), ya_in = ya.bytes(), x_in = x.bytes();

    const nevtabd::refusal r = nevtabd::polint(xa.data(), ya.data(), n, x[0], y.data(), dy.data(),
                                                nevtabd::below_one::first_ordinate);

    xa.check("xa");
    ya.check("ya");
    x.check("x");
    y.check("y");
    dy.check("dy");
    require(xa.bytes() == xa_in && ya.bytes() == ya_in && x.bytes() == x_in, "input written");

    nevtabd::refusal want;
    // The step is searched for only when 1 <= n <= 10, since a larger n is refused before the
    // tableau and may have no table behind it. For xa = (1, 2, 1) and x = 0, column m = 1 has
    // differences -1 and 1, then m = 2 compares xa(1) with xa(3) and gives (1, 2).
    const step st = n >= 1 && n <= 10 ? first_zero_den(xa.data(), n, x[0]) : step{};
    if (n > 10) {
        want.code = nevtabd::too_many_points;
    } else if (st.i != 0) {
        want.code = nevtabd::duplicate_points;
        want.step = {st.i, st.m};
    }
    // Fields not set above keep their defaults in want, so a stray value in r fails too, even when
    // nothing was refused.
    require_same(r, want, "polint's refusal");
    // The oracle's results, from the same untouched start, written alike.
    guarded<double> oy(1), ody(1);
    oy[0] = untouched();
    ody[0] = untouched();
    const oracle::outcome o = oracle::polint(xa.data(), ya.data(), n, x[0], oy.data(), ody.data());
    oy.check("y of the oracle");
    ody.check("dy of the oracle");
    require(o.code == int(r.code) && o.at.i == r.step.i && o.at.m == r.step.m,
            "polint's refusal differs from the oracle's");
    // The untouched pattern is itself a NaN, so same_or_both_nan alone would match a slot never
    // written with a computed NaN.
    const auto alike = [](double a, double b) {
        return is_untouched(a) == is_untouched(b) && same_or_both_nan(a, b);
    };
    require(alike(y[0], oy[0]), "y differs from the oracle's");
    require(alike(dy[0], ody[0]), "dy differs from the oracle's");
    for (nevtabd::target t : every_target) {
        string_sink out;
        nevtabd::polint_records(out, t, r, xa.data(), ya.data(), n);
        const std::vector<std::string> lines = lines_of(out, t);
        if (r.code == nevtabd::too_many_points)
            expect_records(lines, {record().integer(n).text("too many points in polint: error")});
        else if (r.code == nevtabd::duplicate_points)
            expect_records(lines, {record().text("failure in polint / dup points"),
                                   record()
                                       .text("i, n, m")
                                       .integer(st.i)
                                       .integer(n)
                                       .integer(st.m)
                                       .text(" xa=")
                                       .reals(xa.data(), xa.size())
                                       .text(" ya=")
                                       .reals(ya.data(), xa.size())});
        else
            require(lines.empty(), "records without a refusal", out.bytes);
    }

    if (r) {
        require(is_untouched(y[0]), "a value stored by a refused call");
        // The first column's corrections come only once it ends.
        if (r.code == nevtabd::too_many_points || st.m == 1)
            require(is_untouched(dy[0]), "dy written before the refusal");
        return 0;
    }
    // Compared as bits, so that a NaN ordinate must come through unchanged too.
    if (n < 1) require(bits(y[0]) == bits(ya[0]), "n < 1 does not give ya(1)");
    if (n <= 1) require(is_untouched(dy[0]), "dy written without a correction");
    // Arithmetic yields quiet NaNs, so a computed correction cannot look like the signalling start
    // pattern.
    if (n > 1) require(!is_untouched(dy[0]), "dy not written");
    // The exported routine, which refuses nothing here, gives the same bits.
    guarded<double> dy2(1);
    dy2[0] = untouched();
    const double v2 = polint_(xa.data(), ya.data(), &n, x.data(), dy2.data());
    dy2.check("dy of the exported call");
    // Stricter than the oracle's comparison: here NaN results must agree in sign and payload as
    // well.
    require(bits(y[0]) == bits(v2) && bits(dy[0]) == bits(dy2[0]),
            "polint_ differs from its work");
    return 0;
}
