// Runs the routines on randomized cases from a fixed seed and writes every
// result as the hex of its bits, one per line. Builds for different platforms
// must write identical files:
//
//   nevtabd_crosscheck OUTFILE
//
// Cases: ascending and descending tables, orders 0 to 9, evaluation points
// sorted either way and unsorted, with knots and both ends among them; huntf_
// from random guesses; polint_ on 1 to 10 points with its error estimate;
// derivatives and their estimates from the internal batch on every kernel
// path, and from a window at points beyond it.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "interp/checks.h"
#include "interp/dispatch.h"
#include "interp/hunt.h"
#include "interp/neville.h"
#include "nevtabd.h"

namespace {

// mt19937_64 is specified to the bit; the distributions of <random> are not,
// so values are made from its raw output here.
class source {
public:
    double unit() { return double(gen_() >> 11) * 0x1p-53; }  // [0, 1)
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return int(gen_() % std::uint64_t(n)); }
    std::mt19937_64& engine() { return gen_; }

private:
    std::mt19937_64 gen_{20261222};
};

class writer {
public:
    explicit writer(std::FILE* f) : f_(f) {}
    void line(const std::string& s) {
        std::fwrite(s.data(), 1, s.size(), f_);
        std::fputc('\n', f_);
        ++lines_;
    }
    void bits(double v) {
        std::uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        char buf[17];
        const auto r = std::to_chars(buf, buf + sizeof buf, u, 16);
        line(std::string(buf, r.ptr));
    }
    long lines() const { return lines_; }

private:
    std::FILE* f_;
    long lines_ = 0;
};

// x ascending or descending, spacing varied, at a random binary scale so the
// arithmetic meets many exponents.
std::vector<double> make_table(source& rnd, int n, bool ascending, double scale) {
    std::vector<double> x(static_cast<std::size_t>(n));
    double v = rnd.between(-100, 100) * scale;
    for (int i = 0; i < n; ++i) {
        x[std::size_t(i)] = v;
        const double step = rnd.between(0.01, 5) * scale;
        v = ascending ? v + step : v - step;
    }
    return x;
}

void interpolation_cases(source& rnd, writer& out) {
    int id = 0;
    for (bool ascending : {true, false}) {
        for (int order = 0; order <= 9; ++order) {
            for (int rep = 0; rep < 4; ++rep) {
                const int nxy = std::max(2, order + 1) + rnd.below(50);
                const double scale = std::ldexp(1.0, rnd.below(61) - 30);
                const auto x = make_table(rnd, nxy, ascending, scale);
                std::vector<double> y(x.size());
                for (auto& v : y) v = rnd.between(-1000, 1000) * scale;
                const double lo = std::min(x.front(), x.back());
                const double hi = std::max(x.front(), x.back());

                std::vector<double> x0;
                for (int k = 0; k < 30; ++k) x0.push_back(rnd.between(lo, hi));
                for (int k = 0; k < 5; ++k) x0.push_back(x[std::size_t(rnd.below(nxy))]);
                x0.push_back(lo);
                x0.push_back(hi);

                for (int arrangement = 0; arrangement < 3; ++arrangement) {
                    if (arrangement == 0) std::sort(x0.begin(), x0.end());
                    if (arrangement == 1) std::sort(x0.rbegin(), x0.rend());
                    if (arrangement == 2) std::shuffle(x0.begin(), x0.end(), rnd.engine());
                    std::vector<double> y0(x0.size());
                    const int n0 = int(x0.size());
                    out.line("nevtab " + std::to_string(id++) + " " + std::to_string(nxy) +
                             " " + std::to_string(order));
                    // Both entries: within the limits they must agree too.
                    if (rep % 2 == 0)
                        nevtab_(x.data(), y.data(), x0.data(), y0.data(), &nxy, &n0, &order);
                    else
                        nevtabd_(x.data(), y.data(), x0.data(), y0.data(), &nxy, &n0, &order);
                    for (double v : y0) out.bits(v);
                }
            }
        }
    }
}

void bracket_cases(source& rnd, writer& out) {
    for (bool ascending : {true, false}) {
        for (int rep = 0; rep < 20; ++rep) {
            const int n = 1 + rnd.below(40);
            const auto xx = make_table(rnd, n, ascending, 1.0);
            std::string s = "huntf";
            for (int k = 0; k < 20; ++k) {
                // Past both ends too, and guesses outside 1..n.
                const double x = k % 4 == 0 ? xx[std::size_t(rnd.below(n))]
                                            : rnd.between(-300, 300);
                const int guess = rnd.below(n + 3) - 1;
                s += " " + std::to_string(huntf_(xx.data(), &n, &x, &guess));
            }
            out.line(s);
        }
    }
}

void neville_cases(source& rnd, writer& out) {
    for (int n = 1; n <= 10; ++n) {
        for (int rep = 0; rep < 20; ++rep) {
            const auto xa = make_table(rnd, n, rep % 2 == 0, 1.0);
            std::vector<double> ya(xa.size());
            for (auto& v : ya) v = rnd.between(-10, 10);
            const double x = rnd.between(xa.front() - 5, xa.back() + 5);
            double dy = 0;
            out.line("polint " + std::to_string(n));
            out.bits(polint_(xa.data(), ya.data(), &n, &x, &dy));
            out.bits(dy);
        }
    }
}

// Not among the exports: the library's internals, linked in. Every path's
// bits are written, so that each platform's paths meet every other's.
void derivative_cases(source& rnd, writer& out) {
    const nevtabd::kernel_path paths[] = {nevtabd::kernel_path::plain,
                                          nevtabd::kernel_path::portable,
                                          nevtabd::kernel_path::avx2};
    for (bool ascending : {true, false}) {
        for (int order = 0; order <= 9; ++order) {
            for (int rep = 0; rep < 4; ++rep) {
                const int nxy = order + 1 + rnd.below(40);
                const int deriv = rep == 0 ? std::min(order + 1, 9) : 1 + rnd.below(9);
                const double scale = std::ldexp(1.0, rnd.below(41) - 20);
                auto x = make_table(rnd, nxy, ascending, scale);
                // A repeated knot: refused where a window holds both.
                if (rep == 3 && nxy >= 2) x[std::size_t(nxy / 2)] = x[std::size_t(nxy / 2 - 1)];
                const int columns = 2;
                std::vector<double> y(x.size() * columns);
                for (auto& v : y) v = rnd.between(-1000, 1000) * scale;
                const double lo = std::min(x.front(), x.back());
                const double hi = std::max(x.front(), x.back());
                std::vector<double> x0;
                for (int k = 0; k < 25; ++k) x0.push_back(rnd.between(lo, hi));
                for (int k = 0; k < 5; ++k) x0.push_back(x[std::size_t(rnd.below(nxy))]);
                x0.push_back(lo);
                x0.push_back(hi);
                if (rep == 1) std::sort(x0.begin(), x0.end());
                const int n0 = int(x0.size());
                for (const nevtabd::kernel_path path : paths) {
                    std::vector<double> y0(x0.size() * columns), dy(y0.size());
                    nevtabd::batch b{x.data(), y.data(), x0.data(), y0.data(), nxy, n0, order + 1,
                                     nevtabd::table_bounds(nevtabd::this_target, x[0], x[std::size_t(nxy - 1)])};
                    b.dy = dy.data();
                    b.columns = columns;
                    b.knots = rep != 2;
                    b.deriv = deriv;
                    const nevtabd::refusal r = nevtabd::interpolate_batch(b, path);
                    out.line("deriv " + std::to_string(nxy) + " " + std::to_string(order) + " " +
                             std::to_string(deriv) + " " + std::to_string(int(path)) + " " +
                             std::to_string(int(r.code)) + " " + std::to_string(r.point) + " " +
                             std::to_string(r.window) + " " + std::to_string(r.step.i) + " " +
                             std::to_string(r.step.m));
                    for (std::size_t i = 0; i < y0.size(); ++i) {
                        out.bits(y0[i]);
                        out.bits(dy[i]);
                    }
                }
                // The end window's polynomial beyond the table.
                for (int k = 0; k < 4; ++k) {
                    const double t = k % 2 ? hi + rnd.between(0, 3) * scale
                                           : lo - rnd.between(0, 3) * scale;
                    const bool low = (t < lo) == ascending;
                    const int first = low ? 0 : nxy - order - 1;
                    double v = 0, e = 0;
                    nevtabd::neville_derivative(x.data() + first, y.data() + first, order + 1, t,
                                                deriv, &v, &e);
                    out.bits(v);
                    out.bits(e);
                }
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nevtabd_crosscheck OUTFILE\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 2;
    }
    source rnd;
    writer out(f);
    interpolation_cases(rnd, out);
    bracket_cases(rnd, out);
    neville_cases(rnd, out);
    derivative_cases(rnd, out);
    if (std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 2;
    }
    std::printf("%ld lines\n", out.lines());
    return 0;
}
