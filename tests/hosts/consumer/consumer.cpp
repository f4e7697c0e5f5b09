// Includes the header in C++ and calls the routines on a descending table;
// exits 1 on any wrong result.
#include <cstdio>
#include <vector>

#include <nevtabd.h>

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
    std::printf("%s\n", failures ? "failed" : "all checks passed");
    return failures ? 1 : 0;
}
