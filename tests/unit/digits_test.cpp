// The exact expansion to 23 significant digits against the standard
// library's std::to_chars (scientific, precision 22), which is correctly
// rounded with ties to even.
//
// The random part draws NEVTABD_DIGITS_COUNT doubles (default 10^7), every
// biased exponent in turn, subnormals included, with random significands,
// from the seed NEVTABD_DIGITS_SEED (default 1). The long run:
//   NEVTABD_DIGITS_COUNT=1000000000 nice build/tests/digits_tests --gtest_filter='*Random*'
#include <gtest/gtest.h>

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "diag/decimal.h"

namespace diag = nevtabd::diag;

namespace {

double from_bits(std::uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

std::uint64_t to_bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// "d.ddd...e+XX" as digits and exponent.
struct reference {
    char d[diag::expanded_digits];
    int exp;
};

reference from_to_chars(double a) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific,
                                 int(diag::expanded_digits) - 1);
    reference out{};
    out.d[0] = buf[0];
    std::memcpy(out.d + 1, buf + 2, diag::expanded_digits - 1);
    const char* e = buf + 1 + diag::expanded_digits;  // at 'e'
    std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, out.exp);
    return out;
}

bool same(const diag::decimal& x, const reference& y) {
    return x.exp == y.exp && std::memcmp(x.d, y.d, diag::expanded_digits) == 0;
}

std::string show(double a) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%a (bits %016" PRIx64 ")", a, to_bits(a));
    const diag::decimal x = diag::expand(a);
    const reference y = from_to_chars(a);
    return std::string(buf) + ": got " + std::string(x.d, diag::expanded_digits) + "e" +
           std::to_string(x.exp) + ", to_chars " + std::string(y.d, diag::expanded_digits) +
           "e" + std::to_string(y.exp);
}

// Counts and reports (the first few) disagreements over a list.
void expect_all_agree(const std::vector<double>& values) {
    int bad = 0;
    for (double a : values) {
        if (!same(diag::expand(a), from_to_chars(a)) && ++bad <= 10) ADD_FAILURE() << show(a);
    }
    EXPECT_EQ(bad, 0) << "of " << values.size();
}

std::uint64_t env_or(const char* name, std::uint64_t fallback) {
    const char* s = std::getenv(name);
    return s != nullptr && *s != '\0' ? std::strtoull(s, nullptr, 10) : fallback;
}

constexpr std::uint64_t significand_mask = (std::uint64_t(1) << 52) - 1;

TEST(Digits, EveryBinadeEndAndTheSubnormalBinades) {
    std::vector<double> v;
    for (std::uint64_t biased = 1; biased <= 2046; ++biased) {
        v.push_back(from_bits(biased << 52));                       // 2^(biased - 1023)
        v.push_back(from_bits((biased << 52) | significand_mask));  // just below the next
        v.push_back(from_bits((biased << 52) | 1));
    }
    // A subnormal of w significant bits lies in [2^(w-1), 2^w) x 2^-1074.
    for (int w = 1; w <= 52; ++w) {
        v.push_back(from_bits(std::uint64_t(1) << (w - 1)));
        v.push_back(from_bits((std::uint64_t(1) << w) - 1));
    }
    v.push_back(std::numeric_limits<double>::denorm_min());
    v.push_back(std::numeric_limits<double>::max());
    expect_all_agree(v);
}

// Around each power of ten: the expansion's exponent and the carry out of
// 99...9 both turn there.
TEST(Digits, AroundPowersOfTen) {
    std::vector<double> v;
    for (int k = -323; k <= 308; ++k) {
        const double p = std::pow(10.0, k);  // within an ulp or so of 10^k
        double a = p;
        for (int i = 0; i < 3; ++i) a = std::nextafter(a, 0.0);
        for (int i = 0; i < 7; ++i, a = std::nextafter(a, HUGE_VAL))
            if (a > 0) v.push_back(a);
    }
    expect_all_agree(v);
}

// A double whose exact expansion has 24 significant digits ending in 5 sits
// on a tie at the 23rd digit. Such a value is m * 2^-n with m odd, since m *
// 5^n (its digits) must end in 5, and 10^23 <= m * 5^n < 10^24, which
// needs 11 <= n <= 34 for m < 2^53; no integer double is a tie. For each n
// a few m, then the doubles either side of each tie.
TEST(Digits, TiesAtTheLastDigitAndEitherSide) {
    using u128 = unsigned __int128;
    u128 p23 = 1;
    for (int i = 0; i < 23; ++i) p23 *= 10;
    const u128 p24 = p23 * 10;
    std::mt19937_64 rng(7);
    std::vector<double> ties;
    int to_even_up = 0, to_even_down = 0;
    for (int n = 11; n <= 34; ++n) {
        u128 five = 1;
        for (int i = 0; i < n; ++i) five *= 5;
        u128 lo = (p23 + five - 1) / five;
        u128 hi = (p24 - 1) / five;
        const u128 limit = (u128(1) << 53) - 1;
        if (hi > limit) hi = limit;
        if (lo > hi) continue;
        for (int i = 0; i < 40; ++i) {
            const std::uint64_t span = std::uint64_t(hi - lo);
            std::uint64_t m = std::uint64_t(lo) + (span == 0 ? 0 : rng() % (span + 1));
            if (m % 2 == 0) m = m + 1 <= std::uint64_t(hi) ? m + 1 : m - 1;
            if (m < std::uint64_t(lo)) continue;
            const double t = std::ldexp(double(m), -n);  // exact: m < 2^53
            // The fixture itself: 24 digits ending in 5, nothing after.
            char buf[64];
            const auto r = std::to_chars(buf, buf + sizeof buf, t, std::chars_format::scientific, 40);
            ASSERT_EQ(buf[24], '5') << std::string(buf, r.ptr);
            ASSERT_EQ(std::string(buf + 25, 17), std::string(17, '0')) << std::string(buf, r.ptr);
            ((buf[23] - '0') % 2 == 1 ? to_even_up : to_even_down)++;
            ties.push_back(t);
        }
    }
    // Both ways of rounding to even are exercised.
    ASSERT_GT(to_even_up, 100);
    ASSERT_GT(to_even_down, 100);
    std::vector<double> v;
    for (double t : ties) {
        v.push_back(t);
        v.push_back(std::nextafter(t, 0.0));
        v.push_back(std::nextafter(t, HUGE_VAL));
    }
    expect_all_agree(v);
}

TEST(Digits, RandomDoublesOfEveryExponent) {
    const std::uint64_t count = env_or("NEVTABD_DIGITS_COUNT", 10000000);
    const std::uint64_t seed = env_or("NEVTABD_DIGITS_SEED", 1);
    std::mt19937_64 rng(seed);
    std::uint64_t bad = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        // Biased exponents 0 (subnormals) to 2046 in turn; a zero significand
        // at exponent 0 is the zero, not a subnormal.
        const std::uint64_t biased = i % 2047;
        std::uint64_t s = rng() & significand_mask;
        if (biased == 0 && s == 0) s = 1;
        const double a = from_bits((biased << 52) | s);
        if (!same(diag::expand(a), from_to_chars(a)) && ++bad <= 10) ADD_FAILURE() << show(a);
    }
    EXPECT_EQ(bad, 0u) << "of " << count << " from seed " << seed;
    std::printf("digits: %" PRIu64 " random doubles from seed %" PRIu64 ", %" PRIu64
                " mismatches\n",
                count, seed, bad);
}

}  // namespace
