// A refused call as a value. The numerics only decide; each host reports a
// refusal in its own way (the exported routines as records and a stop, the
// status library as a code, the R package as an R error).
#ifndef NEVTABD_REFUSAL_H
#define NEVTABD_REFUSAL_H

#include <cstdint>

namespace nevtabd {

// The stop codes, which are also the status library's return values.
enum stop_code : int {
    accepted = 0,
    too_big = 91,        // nxy or nx0y0 beyond the checking entry's limits
    short_table = 92,    // nxy <= 1
    window_too_big = 93, // order + 1 > nxy or order > 9
    negative_count = 94, // nx0y0 <= 0 (< 0 for the status library)
    bad_argument = 95,   // the engine: an argument it cannot take
    too_many_points = 98,  // polint: n > 10
    duplicate_points = 99, // a den of the tableau is zero
    out_of_range = 991,  // a point beyond the table's end values
};

// The tableau's step (1-based i, column m) whose den was zero; m == 0: none.
struct tableau_step {
    std::int32_t i = 0;
    std::int32_t m = 0;
};

struct range_bounds {
    double max;
    double min;
};

// What the records of a refusal need beyond the call's own arguments.
struct refusal {
    stop_code code = accepted;
    std::int32_t point = 0;   // 1-based point refused (991, 99 of a batch), else 0
    std::int32_t window = 0;  // 99: 1-based table index of the window's first point
    tableau_step step;        // 99
    double x0 = 0;            // 991: the point
    range_bounds bounds{0, 0};  // 991: the bounds it fell outside

    explicit operator bool() const { return code != accepted; }
};

}  // namespace nevtabd

#endif
