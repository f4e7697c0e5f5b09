// Runs the process tests' driver on randomized refused calls from a fixed
// seed and writes what each one gave: its arguments, exit status, and the
// exact bytes of standard output and standard error. Builds for different
// platforms whose records share a layout must write identical files:
//
//   nevtabd_refusals OUTFILE [COUNT]
//
// NEVTABD_DRIVER names the driver command, as for the process tests (an
// emulator may come first, separated by blanks). Every kind of refusal is
// drawn: coinciding abscissas in polint_ and in nevtab_'s windows (the
// tableau's records, every ordinate's digits), too many points, points
// beyond the table (the range record's digits), tables too short, windows
// that do not fit, no points, the size limits. The values are of every
// magnitude, subnormals, infinities and NaNs included, passed in hex so
// that each driver reads the same doubles. Each call must end with the
// code its kind raises, and its "STOP code" line; the file is written
// either way, and a call that did otherwise fails the run.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "launch.h"

namespace {

// mt19937_64 is specified to the bit; the distributions of <random> are not,
// so values are made from its raw output here.
class source {
public:
    std::uint64_t bits() { return gen_(); }
    double unit() { return double(gen_() >> 11) * 0x1p-53; }  // [0, 1)
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
    long below(long n) { return long(gen_() % std::uint64_t(n)); }
    long range(long lo, long hi) { return lo + below(hi - lo + 1); }  // [lo, hi]
    bool chance(int percent) { return below(100) < percent; }

    // A double of any magnitude: every exponent of the format, subnormals
    // among them, either sign; now and then a zero.
    double any_finite() {
        if (chance(3)) return chance(50) ? 0.0 : -0.0;
        const std::uint64_t u = bits();
        const std::uint64_t exponent = std::uint64_t(below(2047));  // no inf or NaN
        std::uint64_t b = (u & 0x800fffffffffffffULL) | (exponent << 52);
        double v;
        std::memcpy(&v, &b, sizeof v);
        return v;
    }

    // A value of at most 2^900 in magnitude, so that differences of two do
    // not overflow, and sometimes an infinity or a NaN.
    double ordinate() {
        if (chance(4)) return chance(50) ? INFINITY : -INFINITY;
        if (chance(4)) return chance(50) ? NAN : -NAN;
        const double v = any_finite();
        return std::fabs(v) > 0x1p900 ? std::ldexp(v, -200) : v;
    }

private:
    std::mt19937_64 gen_{20261224};
};

std::string hex(double v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

std::string list(const std::vector<double>& v) {
    if (v.empty()) return "-";
    std::string s;
    for (double d : v) s += (s.empty() ? "" : ",") + hex(d);
    return s;
}

// Strictly monotonic knots from a random start, at a random binary scale,
// some spacings far smaller than others.
std::vector<double> knots(source& rnd, long n, bool ascending) {
    const double scale = std::ldexp(1.0, int(rnd.range(-1000, 900)));
    std::vector<double> x(static_cast<std::size_t>(n));
    double v = rnd.between(-100, 100) * scale;
    for (auto& k : x) {
        k = v;
        double step = rnd.between(0.01, 5) * scale;
        if (rnd.chance(10)) step *= 0x1p-30;
        const double next = ascending ? v + step : v - step;
        v = next == v ? std::nextafter(v, ascending ? INFINITY : -INFINITY) : next;
    }
    return x;
}

std::vector<double> ordinates(source& rnd, long n) {
    std::vector<double> y(static_cast<std::size_t>(n));
    for (auto& v : y) v = rnd.ordinate();
    return y;
}

struct refusal {
    std::vector<std::string> args;
    int code;
};

std::string count(long n) { return std::to_string(n); }

// polint_ on a window where two abscissas coincide, or round together
// once the point is subtracted: stop 99, both records.
refusal polint_duplicate(source& rnd) {
    const long n = rnd.range(2, 10);
    auto xa = knots(rnd, n, rnd.chance(50));
    const long i = rnd.below(n - 1), j = rnd.range(i + 1, n - 1);
    xa[std::size_t(j)] = xa[std::size_t(i)];
    const double x = rnd.chance(20) ? xa[std::size_t(rnd.below(n))]
                                    : rnd.between(xa.front(), xa.back());
    return {{"polint", list(xa), list(ordinates(rnd, n)), count(n), hex(x)}, 99};
}

refusal polint_too_many(source& rnd) {
    const long n = rnd.chance(50) ? rnd.range(11, 40) : rnd.range(41, 4000);
    const std::string xs = rnd.chance(50) ? "-" : "seq:1:1:" + count(n);
    return {{"polint", xs, xs, count(n), hex(rnd.any_finite())}, 98};
}

// Some points inside the table, NaNs too, then one beyond either end.
refusal beyond_the_table(source& rnd) {
    const long nxy = rnd.range(2, 60);
    const bool ascending = rnd.chance(50);
    const auto x = knots(rnd, nxy, ascending);
    const long order = rnd.range(0, std::min(9L, nxy - 1));
    const double lo = std::min(x.front(), x.back()), hi = std::max(x.front(), x.back());
    std::vector<double> x0;
    for (long k = rnd.below(12); k > 0; --k)
        x0.push_back(rnd.chance(5) ? NAN : rnd.between(lo, hi));
    const bool below = rnd.chance(50);
    const double end = below ? lo : hi, away = below ? -INFINITY : INFINITY;
    double out;
    switch (rnd.below(4)) {
        case 0: out = std::nextafter(end, away); break;
        case 1: out = end + (below ? -1 : 1) * std::fabs(rnd.any_finite()); break;
        case 2: out = away; break;
        default: out = end + (below ? -1 : 1) * (hi - lo) * rnd.between(0, 3); break;
    }
    if (out == end) out = std::nextafter(end, away);
    x0.push_back(out);
    const long nx0y0 = long(x0.size());
    return {{rnd.chance(50) ? "nevtab" : "nevtabd", list(x), list(ordinates(rnd, nxy)), list(x0),
             count(nxy), count(nx0y0), count(order)},
            991};
}

// Two equal knots inside the table, and a point whose window holds both:
// stop 99 from nevtab_'s tableau, with the window's knots and ordinates.
// Points before it lie away from them; finite ordinates keep the tableau's
// dens the only cause.
refusal duplicate_knots(source& rnd) {
    const long nxy = rnd.range(12, 80);
    auto x = knots(rnd, nxy, rnd.chance(50));
    const long k = rnd.range(4, nxy - 6);
    x[std::size_t(k + 1)] = x[std::size_t(k)];
    std::vector<double> y(static_cast<std::size_t>(nxy));
    for (auto& v : y) v = rnd.between(-1, 1) * std::ldexp(1.0, int(rnd.range(-1060, 1000)));
    const long order = rnd.range(3, 9);
    // Earlier points between the first two knots, whose windows (knots 0 to
    // order, counted from 0) end before k, if they do.
    std::vector<double> x0;
    if (k > order)
        for (long p = rnd.below(70); p > 0; --p) x0.push_back(rnd.between(x[0], x[1]));
    x0.push_back(rnd.between(x[std::size_t(k - 1)], x[std::size_t(k + 2)]));
    const long nx0y0 = long(x0.size());
    return {{rnd.chance(50) ? "nevtab" : "nevtabd", list(x), list(y), list(x0), count(nxy),
             count(nx0y0), count(order)},
            99};
}

refusal window_too_big(source& rnd) {
    const long nxy = rnd.range(2, 200);
    const long order = rnd.chance(50) ? rnd.range(nxy, nxy + 20)
                       : rnd.chance(50) ? rnd.range(10, 40)
                                        : rnd.range(10, INT_MAX);
    return {{"nevtab", "seq:1:1:" + count(nxy), "-", "1.5", count(nxy), "1", count(order)}, 93};
}

refusal no_points(source& rnd) {
    const long nx0y0 = rnd.chance(50) ? -rnd.below(30) : rnd.range(INT_MIN, 0);
    const long nxy = rnd.range(-5, 50);  // checked after the points
    return {{rnd.chance(50) ? "nevtab" : "nevtabd", "-", "-", "-", count(nxy), count(nx0y0),
             count(rnd.range(-3, 12))},
            94};
}

refusal short_table(source& rnd) {
    const long nxy = rnd.chance(50) ? rnd.range(-20, 1) : rnd.range(INT_MIN, 1);
    const long nx0y0 = rnd.range(1, 30);
    return {{rnd.chance(50) ? "nevtab" : "nevtabd", "-", "-", "-", count(nxy), count(nx0y0),
             count(rnd.range(-3, 12))},
            92};
}

refusal size_limits(source& rnd) {
    long nxy = rnd.range(2, 100000), nx0y0 = rnd.range(1, 750000);
    switch (rnd.below(3)) {
        case 0: nxy = rnd.range(100001, 400000); break;
        case 1: nx0y0 = rnd.range(750001, 1500000); break;
        default:
            nxy = rnd.range(100001, 400000);
            nx0y0 = rnd.range(750001, 1500000);
    }
    return {{"nevtabd", "-", "-", "-", count(nxy), count(nx0y0), count(rnd.range(0, 9))}, 91};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: nevtabd_refusals OUTFILE [COUNT]\n");
        return 2;
    }
    const long cases = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 300;
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 2;
    }
    refusal (*const kinds[])(source&) = {polint_duplicate, beyond_the_table, duplicate_knots,
                                         polint_duplicate, beyond_the_table, duplicate_knots,
                                         polint_too_many,  window_too_big,   no_points,
                                         short_table,      size_limits};
    const long nkinds = long(sizeof kinds / sizeof kinds[0]);
    source rnd;
    long wrong = 0;
    for (long c = 0; c < cases; ++c) {
        const refusal r = kinds[c % nkinds](rnd);
        const nevtabd_test::outcome o = nevtabd_test::run(nevtabd_test::mode::pipes, r.args);
        std::string line = "case " + std::to_string(c);
        for (const auto& a : r.args) line += " " + a;
        std::fprintf(f, "%s\nstatus %d\nstdout %zu\n", line.c_str(), o.status, o.out.size());
        std::fwrite(o.out.data(), 1, o.out.size(), f);
        std::fprintf(f, "\nstderr %zu\n", o.err.size());
        std::fwrite(o.err.data(), 1, o.err.size(), f);
        std::fputc('\n', f);
        const std::string stop = "STOP " + std::to_string(r.code) + "\n";
        if (o.status != r.code % 256 || o.err != stop) {
            if (++wrong <= 10)
                std::fprintf(stderr, "%s\n  expected status %d and %s  got status %d, stderr: %s\n",
                             line.c_str(), r.code % 256, stop.c_str(), o.status, o.err.c_str());
        }
    }
    if (std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 2;
    }
    std::printf("%ld refusals, %ld not as expected\n", cases, wrong);
    return wrong == 0 ? 0 : 1;
}
