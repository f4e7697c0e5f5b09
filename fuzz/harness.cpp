#include "fuzz/harness.h"

#include "include/nevtabd.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NEVTABD_FUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(NEVTABD_FUZZ_ASAN)
#define NEVTABD_FUZZ_ASAN 1
#endif
#ifdef NEVTABD_FUZZ_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#define FUZZ_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define FUZZ_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define FUZZ_POISON(p, n) ((void)(p), (void)(n))
#define FUZZ_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace fuzz {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

double from_bits(std::uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

const double special_values[] = {
    0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 0.1, 1e-5, 1e-20, 2e-20, 1e16, 1e17, 1e20, 1e150,
    1e300, -1e300, 1.03125, 12.5, 123.456, 1.0 / 3.0,
    std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
    std::numeric_limits<double>::min(), -std::numeric_limits<double>::min(),
    std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
    from_bits(0x000fffffffffffffULL),  // largest subnormal
    from_bits(0x4376345785d89fffULL),  // largest double below 1e17
    from_bits(0x3fb9999999999999ULL),  // largest double below 0.1
    9007199254740992.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(),
    -std::numeric_limits<double>::quiet_NaN(), from_bits(0x7ff0000000000001ULL),
    from_bits(0xfff8000000000123ULL), 1e-300, 1e-310, 4.5, 1e5, 7.5e5};
constexpr std::size_t special_count = sizeof special_values / sizeof special_values[0];

// A value that is neither the untouched pattern nor able to turn into it.
double clean(double v) { return bits(v) == untouched_bits ? from_bits(untouched_bits ^ 1) : v; }

// How a call's bytes are caught. The library asks once, at its first write,
// whether standard output is a terminal, and on a terminal passes each record
// on as soon as it ends. So the first write goes to a terminal (a refusal
// made at start-up) and nothing ever waits in the library's buffer; after
// that each call writes into a pipe, which holds every byte by the time the
// call returns. Should the library ever keep records back, the checks of the
// next refusal fail on the missing lines.
// Where the harness's own reports go: the real standard error, once saved.
int report_fd = 2;

struct streams {
    int out = -1, err = -1;    // the process's own standard output and error
    int from = -1, into = -1;  // the pipe every call writes to
};

std::string read_until(int fd, std::string_view end) {
    std::string got;
    while (got.size() < end.size() || std::string_view(got).substr(got.size() - end.size()) != end) {
        pollfd p{fd, POLLIN, 0};
        const int r = poll(&p, 1, 10000);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) fail("terminal output never arrived", got);
        char buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail("terminal read");
        got.append(buf, std::size_t(n));
    }
    return got;
}

streams& io() {
    static streams s = [] {
        streams t;
        t.out = dup(1);
        t.err = dup(2);
        report_fd = t.err;
#ifdef NEVTABD_FUZZ_ASAN
        // Reports during a call must reach the real standard error.
        __sanitizer_set_report_fd(reinterpret_cast<void*>(std::intptr_t(t.err)));
#endif
        int p[2];
        if (pipe2(p, O_CLOEXEC) != 0) fail("pipe");
        t.from = p[0];
        t.into = p[1];
        fcntl(t.from, F_SETFL, fcntl(t.from, F_GETFL) | O_NONBLOCK);

        int master = -1, slave = -1;
        termios raw{};
        cfmakeraw(&raw);  // bytes as written: no line-end translation
        if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0) fail("openpty");
        dup2(slave, 1);
        dup2(slave, 2);
        const int n = 11;
        double v = 0;
        int code = 0;
        try {
            v = polint_(&v, &v, &n, &v, &v);
        } catch (const refusal& r) {
            code = r.code;
        }
        dup2(t.out, 1);
        dup2(t.err, 2);
        const std::string got = read_until(master, "STOP 98\n");
        if (code != 98 || got != std::string(10, ' ') + "11 too many points in polint: error\nSTOP 98\n")
            fail("start-up refusal", got);
        close(master);
        close(slave);
        return t;
    }();
    return s;
}

std::string int_text(std::int32_t v) {
    char s[16];
    std::snprintf(s, sizeof s, "%11" PRId32, v);
    return s;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

bool within_ulp(double parsed, double v) {
    return parsed >= std::nextafter(v, -inf) && parsed <= std::nextafter(v, inf);
}

std::string real_field_mismatch(std::string_view f, double v) {
    if (f.size() != 25) return "real field width";
    if (std::isnan(v)) return f == std::string(22, ' ') + "NaN" ? "" : "NaN field";
    if (std::isinf(v))
        return f == std::string(16, ' ') + (v < 0 ? "-Infinity" : "+Infinity") ? ""
                                                                             : "infinity field";
    const bool neg = std::signbit(v);
    const double a = std::fabs(v);
    std::string num;
    if (a != 0 && (a < 0.1 || a >= 1e17)) {
        if (f[0] != (neg ? '-' : ' ')) return "exponent form sign";
        if (f[1] < '1' || f[1] > '9' || f[2] != '.') return "exponent form leading digit";
        for (std::size_t i = 3; i < 20; ++i)
            if (!digit(f[i])) return "exponent form digits";
        if (f[20] != 'E' || (f[21] != '+' && f[21] != '-') || !digit(f[22]) || !digit(f[23]) ||
            !digit(f[24]))
            return "exponent form exponent";
        num = std::string(f.substr(neg ? 0 : 1));
    } else {
        if (f.substr(20) != "     ") return "fixed form trailing blanks";
        std::string_view s = f.substr(0, 20);
        // A negative value below 1 fills all 20 columns.
        const std::size_t start = s.find_first_not_of(' ');
        if (start == std::string_view::npos) return "fixed form blank";
        s = s.substr(start);
        if (neg != (s[0] == '-')) return "fixed form sign";
        const std::string_view body = neg ? s.substr(1) : s;
        const std::size_t point = body.find('.');
        if (point == std::string_view::npos || point == 0) return "fixed form point";
        for (std::size_t i = 0; i < body.size(); ++i)
            if (i != point && !digit(body[i])) return "fixed form digits";
        const std::size_t before = point, after = body.size() - point - 1;
        const bool ok = a == 0                ? body == "0.0000000000000000"
                        : body.substr(0, 2) == "0." ? after == 17
                                              : before + after == 17 || before + after == 18;
        if (!ok) return "fixed form digit count";
        num = std::string(s);
    }
    const double parsed = std::strtod(num.c_str(), nullptr);
    if (a == 0 ? parsed != 0 : !within_ulp(parsed, v)) return "real field value";
    return "";
}

std::string range_field_mismatch(std::string_view f, double v) {
    if (f.size() != 12) return "range field width";
    if (std::isnan(v)) return f == "         NaN" ? "" : "range NaN field";
    if (std::isinf(v))
        return f == (v < 0 ? "   -Infinity" : "   +Infinity") ? "" : "range infinity field";
    const std::size_t start = f.find_first_not_of(' ');
    if (start == std::string_view::npos || start == 0) return "range field alignment";
    std::string_view s = f.substr(start);
    const bool neg = std::signbit(v);
    if (neg != (s[0] == '-')) return "range field sign";
    if (neg) s.remove_prefix(1);
    if (s.size() != 10 || !digit(s[0]) || s[1] != '.' || !digit(s[2]) || !digit(s[3]) ||
        !digit(s[4]) || !digit(s[5]))
        return "range field mantissa";
    if ((s[0] == '0') != (v == 0)) return "range field leading digit";
    std::string num(s.substr(0, 6));
    const std::string_view e = s.substr(6);
    if (e[0] == 'E') {
        if ((e[1] != '+' && e[1] != '-') || !digit(e[2]) || !digit(e[3]))
            return "range field exponent";
        num += std::string(e);
    } else {
        if ((e[0] != '+' && e[0] != '-') || !digit(e[1]) || !digit(e[2]) || !digit(e[3]) ||
            e[1] == '0')
            return "range field three-digit exponent";
        num += "E" + std::string(e);
    }
    if (v == 0) return std::string(s) == "0.0000E+00" ? "" : "range field zero";
    // Read back wider: 1.7977E+308 is beyond the largest double.
    const long double parsed = std::strtold(num.c_str(), nullptr);
    const long double a = std::fabs(v);
    if (std::fabs(parsed - a) > 6e-5L * a) return "range field value";
    return "";
}

}  // namespace

void fail(const char* what, const std::string& detail) {
    const int fd = report_fd;
    const std::string msg = "fuzz check failed: " + std::string(what) +
                            (detail.empty() ? "" : ": " + detail) + "\n";
    if (::write(fd, msg.data(), msg.size()) < 0) {
        // nothing more to do: the abort below still marks the input
    }
    std::abort();
}

std::uint8_t input::byte() {
    if (n_ == 0) return 0;
    --n_;
    return *p_++;
}

std::int32_t input::count(std::int32_t small, std::initializer_list<std::int32_t> special) {
    const std::uint8_t s = byte();
    if (s >= 0xe0 && special.size() > 0)
        return special.begin()[std::size_t(s - 0xe0) % special.size()];
    return std::int32_t(s % std::uint32_t(small + 3)) - 2;
}

double input::real() {
    const std::uint8_t s = byte();
    double v;
    if (s < 64) {
        v = double(int(byte()) - 128);
    } else if (s < 96) {
        v = double(int(byte()) - 128) / 16.0;
    } else if (s < 160) {
        v = special_values[std::size_t(s - 96) % special_count];
    } else if (s < 208) {
        std::uint64_t b = 0;
        for (int i = 0; i < 8; ++i) b = b << 8 | byte();
        v = from_bits(b);
    } else if (s < 232) {
        v = last_;
    } else {
        const int k = int(s) - 232 - 12;  // -12 .. 11 ulps from the previous value
        v = last_;
        for (int i = 0; i < (k < 0 ? -k : k); ++i) v = std::nextafter(v, k < 0 ? -inf : inf);
    }
    last_ = clean(v);
    return last_;
}

void input::table(double* out, std::size_t n) {
    // Long tables are arithmetic: sorting or reading 10^5 values per input
    // would slow the fuzzer a hundredfold for no new paths.
    const std::uint8_t pick = byte();
    const int mode = n > 4096 ? 1 : pick % 5;
    switch (mode) {
        case 0:
            for (std::size_t i = 0; i < n; ++i) out[i] = real();
            break;
        case 1: {
            const double a = real(), step = real();
            for (std::size_t i = 0; i < n; ++i) out[i] = a + step * double(i);
            break;
        }
        case 2:
            for (std::size_t i = 0; i < n; ++i) out[i] = (i == 0 ? 0 : out[i - 1]) + real();
            break;
        default: {
            for (std::size_t i = 0; i < n; ++i) out[i] = real();
            // NaNs last: a strict weak order even with them.
            const auto less = [](double a, double b) {
                return std::isnan(a) ? false : std::isnan(b) ? true : a < b;
            };
            std::sort(out, out + n, less);
            if (mode == 4) std::reverse(out, out + n);
        }
    }
    for (std::size_t i = 0; i < n; ++i) out[i] = clean(out[i]);
}

std::size_t extent(std::int64_t count, std::size_t least) {
    if (count > alloc_cap) return 0;
    if (count <= 0) return least;
    return std::max(std::size_t(count), least);
}

template <class T>
guarded<T>::guarded(std::size_t n)
    : raw_(static_cast<unsigned char*>(std::malloc(2 * zone + n * sizeof(T)))), n_(n) {
    if (!raw_) fail("out of memory");
    std::memset(raw_, 0xa5, zone);
    std::memset(raw_ + zone, 0, n * sizeof(T));
    std::memset(raw_ + zone + n * sizeof(T), 0xa5, zone);
    FUZZ_POISON(raw_, zone);
    FUZZ_POISON(raw_ + zone + n * sizeof(T), zone);
}

template <class T>
guarded<T>::~guarded() {
    FUZZ_UNPOISON(raw_, 2 * zone + n_ * sizeof(T));
    std::free(raw_);
}

template <class T>
void guarded<T>::check(const char* name) const {
    unsigned char* zones[2] = {raw_, raw_ + zone + n_ * sizeof(T)};
    for (unsigned char* z : zones) {
        FUZZ_UNPOISON(z, zone);
        for (std::size_t i = 0; i < zone; ++i)
            if (z[i] != 0xa5) fail("write outside an array", name);
        FUZZ_POISON(z, zone);
    }
}

template class guarded<double>;
template class guarded<int>;

double untouched() { return from_bits(untouched_bits); }
bool is_untouched(double v) { return bits(v) == untouched_bits; }
std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

void begin_call() {
    const streams& s = io();
    dup2(s.into, 1);
    dup2(s.into, 2);
}

outcome end_call(bool refused, int code) {
    const streams& s = io();
    dup2(s.out, 1);
    dup2(s.err, 2);
    outcome o;
    o.refused = refused;
    o.code = code;
    for (;;) {
        char buf[4096];
        const ssize_t n = ::read(s.from, buf, sizeof buf);
        if (n > 0) {
            o.out.append(buf, std::size_t(n));
        } else if (n < 0 && errno == EINTR) {
            continue;  // the fuzzer's timer interrupts system calls
        } else {
            break;  // EAGAIN: the pipe is empty
        }
    }
    return o;
}

record& record::text(std::string_view s) {
    items_.push_back({'t', std::string(s), 0, 0});
    return *this;
}
record& record::integer(std::int32_t v) {
    items_.push_back({'i', {}, v, 0});
    return *this;
}
record& record::real(double v) {
    items_.push_back({'r', {}, 0, v});
    return *this;
}
record& record::reals(const double* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) real(v[i]);
    return *this;
}

std::string record::mismatch(std::string_view line) const {
    std::size_t pos = 0;
    bool any = false, last_text = false;
    for (std::size_t k = 0; k < items_.size(); ++k) {
        const item& it = items_[k];
        const std::string at = " at item " + std::to_string(k);
        if (!any || !(it.kind == 't' && last_text)) {
            if (pos >= line.size() || line[pos] != ' ') return "separator" + at;
            ++pos;
        }
        any = true;
        last_text = it.kind == 't';
        if (it.kind == 't') {
            if (line.substr(pos, it.s.size()) != it.s) return "text" + at;
            pos += it.s.size();
        } else if (it.kind == 'i') {
            if (line.substr(pos, 11) != int_text(it.i)) return "integer" + at;
            pos += 11;
        } else {
            const std::string why = real_field_mismatch(line.substr(pos, 25), it.r);
            if (!why.empty()) return why + at;
            pos += 25;
        }
    }
    return pos == line.size() ? "" : "trailing bytes";
}

std::vector<std::string_view> records_of(const outcome& o) {
    std::string_view s = o.out;
    if (!o.refused) {
        require(s.empty(), "output without a refusal", std::string(s));
        return {};
    }
    const std::string stop = "STOP " + std::to_string(o.code) + "\n";
    require(s.size() >= stop.size() && s.substr(s.size() - stop.size()) == stop,
            "stop line missing or not last", std::string(s));
    s.remove_suffix(stop.size());
    for (char c : s)
        require(c == '\n' || (c >= 0x20 && c < 0x7f), "unprintable byte", std::string(o.out));
    require(s.empty() || s.back() == '\n', "record without its line end", std::string(o.out));
    std::vector<std::string_view> lines;
    while (!s.empty()) {
        const std::size_t e = s.find('\n');
        lines.push_back(s.substr(0, e));
        s.remove_prefix(e + 1);
    }
    return lines;
}

void expect_records(const outcome& o, std::initializer_list<record> expected) {
    const auto lines = records_of(o);
    require(lines.size() == expected.size(), "record count", o.out);
    std::size_t k = 0;
    for (const record& r : expected) {
        const std::string why = r.mismatch(lines[k++]);
        require(why.empty(), "record layout", why + " in: " + o.out);
    }
}

std::string range_mismatch(std::string_view line, double a, double b, double c) {
    if (line.size() != 15 + 3 * 12) return "range record length";
    if (line.substr(0, 15) != "x0 out of range") return "range record text";
    const double v[3] = {a, b, c};
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string why = range_field_mismatch(line.substr(15 + 12 * k, 12), v[k]);
        if (!why.empty()) return why + " at value " + std::to_string(k);
    }
    return "";
}

step first_zero_den(const double* xa, std::int32_t n, double x) {
    for (std::int32_t m = 1; m < n; ++m)
        for (std::int32_t i = 1; i <= n - m; ++i)
            if ((xa[i - 1] - x) - (xa[i + m - 1] - x) == 0) return {i, m};
    return {};
}

void fuzz_interpolation(input& in, interpolate_fn entry, bool limits) {
    const std::int32_t nxy = limits ? in.count(24, {INT_MIN, -1, 0, 1, 2, 10, 11, 100000,
                                                    100001, INT_MAX})
                                    : in.count(24, {INT_MIN, -1, 0, 1, 2, 10, 11, 4096});
    const std::int32_t nx0y0 = limits ? in.count(24, {INT_MIN, -1, 0, 1, 750001, INT_MAX})
                                      : in.count(24, {INT_MIN, -1, 0, 1, 512});
    const std::int32_t order = in.count(12, {INT_MIN, -1, 9, 10, INT_MAX - 1, INT_MAX});

    guarded<double> x(extent(nxy)), y(extent(nxy)), x0(extent(nx0y0)), y0(extent(nx0y0));
    in.table(x.data(), x.size());
    in.table(y.data(), y.size());
    in.table(x0.data(), x0.size());
    for (std::size_t i = 0; i < y0.size(); ++i) y0[i] = untouched();
    guarded<int> c_nxy(1), c_nx0y0(1), c_order(1);
    c_nxy[0] = nxy;
    c_nx0y0[0] = nx0y0;
    c_order[0] = order;
    const std::string x_in = x.bytes(), y_in = y.bytes(), x0_in = x0.bytes();

    const outcome o = call([&] {
        entry(x.data(), y.data(), x0.data(), y0.data(), c_nxy.data(), c_nx0y0.data(),
              c_order.data());
    });

    x.check("x");
    y.check("y");
    x0.check("x0");
    y0.check("y0");
    c_nxy.check("nxy");
    c_nx0y0.check("nx0y0");
    c_order.check("order");
    require(x.bytes() == x_in && y.bytes() == y_in && x0.bytes() == x0_in, "input array written");
    require(c_nxy[0] == nxy && c_nx0y0[0] == nx0y0 && c_order[0] == order, "count written");

    const auto all_untouched = [&](std::size_t from) {
        for (std::size_t i = from; i < y0.size(); ++i)
            if (!is_untouched(y0[i])) return false;
        return true;
    };
    const auto refused_with = [&](int code) {
        require(o.refused && o.code == code, "stop code",
                "expected " + std::to_string(code) + ", got " +
                    (o.refused ? std::to_string(o.code) : "none"));
        require(all_untouched(0), "y0 written before the arguments were checked");
    };

    const std::int64_t wide_m = std::int64_t(order) + 1 <= 0 ? 1 : std::int64_t(order) + 1;
    if (limits && (nxy > 100000 || nx0y0 > 750000)) {
        refused_with(91);
        expect_records(o, {record()
                               .text("nxy too big ")
                               .integer(nxy)
                               .text(">")
                               .integer(100000)
                               .text(" or nx0y0 too big ")
                               .integer(nx0y0)
                               .text(">")
                               .integer(750000)});
        return;
    }
    if (nx0y0 <= 0) {
        refused_with(94);
        expect_records(o, {record().integer(nx0y0).text("negative subscript in nevtab: error")});
        return;
    }
    if (nxy <= 1) {
        refused_with(92);
        expect_records(o, {record().integer(nxy).text("dimension < 2 in nevtab: error")});
        return;
    }
    if (wide_m > nxy || wide_m > 10) {
        refused_with(93);
        expect_records(o, {record().integer(order).integer(nxy).text(
                               "order too big in nevtab: error")});
        return;
    }

    const std::int32_t m = std::int32_t(wide_m);
    const double x1 = x[0], xn = x[std::size_t(nxy) - 1];
    const bool nan_end = std::isnan(x1) || std::isnan(xn);
    const double hi = nan_end ? xn : xn > x1 ? xn : x1;
    const double lo = nan_end ? xn : x1 > xn ? xn : x1;
    std::size_t first_out = 0;
    while (first_out < std::size_t(nx0y0) && !(x0[first_out] > hi || x0[first_out] < lo))
        ++first_out;
    std::size_t written = 0;
    while (written < y0.size() && !is_untouched(y0[written])) ++written;
    require(all_untouched(written), "y0 written out of order");

    if (!o.refused) {
        require(first_out == std::size_t(nx0y0), "point out of range accepted");
        require(written == std::size_t(nx0y0), "result missing");
        require(o.out.empty(), "output on success", o.out);
        guarded<double> again(y0.size());
        entry(x.data(), y.data(), x0.data(), again.data(), c_nxy.data(), c_nx0y0.data(),
              c_order.data());
        again.check("y0 of the repeated call");
        require(again.bytes() == y0.bytes(), "results differ between two equal calls");
        return;
    }
    if (o.code == 991) {
        require(first_out < std::size_t(nx0y0), "991 with every point in range");
        require(written == first_out, "991 at another point than the first out of range");
        const auto lines = records_of(o);
        require(lines.size() == 2, "991 record count", o.out);
        const std::string why = range_mismatch(lines[0], x0[first_out], hi, lo);
        require(why.empty(), "range record", why + " in: " + o.out);
        const std::string why2 =
            record().integer(nxy).integer(nx0y0).text("=dimensions").mismatch(lines[1]);
        require(why2.empty(), "dimensions record", why2 + " in: " + o.out);
        return;
    }
    if (o.code == 99) {
        require(written < first_out, "99 after a point out of range");
        require(m >= 2, "99 with a one-point window");
        const auto lines = records_of(o);
        require(lines.size() == 2, "99 record count", o.out);
        require(record().text("failure in polint / dup points").mismatch(lines[0]).empty(),
                "99 first record", o.out);
        // The window is some m consecutive points on which polint fails.
        const double xi = x0[written];
        for (std::int32_t k = 0; k + m <= nxy; ++k) {
            const step st = first_zero_den(x.data() + k, m, xi);
            if (st.i == 0) continue;
            const std::string why = record()
                                        .text("i, n, m")
                                        .integer(st.i)
                                        .integer(m)
                                        .integer(st.m)
                                        .text(" xa=")
                                        .reals(x.data() + k, std::size_t(m))
                                        .text(" ya=")
                                        .reals(y.data() + k, std::size_t(m))
                                        .mismatch(lines[1]);
            if (why.empty()) return;
        }
        fail("99 records match no failing window", o.out);
    }
    fail("unexpected stop code", std::to_string(o.code));
}

}  // namespace fuzz
