/* Calls the installed library as a C program does; exits 1 on any wrong
 * result. Built through CMake's find_package and with plain cc and
 * pkg-config, each passing the version it found as EXPECTED_VERSION. */
#include <stdio.h>
#include <string.h>

#include <nevtabd.h>

#if NEVTABD_VERSION < 10100
#error "NEVTABD_VERSION is not a number for #if"
#endif

static int failures = 0;

static void expect(int ok, const char *what) {
    if (!ok) {
        printf("FAILED: %s\n", what);
        ++failures;
    }
}

int main(void) {
    const double x[5] = {1, 2, 3, 4, 5}, y[5] = {1, 4, 9, 16, 25};
    const double x0[4] = {2.5, 4.5, 1, 5};
    double y0[4] = {0, 0, 0, 0};
    const int nxy = 5, nx0y0 = 4, order = 2, guess = 0, three = 3;
    const double at = 4.5, mid = 2.5;
    double dy = 0;

    nevtabd_(x, y, x0, y0, &nxy, &nx0y0, &order);
    expect(y0[0] == 6.25 && y0[1] == 20.25 && y0[2] == 1 && y0[3] == 25, "nevtabd_");
    expect(huntf_(x, &nxy, &at, &guess) == 4, "huntf_");
    expect(polint_(x, y, &three, &mid, &dy) == 6.25 && dy == 0.75, "polint_");
    expect(strcmp(NEVTABD_VERSION_STRING, EXPECTED_VERSION) == 0, "version " EXPECTED_VERSION);

    printf("nevtabd %s: %s\n", NEVTABD_VERSION_STRING, failures ? "failed" : "all checks passed");
    return failures ? 1 : 0;
}
