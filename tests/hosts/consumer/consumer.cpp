// Includes the headers in C++ and calls the routines and the engine on a
// descending table; exits 1 on any wrong result.
#include <cstdio>
#include <cstring>
#include <vector>

#include <nevtabd.h>
#include <nevtabd_engine.h>

int main() {
    std::vector<double> x, y;
    for (int i = 8; i >= 1; --i) {
        x.push_back(i);
        y.push_back(double(i) * i * i);
    }
    const std::vector<double> x0 = {1.5, 7.25, 8};
    std::vector<double> y0(x0.size());
    const int nxy = int(x.size()), nx0y0 = int(x0.size()), order = 3;
    nevtab_(x.data(), y.data(), x0.data(), y0.data(), &nxy, &nx0y0, &order);

    int failures = 0;
    for (std::size_t i = 0; i < x0.size(); ++i) {
        if (y0[i] != x0[i] * x0[i] * x0[i]) {  // a cubic is reproduced exactly here
            std::printf("FAILED: nevtab_ at %g gave %.17g\n", x0[i], y0[i]);
            ++failures;
        }
    }

    // The engine: nevtab_'s bits inside, a constant below the table and the
    // nearest end's ordinate above it; then both sides refused.
    std::vector<double> points(x0);
    points.push_back(0.25);
    points.push_back(9);
    std::vector<double> e0(points.size());
    const nevtabd_table table = {x.data(), y.data(), 8, 1, 8};
    nevtabd_options options;
    nevtabd_options_init(&options);
    options.order = order;
    options.outside[0] = NEVTABD_CONSTANT;
    options.constant[0] = -1;
    options.outside[1] = NEVTABD_NEAREST;
    nevtabd_refusal why;
    if (nevtabd_interpolate(&table, points.data(), ptrdiff_t(points.size()), &options, e0.data(),
                            nullptr, ptrdiff_t(points.size()), &why) != NEVTABD_OK ||
        std::memcmp(e0.data(), y0.data(), y0.size() * sizeof(double)) != 0 || e0[3] != -1 ||
        e0[4] != 512) {
        std::printf("FAILED: nevtabd_interpolate gave %g %g\n", e0[3], e0[4]);
        ++failures;
    }
    options.outside[0] = options.outside[1] = NEVTABD_REFUSE;
    char text[80];
    if (nevtabd_interpolate(&table, points.data(), ptrdiff_t(points.size()), &options, e0.data(),
                            nullptr, ptrdiff_t(points.size()), &why) != NEVTABD_OUT_OF_RANGE ||
        nevtabd_message(&why, text, sizeof text) == 0 ||
        std::strcmp(text, "x0[4] = 0.25 lies outside the table [1, 8]") != 0) {
        std::printf("FAILED: the engine's refusal: %s\n", text);
        ++failures;
    }
    std::printf("%s\n", failures ? "failed" : "all checks passed");
    return failures ? 1 : 0;
}
