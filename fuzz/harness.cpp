/*
 * Drives the interpolation with calls decoded from fuzzer bytes and aborts on a difference from
 * the oracle. fuzz_interpolation reads counts, tables and options through input, puts the arrays
 * between guard zones, and fills the result arrays with a bit pattern that input keeps out of the
 * tables, so that stores show. It runs the entry under each target's rules and then the kernel
 * paths; values must match bit for bit or both be NaN, refusals in full. The entry's refusal is
 * also laid out as records into a string, which is split into lines and matched against layout
 * rules written out here.
 */
#include "fuzz/harness.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "interp/checks.h"
#include "interp/dispatch.h"
#include "interp/hunt.h"
#include "interp/neville.h"
#include "diag/records.h"
#include "tests/oracle/as_refusal.h"
#include "tests/oracle/oracle.h"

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

// input::real picks from here with 64 selector bytes, so entries past the 64th would never be
// chosen. Several values sit on edges: 1e17 and the double below it fall on either side of the
// switch to exponent form, and 1e-20 and 2e-20 become equal once 1.0 is subtracted from both.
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

// The longest value, -2147483648, is just 11 characters, so the width always holds and s has room
// for the terminator.
std::string int_text(std::int32_t v) {
    char s[16];
    std::snprintf(s, sizeof s, "%11" PRId32, v);
    return s;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// One neighbour on each side is allowed. Above the largest double that neighbour is infinity, so a
// field that parses as infinity still passes for it.
bool within_ulp(double parsed, double v) {
    return parsed >= std::nextafter(v, -inf) && parsed <= std::nextafter(v, inf);
}

// Returns an empty string when f is a right field for v, else what is wrong. The shape is checked
// column by column first and the number is read back last, so a wrong layout cannot pass merely
// because strtod accepts it.
std::string real_field_mismatch(std::string_view f, double v) {
    if (f.size() != 25) return "real field width";
    if (std::isnan(v)) return f == std::string(22, ' ') + "NaN" ? "" : "NaN field";
    if (std::isinf(v))
        return f == std::string(16, ' ') + (v < 0 ? "-Infinity" : "+Infinity") ? ""
                                                                             : "infinity field";
    const bool neg = std::signbit(v);
    const double a = std::fabs(v);
    std::string num;
    // Exponent form fills all 25 columns: sign or blank, one digit, the point, 17 digits, E, a
    // sign and three exponent digits. Zero is excluded by the first test, as it would otherwise
    // count as below 0.1.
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
        // 12.5 has two digits before the point and so needs 15 or 16 after it, while 0.5 needs 17
        // after the point, its leading 0 not counted. Zero has one exact spelling with 16
        // decimals; the sign was taken off before, for negative zero too.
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

// An empty result means a match here too. Ten characters hold the number without its sign, as in
// 1.0000E+20; a three-digit exponent drops the E to keep that width, as in 1.7977+308. At least
// one blank must come before them.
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
    // Four decimals on a leading digit of at least 1 leave a rounding error of at most 5e-5 of the
    // value, so 6e-5 leaves a little room.
    if (std::fabs(parsed - a) > 6e-5L * a) return "range field value";
    return "";
}

}  // namespace

void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz check failed: %s%s%s\n", what, detail.empty() ? "" : ": ",
                 detail.c_str());
    std::fflush(stderr);
    std::abort();
}

// Input past its end reads as zeros, so any byte string, even an empty one, decodes to a full
// call.
std::uint8_t input::byte() {
    if (n_ == 0) return 0;
    --n_;
    return *p_++;
}

// Selectors 0xe0 to 0xff pick a listed special value, wrapping round the list; the others give -2
// to small. With small 24 the divisor is 27, so byte 0 gives -2, byte 26 gives 24 and byte 27
// gives -2 again. small has to be above -3 to keep the divisor positive.
std::int32_t input::count(std::int32_t small, std::initializer_list<std::int32_t> special) {
    const std::uint8_t s = byte();
    if (s >= 0xe0 && special.size() > 0)
        return special.begin()[std::size_t(s - 0xe0) % special.size()];
    return std::int32_t(s % std::uint32_t(small + 3)) - 2;
}

// The first byte picks the kind of value: small integers, sixteenths, the special values, raw bit
// patterns, the previous value again, or one a few ulps from it. The last two give tables equal or
// nearly equal neighbours, which random bits would hardly ever do.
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
    // Mode 0 keeps the values in input order, 1 is arithmetic, 2 sums steps, 3 is sorted upwards
    // and 4 downwards. The byte is drawn even when a long table ignores it, and such a table then
    // takes just two values from the input.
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
    // Sums and products can yield bit patterns real() never returned, so the whole table is
    // cleaned again.
    for (std::size_t i = 0; i < n; ++i) out[i] = clean(out[i]);
}

// Elements to allocate for a count that may be senseless: one above alloc_cap gets none, a zero or
// negative one gets least, and others get at least least. The sign is tested before the cast,
// which would turn -2 into a huge size.
std::size_t extent(std::int64_t count, std::size_t least) {
    if (count > alloc_cap) return 0;
    if (count <= 0) return least;
    return std::max(std::size_t(count), least);
}

// One block holds a guard zone, n zeroed elements and a second guard zone. The fill byte lets
// check() find stray writes in any build; the poison makes AddressSanitizer stop at the stray read
// or write itself. zone has to be a multiple of T's alignment, as the elements start right after
// it.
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

// Reading a poisoned zone would itself be reported, so each is unpoisoned for the scan and
// poisoned again afterwards, which keeps the array guarded for the next call.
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

// With the members defined in this unit, an element type used from another one links only if it is
// instantiated here.
template class guarded<double>;
template class guarded<int>;

double untouched() { return from_bits(untouched_bits); }
// Bits are compared because == would call 0.0 and -0.0 equal and a NaN unequal to itself.
bool is_untouched(double v) { return bits(v) == untouched_bits; }
std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

bool same_or_both_nan(double a, double b) {
    return bits(a) == bits(b) || (std::isnan(a) && std::isnan(b));
}

namespace {

// Every double goes in as its 16 hex digits, so the sign of a zero or a NaN's payload shows in the
// text that require_same compares.
std::string describe(const nevtabd::refusal& r) {
    char s[256];
    std::snprintf(s, sizeof s,
                  "code %d point %" PRId32 " window %" PRId32 " step (%" PRId32 ", %" PRId32
                  ") x0 %016" PRIx64 " bounds %016" PRIx64 " %016" PRIx64,
                  int(r.code), r.point, r.window, r.step.i, r.step.m, bits(r.x0),
                  bits(r.bounds.max), bits(r.bounds.min));
    return s;
}

}  // namespace

void require_same(const nevtabd::refusal& got, const nevtabd::refusal& want, const char* what) {
    const std::string g = describe(got), w = describe(want);
    require(g == w, what, "got " + g + ", expected " + w);
}

// Splits at t's own line end and fails on anything left without one. The printable test also
// catches a wrong line end: a Linux record closed by CR LF leaves the CR, which is below 0x20, at
// the end of its line.
std::vector<std::string> lines_of(const string_sink& s, nevtabd::target t) {
    const std::string_view eol = nevtabd::line_end(t);
    std::string_view rest = s.bytes;
    std::vector<std::string> lines;
    while (!rest.empty()) {
        const std::size_t e = rest.find(eol);
        require(e != std::string_view::npos, "record without its line end", s.bytes);
        const std::string_view line = rest.substr(0, e);
        for (char c : line) require(c >= 0x20 && c < 0x7f, "unprintable byte", s.bytes);
        lines.emplace_back(line);
        rest.remove_prefix(e + eol.size());
    }
    require(s.ends == lines.size(), "a record not passed on as it ended", s.bytes);
    return lines;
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

// Walks the line with pos, item by item, and returns the first difference or an empty string. A
// blank precedes each item except text straight after text, so an integer and then the text " xa="
// leave two blanks before xa. pos moves only past characters that matched in full, so it never
// exceeds the line's size and substr cannot throw.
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

void expect_records(const std::vector<std::string>& lines, std::initializer_list<record> expected) {
    std::string shown;
    for (const std::string& l : lines) shown += l + "\n";
    require(lines.size() == expected.size(), "record count", shown);
    std::size_t k = 0;
    for (const record& r : expected) {
        const std::string why = r.mismatch(lines[k++]);
        require(why.empty(), "record layout", why + " in: " + shown);
    }
}

// Unlike a list record, the range record has no leading blank and no separators: 15 characters of
// text and three fields of 12 make 51.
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

// The first step (i, m), both counted from 1, with a zero denominator, going down each column m in
// turn; an empty step if there is none. For xa = 1, 2, 1 and x = 0, column 1 gives -1 and 1 and
// column 2 gives 1 - 1, so the answer is (1, 2). Subtracting x belongs to the test because
// rounding can make distinct abscissas meet: 1e-20 and 2e-20 both become -1 for x = 1.
step first_zero_den(const double* xa, std::int32_t n, double x) {
    for (std::int32_t m = 1; m < n; ++m)
        for (std::int32_t i = 1; i <= n - m; ++i)
            if ((xa[i - 1] - x) - (xa[i + m - 1] - x) == 0) return {i, m};
    return {};
}

namespace {

// Holds references, so it must not outlive the arrays. m is the number of points in a window, and
// the counts must have been accepted before expect_batch gets the call, as it reads x[nxy - 1].
struct call {
    const guarded<double>&x, &y, &x0;
    std::int32_t nxy, nx0y0, m;
};

// The oracle's batch on the same call under target t's bounds, with or
// without knots' own windows (no estimates are asked here). Requires y0 and
// the refusal r to be what it gives: each value before the refused point
// stored (NaNs of any sign and payload), nothing from it on; and the
// oracle's failing step to be the one known in advance from the abscissas.
void expect_batch(const call& c, bool knots, nevtabd::target t, const guarded<double>& y0,
                  const nevtabd::refusal& r, const std::string& what) {
    guarded<double> want(y0.size());
    for (std::size_t i = 0; i < want.size(); ++i) want[i] = untouched();
    oracle::batch b{c.x.data(),  c.y.data(),
                    c.x0.data(), want.data(),
                    c.nxy,       c.nx0y0,
                    c.m,         oracle::range_of(t, c.x[0], c.x[std::size_t(c.nxy) - 1])};
    b.knots = knots;
    const oracle::outcome o = oracle::interpolate(b);
    want.check("y0 of the oracle");
    if (o.code == oracle::duplicate_points) {
        const std::size_t k = std::size_t(o.window) - 1;
        // window and point count from 1, so both lose 1 to index the arrays; the window spans c.m
        // abscissas.
        const step st = first_zero_den(c.x.data() + k, c.m, c.x0[std::size_t(o.point) - 1]);
        require(st.i == o.at.i && st.m == o.at.m, "the oracle's failing step",
                std::to_string(o.at.i) + ", " + std::to_string(o.at.m));
    }
    require_same(r, oracle::as_refusal(o), ("refusal of " + what).c_str());
    for (std::int32_t i = 0; i < c.nx0y0; ++i) {
        const double got = y0[std::size_t(i)], v = want[std::size_t(i)];
        const std::string at = what + " at point " + std::to_string(i + 1);
        // The oracle's own stores decide how far results may reach: where it wrote nothing, the
        // tested call may not have written either.
        if (is_untouched(v))
            require(is_untouched(got), "y0 written at or after the refused point", at);
        else
            require(!is_untouched(got) && same_or_both_nan(got, v),
                    "value differs from the oracle's", at);
    }
}

// The ends set the direction, and every neighbouring pair must then agree strictly: 1, 3, 3 rises
// but fails at its second pair. From two values up, equal ends count as descending and fail, and
// so does a table with a NaN, whose comparisons are false.
bool strictly_monotonic(const guarded<double>& x, std::int32_t n) {
    const bool ascnd = x[std::size_t(n) - 1] > x[0];
    for (std::size_t i = 1; i < std::size_t(n); ++i)
        if (!(ascnd ? x[i - 1] < x[i] : x[i - 1] > x[i])) return false;
    return true;
}

// The records of refusal r of call (nxy, nx0y0, order), on target t.
void expect_nevtab_records(const nevtabd::refusal& r, const guarded<double>& x,
                           const guarded<double>& y, std::int32_t nxy, std::int32_t nx0y0,
                           std::int32_t order, nevtabd::target t) {
    string_sink out;
    nevtabd::nevtab_records(out, t, r, x.data(), y.data(), nxy, nx0y0, order);
    const std::vector<std::string> lines = lines_of(out, t);
    switch (r.code) {
        case nevtabd::accepted:
            require(lines.empty(), "records without a refusal", out.bytes);
            return;
        case nevtabd::too_big: {
            record first, second;
            // The limits are written out as numbers, so these records check nxymax and nx0y0max
            // instead of following them. With the combined message the second half goes on in
            // first, and second stays empty and is not compared.
            first.text("nxy too big ").integer(nxy).text(">").integer(100000);
            (nevtabd::size_message_combined(t) ? first : second)
                .text(" or nx0y0 too big ")
                .integer(nx0y0)
                .text(">")
                .integer(750000);
            if (nevtabd::size_message_combined(t))
                expect_records(lines, {first});
            else
                expect_records(lines, {first, second});
            return;
        }
        case nevtabd::negative_count:
            expect_records(lines, {record().integer(nx0y0).text("negative subscript in nevtab: error")});
            return;
        case nevtabd::short_table:
            expect_records(lines, {record().integer(nxy).text("dimension < 2 in nevtab: error")});
            return;
        case nevtabd::window_too_big:
            expect_records(lines, {record().integer(order).integer(nxy).text(
                                      "order too big in nevtab: error")});
            return;
        case nevtabd::out_of_range: {
            require(lines.size() == 2, "991 record count", out.bytes);
            const std::string why = range_mismatch(lines[0], r.x0, r.bounds.max, r.bounds.min);
            require(why.empty(), "range record", why + " in: " + out.bytes);
            expect_records({lines[1]}, {record().integer(nxy).integer(nx0y0).text("=dimensions")});
            return;
        }
        case nevtabd::duplicate_points: {
            // A duplicate takes two points in the window, so order is at least 1 here. With order
            // 2 and window 3, m is 3 and k is 2, and the record must show elements 2 to 4 of both
            // tables.
            const std::size_t m = std::size_t(order) + 1, k = std::size_t(r.window) - 1;
            expect_records(lines, {record().text("failure in polint / dup points"),
                                   record()
                                       .text("i, n, m")
                                       .integer(r.step.i)
                                       .integer(std::int32_t(m))
                                       .integer(r.step.m)
                                       .text(" xa=")
                                       .reals(x.data() + k, m)
                                       .text(" ya=")
                                       .reals(y.data() + k, m)});
            return;
        }
        default:
            fail("unexpected stop code", std::to_string(int(r.code)));
    }
}

}  // namespace

// Checks one decoded call from its counts to the kernels. limits puts nevtabd_'s size limits in
// front and draws counts around them. The order of the reads from in is the input format, so
// moving one changes what stored inputs mean.
void fuzz_interpolation(input& in, bool limits) {
    const std::int32_t nxy = limits ? in.count(24, {INT_MIN, -1, 0, 1, 2, 10, 11, 100000,
                                                    100001, INT_MAX})
                                    : in.count(24, {INT_MIN, -1, 0, 1, 2, 10, 11, 4096});
    const std::int32_t nx0y0 = limits ? in.count(24, {INT_MIN, -1, 0, 1, 750001, INT_MAX})
                                      : in.count(24, {INT_MIN, -1, 0, 1, 512});
    const std::int32_t order = in.count(12, {INT_MIN, -1, 9, 10, INT_MAX - 1, INT_MAX});

    // Sized from the raw counts, before they are known to be acceptable: extent() keeps a negative
    // or huge count from reaching the allocator.
    guarded<double> x(extent(nxy)), y(extent(nxy)), x0(extent(nx0y0));
    in.table(x.data(), x.size());
    in.table(y.data(), y.size());
    in.table(x0.data(), x0.size());
    // Which of the kernels' options to try besides nevtab_'s call: bit 0,
    // knots' own windows; bit 1, the table declared strictly monotonic
    // (only where it is).
    const std::uint8_t options = in.byte();
    const std::string x_in = x.bytes(), y_in = y.bytes(), x0_in = x0.bytes();

    // nevtabd_'s limits first, then nevtab_'s counts, under the oracle's rules.
    const bool beyond = limits && (nxy > 100000 || nx0y0 > 750000);
    const nevtabd::refusal limited = limits ? nevtabd::size_limits(nxy, nx0y0) : nevtabd::refusal{};
    nevtabd::refusal want;
    want.code = beyond ? nevtabd::too_big : nevtabd::accepted;
    require_same(limited, want, "size limits");
    std::int32_t m = 0, oracle_m = 0;
    if (!beyond) {
        // The oracle decides the expected code. The window size is compared only for accepted
        // counts, since a refused call goes no further with it.
        want.code = nevtabd::stop_code(oracle::check_counts(nxy, nx0y0, order, &oracle_m));
        require(nevtabd::check_counts(nxy, nx0y0, order, &m) == want.code, "check_counts' code");
        if (!want.code) require(m == oracle_m, "check_counts' window size");
    }
    const call c{x, y, x0, nxy, nx0y0, m};

    // The entry under each target's rules for NaN table ends: the range
    // check's bounds differ between them.
    for (nevtabd::target rule : every_target) {
        // A fresh array for each rule, or stores of the previous run would pass for this one's.
        guarded<double> y0(extent(nx0y0));
        for (std::size_t i = 0; i < y0.size(); ++i) y0[i] = untouched();
        const nevtabd::refusal r = beyond
                                       ? limited
                                       : nevtabd::interpolate(x.data(), y.data(), x0.data(),
                                                              y0.data(), nxy, nx0y0, order, rule);
        x.check("x");
        y.check("y");
        x0.check("x0");
        y0.check("y0");
        require(x.bytes() == x_in && y.bytes() == y_in && x0.bytes() == x0_in,
                "input array written");
        // A refusal over the counts must leave the whole of y0 alone. Only accepted counts let the
        // oracle's batch run, since it reads both ends of x.
        if (want.code) {
            require_same(r, want, "refusal before the batch");
            for (std::size_t i = 0; i < y0.size(); ++i)
                require(is_untouched(y0[i]), "y0 written before the arguments were checked");
        } else {
            expect_batch(c, false, rule, y0, r, "nevtab_");
        }
        // Once the refusal is known right: its records read what it names,
        // laid out for each target.
        for (nevtabd::target t : every_target) expect_nevtab_records(r, x, y, nxy, nx0y0, order, t);
    }
    if (want.code) return;

    // Every kernel path under each target's bounds; targets whose bounds are
    // the same bits as one already run would repeat it.
    const bool strict = (options & 2) && strictly_monotonic(x, nxy);
    std::vector<nevtabd::range_bounds> seen;
    for (nevtabd::target rule : every_target) {
        const nevtabd::range_bounds b = nevtabd::table_bounds(rule, x[0], x[std::size_t(nxy) - 1]);
        const oracle::bounds ob = oracle::range_of(rule, x[0], x[std::size_t(nxy) - 1]);
        require(bits(b.max) == bits(ob.max) && bits(b.min) == bits(ob.min),
                "table_bounds differs from the oracle's");
        // Compared as bits, because a NaN bound is never == itself and its runs would be repeated.
        const auto same_bounds = [&b](const nevtabd::range_bounds& s) {
            return bits(s.max) == bits(b.max) && bits(s.min) == bits(b.min);
        };
        if (std::any_of(seen.begin(), seen.end(), same_bounds)) continue;
        seen.push_back(b);
        for (bool knots : {false, true}) {
            if (knots && !(options & 1)) break;
            for (nevtabd::kernel_path p :
                 {nevtabd::kernel_path::plain, nevtabd::kernel_path::portable,
                  nevtabd::kernel_path::avx2}) {
                guarded<double> out(extent(nx0y0));
                for (std::size_t i = 0; i < out.size(); ++i) out[i] = untouched();
                // This call goes to interpolate_batch directly, so the window size and the bounds
                // are handed in rather than worked out from order and the target.
                nevtabd::batch bt{x.data(), y.data(), x0.data(), out.data(), nxy, nx0y0, m, b};
                bt.knots = knots;
                bt.strictly_monotonic = strict;
                const nevtabd::refusal rp = nevtabd::interpolate_batch(bt, p);
                out.check("y0 of a kernel path");
                expect_batch(c, knots, rule, out, rp,
                             std::string("path ") + std::to_string(int(p)) +
                                 (knots ? " knots" : "") + " target " + std::to_string(int(rule)));
            }
        }
    }
}

}  // namespace fuzz
