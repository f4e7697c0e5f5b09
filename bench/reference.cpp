#include "reference.h"

#include <cstdlib>

#include "tests/oracle/oracle.h"

namespace reference {

int hunt(const double* xx, int n, double x, int jlo1) { return oracle::hunt(xx, n, x, jlo1); }

double polint(const double* xa, const double* ya, int n, double x, double* dy) {
    double y = 0;
    if (oracle::polint(xa, ya, n, x, &y, dy).code != oracle::accepted) std::abort();
    return y;
}

void nevtab(const double* x, const double* y, const double* x0, double* y0, int nxy,
            int nx0y0, int order) {
    if (oracle::nevtab(x, y, x0, y0, nxy, nx0y0, order, nevtabd::this_target).code !=
        oracle::accepted)
        std::abort();
}

void lerp(const double* x, const double* y, const double* x0, double* y0, int nxy, int nx0y0) {
    for (int i = 0; i < nx0y0; ++i) {
        const double xi = x0[i];
        int lo = 0, hi = nxy - 1;
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (x[mid] <= xi)
                lo = mid;
            else
                hi = mid;
        }
        const double t = (xi - x[lo]) / (x[hi] - x[lo]);
        y0[i] = y[lo] + t * (y[hi] - y[lo]);
    }
}

}  // namespace reference
