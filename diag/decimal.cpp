#include "diag/decimal.h"

#include <cstring>

namespace nevtabd::diag {
namespace {

// An unsigned integer in 32-bit limbs, least significant first, on the
// stack. Plain schoolbook steps: about 0.6 us a double on average here,
// which only a record on the way to the stop ever pays. The largest one formed is m * 10^p before a right shift, with
// m * 2^e the double: about 10^25 * 2^-e, so below 2^(84 + 1074), 37 limbs;
// m * 2^e itself is below 2^1024, 32 limbs.
class big {
public:
    explicit big(std::uint64_t v) {
        limb_[0] = std::uint32_t(v);
        limb_[1] = std::uint32_t(v >> 32);
        n_ = 2;
        trim();
    }

    bool zero() const { return n_ == 0; }

    void mul(std::uint32_t f) {
        std::uint64_t carry = 0;
        for (int i = 0; i < n_; ++i) {
            const std::uint64_t t = std::uint64_t(limb_[i]) * f + carry;
            limb_[i] = std::uint32_t(t);
            carry = t >> 32;
        }
        if (carry != 0) limb_[n_++] = std::uint32_t(carry);
    }

    void mul_pow10(int p) {
        static constexpr std::uint32_t pow10[9] = {1,      10,      100,      1000,     10000,
                                                   100000, 1000000, 10000000, 100000000};
        for (; p >= 9; p -= 9) mul(1000000000u);
        mul(pow10[p]);
    }

    // Divides by d in place; returns the remainder. A constant d lets the
    // compiler divide by multiplication.
    template <std::uint32_t d>
    std::uint32_t div() {
        std::uint64_t r = 0;
        for (int i = n_; i-- > 0;) {
            const std::uint64_t cur = (r << 32) | limb_[i];
            limb_[i] = std::uint32_t(cur / d);
            r = cur % d;
        }
        trim();
        return std::uint32_t(r);
    }

    // Divides by 10^p, truncating; true when what is dropped is not zero.
    bool div_pow10(int p) {
        bool lost = false;
        for (; p >= 9; p -= 9) lost |= div<1000000000u>() != 0;
        for (; p > 0; --p) lost |= div<10>() != 0;
        return lost;
    }

    // Multiplies by 2^s.
    void shl(int s) {
        const int w = s / 32;
        const int b = s % 32;
        const int n = n_ + w + 1;
        for (int i = n - 1; i >= w; --i) {
            std::uint32_t v = at(i - w) << b;
            if (b != 0) v |= at(i - w - 1) >> (32 - b);
            limb_[i] = v;
        }
        for (int i = 0; i < w; ++i) limb_[i] = 0;
        n_ = n;
        trim();
    }

    // Divides by 2^s, truncating; true when what is dropped is not zero.
    bool shr(int s) {
        const int w = s / 32;
        const int b = s % 32;
        bool lost = false;
        for (int i = 0; i < w && i < n_; ++i) lost |= limb_[i] != 0;
        if (b != 0) lost |= (at(w) & ((std::uint32_t(1) << b) - 1)) != 0;
        const int n = n_ > w ? n_ - w : 0;
        for (int i = 0; i < n; ++i) {
            std::uint32_t v = at(i + w) >> b;
            if (b != 0) v |= at(i + w + 1) << (32 - b);
            limb_[i] = v;
        }
        n_ = n;
        trim();
        return lost;
    }

private:
    std::uint32_t at(int i) const { return i >= 0 && i < n_ ? limb_[i] : 0; }
    void trim() {
        while (n_ > 0 && limb_[n_ - 1] == 0) --n_;
    }

    std::uint32_t limb_[40];
    int n_;  // limbs in use; limb_[n_ - 1] != 0
};

// floor(n / d) for d > 0.
int floor_div(int n, int d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

}  // namespace

decimal expand(double a) {
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int biased = int(bits >> 52);  // the sign bit is clear
    std::uint64_t m = bits & ((std::uint64_t(1) << 52) - 1);
    int e = -1074;
    if (biased != 0) {
        m |= std::uint64_t(1) << 52;
        e = biased - 1075;
    }
    // a = m * 2^e exactly, m >= 1. With 2^b <= a < 2^(b+1), k = floor(b *
    // log10 2) (the constant is exact to the floor for |b| <= 1650) is
    // floor(log10 a) or one less, so W = floor(a * 10^(23 - k)) has 24 or 25
    // digits: all the digits the rounding to 23 needs, and one more.
    int width = 0;
    for (std::uint64_t t = m; t != 0; t >>= 1) ++width;
    const int k = floor_div((e + width - 1) * 78913, 1 << 18);
    const int p = 23 - k;

    // Exact at every step: multiply before dividing. p < 0 only for
    // a >= 10^24, which is an integer (e > 0).
    big w(m);
    if (e > 0) w.shl(e);
    if (p > 0) w.mul_pow10(p);
    bool lost = e < 0 && w.shr(-e);
    if (p < 0) lost |= w.div_pow10(-p);

    char rev[25];  // W's digits, least significant first
    int len = 0;
    while (!w.zero() && len < 25) rev[len++] = char('0' + w.div<10>());
    // 24 digits to round from; a 25th is below the tie digit.
    char g[24];
    for (int i = 0; i < 24; ++i) g[i] = rev[len - 1 - i];
    if (len == 25) lost |= rev[0] != '0';

    decimal out;
    out.exp = k + (len - 24);
    const char tie = g[23];
    const bool up = tie > '5' || (tie == '5' && (lost || (g[22] - '0') % 2 == 1));
    if (up) {
        int i = 22;
        while (i >= 0 && g[i] == '9') g[i--] = '0';
        if (i >= 0) {
            ++g[i];
        } else {  // 99...9 rounds to 10^23: one digit more
            g[0] = '1';
            ++out.exp;
        }
    }
    std::memcpy(out.d, g, expanded_digits);
    return out;
}

char* put_int(char* p, std::int32_t v) {
    // Through unsigned, so that the most negative value has a magnitude.
    std::uint32_t u = std::uint32_t(v);
    if (v < 0) {
        *p++ = '-';
        u = 0u - u;
    }
    char rev[10];
    int n = 0;
    do {
        rev[n++] = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    while (n > 0) *p++ = rev[--n];
    return p;
}

}  // namespace nevtabd::diag
