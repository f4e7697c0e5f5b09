/* Interpolates a small table of sin with polint_ and prints each value beside
 * the exact one and polint_'s own error estimate, then the same points in one
 * batch through nevtabd_. */
#include <math.h>
#include <stdio.h>

#include "nevtabd.h"

int main(void) {
    enum { n = 11, npts = 5 };
    double x[n], y[n];
    for (int i = 0; i < n; ++i) {
        x[i] = 0.3 * i;
        y[i] = sin(x[i]);
    }
    const double at[npts] = {0.1, 0.75, 1.5, 2.2, 2.95};
    const int window = 4;
    printf("%8s %22s %22s %12s\n", "x", "polint (4 points)", "sin(x)", "estimate");
    for (int p = 0; p < npts; ++p) {
        const int jlo1 = 0;
        const int j = huntf_(x, &(int){n}, &at[p], &jlo1);
        int k = j - 1;
        if (k < 1) k = 1;
        if (k > n - window + 1) k = n - window + 1;
        double dy = 0;
        const double v = polint_(&x[k - 1], &y[k - 1], &window, &at[p], &dy);
        printf("%8.3f %22.17f %22.17f %12.3e\n", at[p], v, sin(at[p]), dy);
    }
    double y0[npts];
    const int nxy = n, nx0y0 = npts, order = 3;
    nevtabd_(x, y, at, y0, &nxy, &nx0y0, &order);
    printf("\nnevtabd_, order 3:");
    for (int p = 0; p < npts; ++p) printf(" %.12f", y0[p]);
    printf("\n");
    return 0;
}
