/*
 * Turns integers and reals into fixed-width, blank-padded text and sends it to a sink as list or
 * range records. The real fields deal with NaN, infinity and zero themselves, then take digits
 * from expand, shorten them with round_digits and place the point and exponent. A list_record
 * remembers the kind of its last item to decide on the separating blank, while range_record relies
 * on the padding within its fields.
 */
#include "diag/diag.h"

#include <cmath>
#include <cstring>

#include "diag/decimal.h"

namespace nevtabd::diag {
namespace {

// Copies s right-aligned into a blank field of width w.
void right_align(char* field, std::size_t w, const char* s, std::size_t n) {
    // n must not exceed w, since w - n is unsigned and would wrap.
    std::memset(field, ' ', w - n);
    std::memcpy(field + (w - n), s, n);
}

// Writes the exponent's |e| as exactly `digits` digits.
char* put_digits(char* p, int v, int digits) {
    // Filled from the right, so short values get leading zeros: 7 in three digits is 007.
    for (int i = digits - 1; i >= 0; --i) {
        p[i] = char('0' + v % 10);
        v /= 10;
    }
    return p + digits;
}

}  // namespace

bool round_digits(char* d, std::size_t k) {
    if (d[k] < '5') return false;
    // The carry runs left through nines: 1995 with k = 3 becomes 200 and returns false, while 9996
    // becomes 100 and returns true.
    for (std::size_t i = k; i-- > 0;) {
        if (d[i] != '9') {
            ++d[i];
            return false;
        }
        d[i] = '0';
    }
    d[0] = '1';
    return true;
}

void int_field(char (&out)[int_width], std::int32_t v) {
    // The most negative value, -2147483648, takes exactly these 11 characters.
    char s[int_width];
    right_align(out, int_width, s, std::size_t(put_int(s, v) - s));
}

void real_field(char (&out)[real_width], double v) {
    // The fixed form covers only the first 20 columns, so the last five stay blank from here; the
    // exponent form fills all 25.
    std::memset(out, ' ', real_width);
    if (std::isnan(v)) {
        std::memcpy(out + real_width - 3, "NaN", 3);
        return;
    }
    const bool neg = std::signbit(v);
    if (std::isinf(v)) {
        std::memcpy(out + real_width - 9, neg ? "-Infinity" : "+Infinity", 9);
        return;
    }
    const double a = std::fabs(v);
    constexpr std::size_t fixed_width = 20;
    char s[fixed_width];
    std::size_t n = 0;
    if (neg) s[n++] = '-';

    // Zero has to be handled before expand, which requires a positive value. Negative zero keeps
    // its minus sign.
    if (a == 0) {
        std::memcpy(s + n, "0.0000000000000000", 18);
        right_align(out, fixed_width, s, n + 18);
        return;
    }

    decimal dec = expand(a);
    if (a < 0.1 || a >= 1e17) {
        // One digit, the point, 17 more, then E, sign and three exponent digits.
        constexpr std::size_t shown = 18;
        // A carry leaves 1 and zeros, so raising the exponent is enough here.
        if (round_digits(dec.d, shown)) ++dec.exp;
        char* p = out;
        *p++ = neg ? '-' : ' ';
        *p++ = dec.d[0];
        *p++ = '.';
        std::memcpy(p, dec.d + 1, shown - 1);
        p += shown - 1;
        *p++ = 'E';
        *p++ = dec.exp < 0 ? '-' : '+';
        put_digits(p, dec.exp < 0 ? -dec.exp : dec.exp, 3);
        return;
    }

    // Fixed form, 17 significant digits. 0.1 <= a < 1e17, so -1 <= exp <= 16.
    constexpr std::size_t shown = 17;
    // 123.5 has exp 2, so 3 digits go before the point and 14 after; 0.25 has exp -1, so none go
    // before and all 17 after.
    const std::size_t before = dec.exp >= 0 ? std::size_t(dec.exp) + 1 : 0;
    const std::size_t after = before == 0 ? shown : shown - before;
    std::size_t integer_digits = before;
    if (round_digits(dec.d, shown)) {
        // "1000...": one more integer digit, the same digits after the point.
        ++integer_digits;
        // The longer integer part makes the copies below take 18 digits, one more than were
        // rounded, so the stale digit at d[17] must become zero too.
        std::memset(dec.d + 1, '0', expanded_digits - 1);
    }
    if (integer_digits == 0) {
        s[n++] = '0';
    } else {
        std::memcpy(s + n, dec.d, integer_digits);
        n += integer_digits;
    }
    s[n++] = '.';
    // From 1e16 up all 17 digits are integer digits, after is 0 and the number ends in its point.
    std::memcpy(s + n, dec.d + integer_digits, after);
    n += after;
    right_align(out, fixed_width, s, n);
}

void range_field(char (&out)[range_width], double v) {
    std::memset(out, ' ', range_width);
    if (std::isnan(v)) {
        std::memcpy(out + range_width - 3, "NaN", 3);
        return;
    }
    const bool neg = std::signbit(v);
    if (std::isinf(v)) {
        std::memcpy(out + range_width - 9, neg ? "-Infinity" : "+Infinity", 9);
        return;
    }
    // The longest finite result is 11 characters, such as -1.2346E+04, so a leading blank always
    // remains to separate the fields of a range record.
    char s[range_width];
    std::size_t n = 0;
    if (neg) s[n++] = '-';
    const double a = std::fabs(v);
    if (a == 0) {
        std::memcpy(s + n, "0.0000E+00", 10);
        right_align(out, range_width, s, n + 10);
        return;
    }
    constexpr std::size_t shown = 5;
    decimal dec = expand(a);
    if (round_digits(dec.d, shown)) ++dec.exp;
    s[n++] = dec.d[0];
    s[n++] = '.';
    std::memcpy(s + n, dec.d + 1, shown - 1);
    n += shown - 1;
    // Taken after rounding, because a carry can lengthen the exponent: 9.99996e99 becomes
    // 1.0000+100.
    const int e = dec.exp < 0 ? -dec.exp : dec.exp;
    // Up to 99 as E+dd; from 100 the E gives way to the third digit.
    if (e <= 99) s[n++] = 'E';
    s[n++] = dec.exp < 0 ? '-' : '+';
    n = std::size_t(put_digits(s + n, e, e <= 99 ? 2 : 3) - s);
    right_align(out, range_width, s, n);
}

void list_record::separate(bool is_text) {
    // The first item always gets its blank, even when it is text.
    if (!any_ || !(is_text && last_text_)) out_.write(" ", 1);
    any_ = true;
    last_text_ = is_text;
}

void list_record::text(std::string_view s) {
    separate(true);
    out_.write(s.data(), s.size());
}

void list_record::integer(std::int32_t v) {
    separate(false);
    char f[int_width];
    int_field(f, v);
    out_.write(f, sizeof f);
}

void list_record::real(double v) {
    separate(false);
    char f[real_width];
    real_field(f, v);
    out_.write(f, sizeof f);
}

void list_record::end() {
    out_.write(eol_.data(), eol_.size());
    out_.record_done();
    // Back to the starting state, so the same object can lay out another record.
    any_ = false;
    last_text_ = false;
}

void range_record(sink& out, std::string_view line_end, double a, double b, double c) {
    // No blank is written after the text or between the fields; their own padding supplies it.
    out.write("x0 out of range", 15);
    for (double v : {a, b, c}) {
        char f[range_width];
        range_field(f, v);
        out.write(f, sizeof f);
    }
    out.write(line_end.data(), line_end.size());
    out.record_done();
}

}  // namespace nevtabd::diag
