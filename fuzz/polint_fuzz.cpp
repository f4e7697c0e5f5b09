// polint_ on any n, abscissas and point. It refuses n > 10 (98) and a zero
// tableau difference (99); the step it fails on is known in advance, since
// the differences depend on xa and x alone.
#include <climits>

#include "fuzz/harness.h"
#include "include/nevtabd.h"

using namespace fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    input in(data, size);
    const std::int32_t n = in.count(12, {INT_MIN, -1, 0, 1, 10, 11, INT_MAX});
    // n < 1 still reads ya(1).
    guarded<double> xa(extent(n)), ya(extent(n, 1));
    in.table(xa.data(), xa.size());
    in.table(ya.data(), ya.size());
    guarded<double> x(1), dy(1);
    guarded<int> c_n(1);
    x[0] = in.real();
    dy[0] = untouched();
    c_n[0] = n;
    const std::string xa_in = xa.bytes(), ya_in = ya.bytes(), x_in = x.bytes();

    double v = 0;
    const outcome o = call([&] { v = polint_(xa.data(), ya.data(), c_n.data(), x.data(), dy.data()); });

    xa.check("xa");
    ya.check("ya");
    x.check("x");
    dy.check("dy");
    c_n.check("n");
    require(xa.bytes() == xa_in && ya.bytes() == ya_in && x.bytes() == x_in && c_n[0] == n,
            "input written");

    if (n > 10) {
        require(o.refused && o.code == 98, "n > 10 not refused with 98");
        require(is_untouched(dy[0]), "dy written before n was checked");
        expect_records(o, {record().integer(n).text("too many points in polint: error")});
        return 0;
    }
    if (n < 1) {
        require(!o.refused && o.out.empty(), "n < 1 refused");
        require(bits(v) == bits(ya[0]), "n < 1 does not return ya(1)");
        require(is_untouched(dy[0]), "dy written for n < 1");
        return 0;
    }
    const step st = first_zero_den(xa.data(), n, x[0]);
    if (st.i != 0) {
        require(o.refused && o.code == 99, "zero difference not refused with 99",
                o.refused ? std::to_string(o.code) : "returned");
        if (st.m == 1) require(is_untouched(dy[0]), "dy written before the first column ended");
        expect_records(o, {record().text("failure in polint / dup points"),
                           record()
                               .text("i, n, m")
                               .integer(st.i)
                               .integer(n)
                               .integer(st.m)
                               .text(" xa=")
                               .reals(xa.data(), xa.size())
                               .text(" ya=")
                               .reals(ya.data(), xa.size())});
        return 0;
    }
    require(!o.refused && o.out.empty(), "refused without a zero difference", o.out);
    if (n == 1) require(is_untouched(dy[0]), "dy written for one point");
    if (n > 1) require(!is_untouched(dy[0]), "dy not written");
    guarded<double> dy2(1);
    dy2[0] = untouched();
    const double v2 = polint_(xa.data(), ya.data(), c_n.data(), x.data(), dy2.data());
    dy2.check("dy of the repeated call");
    require(bits(v) == bits(v2) && bits(dy[0]) == bits(dy2[0]),
            "results differ between two equal calls");
    return 0;
}
