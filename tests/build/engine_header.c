/* nevtabd_engine.h used as a caller uses it, in C89 as in C++98 and every
 * standard since: compiled, never linked. */
#include "nevtabd_engine.h"

int nevtabd_header_use(const double *x, const double *y, double *y0, char *text, size_t size);

int nevtabd_header_use(const double *x, const double *y, double *y0, char *text, size_t size) {
    nevtabd_table table;
    nevtabd_options options;
    nevtabd_refusal why;
    enum nevtabd_code code;
    table.x = x;
    table.y = y;
    table.n = 2;
    table.columns = 1;
    table.ldy = 2;
    nevtabd_options_init(&options);
    options.outside[0] = NEVTABD_EXTRAPOLATE;
    options.outside[1] = NEVTABD_CONSTANT;
    options.constant[1] = 0.0;
    code = (enum nevtabd_code)nevtabd_interpolate(&table, x, 2, &options, y0, NULL, 2, &why);
    if (code != NEVTABD_OK) return (int)nevtabd_message(&why, text, size);
    return (int)nevtabd_check_table(x, table.n);
}
