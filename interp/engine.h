// The whole interpolation contract of the hosts (the status library's
// public entry, the R package, the Python package): a table with columns,
// points anywhere, a rule for each side beyond the table, estimates,
// derivatives, 64-bit counts, and every point's answer its own, whatever
// the other points are. It decides; each host reports in its own way.
#ifndef NEVTABD_ENGINE_IMPL_H
#define NEVTABD_ENGINE_IMPL_H

#include <cstddef>
#include <cstdint>
#include <limits>

namespace nevtabd::engine {

// The numbers are the public header's (nevtabd_outside).
enum class outside : int { refuse = 0, nan = 1, nearest = 2, extrapolate = 3, constant = 4 };

struct table {
    const double* x;
    const double* y;
    std::int64_t n;
    std::int64_t columns;
    std::int64_t ldy;  // column c of y at y + c ldy
};

struct options {
    int order = 1;
    int deriv = 0;
    outside rule[2] = {outside::refuse, outside::refuse};  // below, above
    double constant[2] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::quiet_NaN()};
    // Written where there is no number: a NaN point's value, the nan rule's,
    // and every estimate there is none of.
    double missing = std::numeric_limits<double>::quiet_NaN();
    // The caller has seen x strictly monotonic: only saves the kernels a look.
    bool strictly_monotonic = false;
    // Null, or an index make_index made of this table: it saves scattered
    // points most of their search, and the results are the same without it.
    const std::uint32_t* index = nullptr;
};

struct output {
    double* y0;
    double* dy0;        // null: no estimates
    std::int64_t ldy0;  // column c of y0 and dy0 at + c ldy0
};

// The public header's nevtabd_refusal, and what the messages need besides.
struct refusal {
    int code = 0;
    std::int64_t point = -1;
    double x0 = 0;
    std::int64_t knot[2] = {-1, -1};
    double knot_x[2] = {0, 0};
    double bounds[2] = {0, 0};  // smaller, larger end
    std::int64_t n = 0;
    int order = 0;
    explicit operator bool() const { return code != 0; }
};

// The largest table the kernels index (32-bit positions).
inline constexpr std::int64_t max_knots = std::numeric_limits<std::int32_t>::max();

refusal interpolate(const table& t, const double* x0, std::int64_t n0, const options& o,
                    const output& out);

// An index of a strictly monotonic table x[0..n), 2 <= n <= max_knots, for
// scattered points: index_length(n) entries (4 bytes a knot, 64 KB at
// least; 0 for another n), which the host keeps with the table and passes
// in options::index. A table changed afterwards only loses the speed, never a
// right result or a bound.
std::int64_t index_length(std::int64_t n);
void make_index(const double* x, std::int64_t n, std::uint32_t* index);
// Whether a host keeping a table of n knots should keep its index too:
// shorter tables are located about as fast without, and the index takes
// at least 64 KB.
inline bool index_pays(std::int64_t n) { return n >= 4096 && n <= max_knots; }

// Whether x[0..n) is strictly monotonic and finite: -1, or the first index
// at which it is not (see nevtabd_check_table).
std::int64_t first_unordered(const double* x, std::int64_t n);

// The message of a refusal, as nevtabd_message gives it.
std::size_t message(const refusal& r, char* buf, std::size_t size);

}  // namespace nevtabd::engine

#endif
