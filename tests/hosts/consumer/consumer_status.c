/* Calls the installed status library as a C program does: every refusal
 * comes back as its code and the program goes on; accepted batches give
 * nevtab_'s values bit for bit (the main library is linked beside it for
 * that), and so does the engine, whose rules, estimates and messages are
 * checked too. Exits 1 on any wrong result. */
#include <stdio.h>
#include <string.h>

#include <nevtabd_engine.h>
#include <nevtabd_status.h>

static int failures = 0;

static void expect(int ok, const char *what) {
    if (!ok) {
        printf("FAILED: %s\n", what);
        ++failures;
    }
}

#define UNSET (-1.0)

/* One call of nevtab_status_ on three points of the table x, y = 1, 4, 9,
 * 16, 25: the code and point must be as given, the values before the
 * refused point stored (the first one being x0(1)^2) and none after. */
static void refused(const double *x, const double *x0, int nxy, int nx0y0, int order,
                    int code, int point, const char *what) {
    static const double y[5] = {1, 4, 9, 16, 25};
    double y0[3] = {UNSET, UNSET, UNSET};
    int got_point = -1, i;
    const int got = nevtab_status_(x, y, x0, y0, &nxy, &nx0y0, &order, &got_point);
    if (got != code || got_point != point) {
        printf("%s: code %d point %d, expected %d and %d\n", what, got, got_point, code, point);
        ++failures;
    }
    expect(point < 2 || y0[0] == x0[0] * x0[0], what);
    for (i = point < 1 ? 0 : point - 1; i < 3; ++i) expect(y0[i] == UNSET, what);
}

/* The engine on two columns (x^2, x^3) with a gap between them: nearest
 * below, extrapolated above, estimates; nevtab_'s values inside; then the
 * refusal of the same batch with both sides refused, and its message. */
static void engine(void) {
    const double x[5] = {1, 2, 3, 4, 5};
    const double y[12] = {1, 4, 9, 16, 25, -1, 1, 8, 27, 64, 125, -1};
    const double x0[4] = {0.5, 2.5, 7, 3.25}, repeated[4] = {1, 2, 2, 3};
    const int nxy = 5, one = 1, order = 2;
    double y0[8], dy0[8], inside;
    char text[64];
    nevtabd_table table;
    nevtabd_options options;
    nevtabd_refusal why;
    table.x = x;
    table.y = y;
    table.n = 5;
    table.columns = 2;
    table.ldy = 6;
    nevtabd_options_init(&options);
    options.order = order;
    options.outside[0] = NEVTABD_NEAREST;
    options.outside[1] = NEVTABD_EXTRAPOLATE;
    expect(nevtabd_interpolate(&table, x0, 4, &options, y0, dy0, 4, &why) == NEVTABD_OK &&
               why.code == 0,
           "nevtabd_interpolate");
    expect(y0[0] == 1 && y0[2] == 49 && y0[4] == 1 && y0[6] == 319 &&
               dy0[0] != dy0[0] && dy0[1] == 0.75,
           "nevtabd_interpolate: rules and estimates");
    nevtab_(x, y + 6, &x0[3], &inside, &nxy, &one, &order);
    expect(memcmp(&y0[7], &inside, sizeof inside) == 0, "nevtabd_interpolate: nevtab_'s bits");
    options.outside[0] = options.outside[1] = NEVTABD_REFUSE;
    expect(nevtabd_interpolate(&table, x0, 4, &options, y0, NULL, 4, &why) ==
                   NEVTABD_OUT_OF_RANGE &&
               why.point == 0 && why.x0 == 0.5,
           "nevtabd_interpolate: 991");
    expect(nevtabd_message(&why, text, sizeof text) == 41 &&
               strcmp(text, "x0[1] = 0.5 lies outside the table [1, 5]") == 0,
           "nevtabd_message");
    expect(nevtabd_interpolate(NULL, x0, 4, NULL, y0, NULL, 4, NULL) == NEVTABD_BAD_ARGUMENT,
           "nevtabd_interpolate: 95");
    expect(nevtabd_check_table(x, 5) == -1 && nevtabd_check_table(repeated, 4) == 2,
           "nevtabd_check_table");
}

int main(void) {
    const double x[5] = {1, 2, 3, 4, 5}, y[5] = {1, 4, 9, 16, 25};
    const double repeated[5] = {1, 2, 2, 3, 4};
    double x0[200], y0[200], s0[200];
    const int nxy = 5, nx0y0 = 200, order = 3, three = 3, eleven = 11;
    const double mid = 2.5;
    double v = UNSET, dy = 0;
    int i, point = -1;

    /* Accepted: the main library's values, bit for bit. */
    for (i = 0; i < nx0y0; ++i) x0[i] = 1 + 4.0 * ((i * 37) % nx0y0) / (nx0y0 - 1);
    nevtab_(x, y, x0, y0, &nxy, &nx0y0, &order);
    expect(nevtab_status_(x, y, x0, s0, &nxy, &nx0y0, &order, &point) == 0 && point == 0,
           "accepted");
    expect(memcmp(s0, y0, sizeof y0) == 0, "values bit for bit");

    {
        const double outside[3] = {2.5, 6, 3}, at[3] = {2.5, 4.5, 5};
        refused(x, outside, 5, 3, 2, 991, 2, "991 at the second point");
        refused(repeated, at, 5, 3, 2, 99, 1, "99 at the first point");
        refused(x, at, 1, 3, 0, 92, 0, "92");
        refused(x, at, 5, 3, 5, 93, 0, "93");
        refused(x, at, 5, -1, 2, 94, 0, "94");
        refused(x, at, 5, 0, 2, 0, 0, "empty batch");
    }

    expect(polint_status_(x, y, &three, &mid, &v, &dy) == 0 && v == 6.25 && dy == 0.75,
           "polint_status_");
    v = UNSET;
    expect(polint_status_(x, y, &eleven, &mid, &v, &dy) == 98 && v == UNSET, "98");
    expect(polint_status_(repeated, y, &three, &mid, &v, &dy) == 99 && v == UNSET, "99");

    engine();

    printf("nevtabd_status %s: %s\n", NEVTABD_VERSION_STRING,
           failures ? "failed" : "all checks passed");
    return failures ? 1 : 0;
}
