// What the fuzz targets share: a reader that turns the fuzzer's bytes into
// counts and reals, arrays fenced by guard zones, refusals compared field by
// field, and checks of the records the library lays out for a refusal.
#ifndef NEVTABD_FUZZ_HARNESS_H
#define NEVTABD_FUZZ_HARNESS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "diag/diag.h"
#include "export/platform.h"
#include "interp/refusal.h"

namespace fuzz {

// Reports a broken expectation on standard error and aborts, which the
// fuzzer records as a crash with its input.
[[noreturn]] void fail(const char* what, const std::string& detail = {});
inline void require(bool ok, const char* what, const std::string& detail = {}) {
    if (!ok) fail(what, detail);
}

class input {
public:
    input(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}
    // 0 once the input is used up, so that bytes read after an older
    // input's last keep that input's meaning.
    std::uint8_t byte();
    // Mostly -2 .. small, sometimes one of the boundary values.
    std::int32_t count(std::int32_t small, std::initializer_list<std::int32_t> special);
    // Any binary64: small integers and fractions, boundary values, raw bit
    // patterns, repeats of the previous value and its ulp neighbours.
    double real();
    // n values: raw, arithmetic, cumulative or sorted (either direction).
    void table(double* out, std::size_t n);

private:
    const std::uint8_t* p_;
    std::size_t n_;
    double last_ = 0;
};

// Counts past this get no storage at all: the routine must refuse them
// without reading, and the guard zone proves it.
inline constexpr std::int64_t alloc_cap = std::int64_t(1) << 17;
std::size_t extent(std::int64_t count, std::size_t least = 0);

// n elements between two guard zones. Under AddressSanitizer the zones are
// poisoned, so any access is reported; elsewhere their canary bytes catch
// writes.
template <class T>
class guarded {
public:
    explicit guarded(std::size_t n);
    guarded(const guarded&) = delete;
    guarded& operator=(const guarded&) = delete;
    ~guarded();
    T* data() { return reinterpret_cast<T*>(raw_ + zone); }
    const T* data() const { return reinterpret_cast<const T*>(raw_ + zone); }
    std::size_t size() const { return n_; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    // Requires both zones intact; names the array in the report.
    void check(const char* name) const;
    // The elements' bytes, to show later that a read-only array is unchanged.
    std::string bytes() const {
        return std::string(reinterpret_cast<const char*>(data()), n_ * sizeof(T));
    }

private:
    static constexpr std::size_t zone = 64;
    unsigned char* raw_;
    std::size_t n_;
};

// Results start as this pattern, a signalling NaN no input carries.
inline constexpr std::uint64_t untouched_bits = 0x7ff4dead0000beefULL;
double untouched();
bool is_untouched(double v);
std::uint64_t bits(double v);
// The same bits, or both NaN: the sign and payload of a NaN result follow
// the order of an operation's operands, which compilers choose.
bool same_or_both_nan(double a, double b);

// Requires two refusals equal in every field (reals bit for bit).
void require_same(const nevtabd::refusal& got, const nevtabd::refusal& want, const char* what);

// A refusal's records as laid out into a string.
class string_sink final : public nevtabd::diag::sink {
public:
    void write(const char* p, std::size_t n) override { bytes.append(p, n); }
    void record_done() override { ++ends; }
    std::string bytes;
    std::size_t ends = 0;
};

inline constexpr nevtabd::target every_target[] = {
    nevtabd::target::gnu_linux, nevtabd::target::windows, nevtabd::target::macos};

// The lines of records laid out for target t, without their line ends;
// requires every record to end in t's line end and be passed on as it ends
// (so that a terminal shows it at once), and printable bytes only.
std::vector<std::string> lines_of(const string_sink& s, nevtabd::target t);

// Items of one list record, matched against the bytes written: texts and
// integers exactly, reals by the shape of their field and the value it reads
// back as.
class record {
public:
    record& text(std::string_view s);
    record& integer(std::int32_t v);
    record& real(double v);
    record& reals(const double* v, std::size_t n);
    // Empty if the line matches, else what is wrong.
    std::string mismatch(std::string_view line) const;

private:
    struct item {
        char kind;
        std::string s;
        std::int32_t i;
        double r;
    };
    std::vector<item> items_;
};

void expect_records(const std::vector<std::string>& lines, std::initializer_list<record> expected);

// A range-record line for the values a, b, c.
std::string range_mismatch(std::string_view line, double a, double b, double c);

// The tableau step that polint refuses on, (i, m) with 1-based i, or (0, 0):
// the first, in the order m = 1.., i = 1.., with (xa(i) - x) - (xa(i+m) - x)
// equal to zero.
struct step {
    std::int32_t i = 0;
    std::int32_t m = 0;
};
step first_zero_den(const double* xa, std::int32_t n, double x);

// One nevtab_ call from the input (with limits, nevtabd_'s), held to the
// oracle (tests/oracle) under each target's rules, its records laid out for
// every target, and the batch on every kernel path under each target's
// bounds.
void fuzz_interpolation(input& in, bool limits);

}  // namespace fuzz

#endif
