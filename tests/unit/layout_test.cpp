// Byte layouts of the records, one row per case.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "diag/diag.h"

namespace diag = nevtabd::diag;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

double from_bits(std::uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

std::string real(double v) {
    char f[diag::real_width];
    diag::real_field(f, v);
    return std::string(f, sizeof f);
}

std::string range(double v) {
    char f[diag::range_width];
    diag::range_field(f, v);
    return std::string(f, sizeof f);
}

std::string integer(std::int32_t v) {
    char f[diag::int_width];
    diag::int_field(f, v);
    return std::string(f, sizeof f);
}

struct string_sink final : diag::sink {
    std::string bytes;
    int records = 0;
    void write(const char* p, std::size_t n) override { bytes.append(p, n); }
    void record_done() override { ++records; }
};

struct real_case {
    double value;
    const char* field;
};

// Fixed form between 0.1 and 1e17, exponent form outside; both bounds are
// the exact doubles.
const real_case real_cases[] = {
    {1.0, "  1.0000000000000000     "},
    {-2.5, " -2.5000000000000000     "},
    {0.0, "  0.0000000000000000     "},
    {-0.0, " -0.0000000000000000     "},
    {0.1, " 0.10000000000000001     "},
    {-0.5, "-0.50000000000000000     "},
    {1.0 / 3.0, " 0.33333333333333331     "},
    {123.456, "  123.45600000000000     "},
    {1.0e16, "  10000000000000000.     "},
    {1.0e17, " 1.00000000000000000E+017"},
    {1.0e-5, " 1.00000000000000008E-005"},
    {-1.0e-5, "-1.00000000000000008E-005"},
    {1.0e20, " 1.00000000000000000E+020"},
    {nan, "                      NaN"},
    {-nan, "                      NaN"},
    {inf, "                +Infinity"},
    {-inf, "                -Infinity"},
    {std::nextafter(0.1, 0.0), " 9.99999999999999917E-002"},
    {std::nextafter(1e17, 0.0), "  99999999999999984.     "},
    {std::numeric_limits<double>::denorm_min(), " 4.94065645841246544E-324"},
    {-std::numeric_limits<double>::denorm_min(), "-4.94065645841246544E-324"},
    {1e-310, " 9.99999999999996945E-311"},
    {std::numeric_limits<double>::min(), " 2.22507385850720138E-308"},
    {std::numeric_limits<double>::max(), " 1.79769313486231571E+308"},
    {-1e300, "-1.00000000000000005E+300"},
    // Exactly 1.00000000000000011920928955078125: 24 digits, the last a tie.
    // Ties to even at the 23rd digit keeps ...07812, then 17 digits round up.
    {1.0 + 0x1p-23, "  1.0000001192092896     "},
    {12345678.9, "  12345678.900000000     "},
};

TEST(RealField, LaysOutEveryCase) {
    for (const auto& c : real_cases) {
        ASSERT_EQ(std::strlen(c.field), diag::real_width) << c.field;
        EXPECT_EQ(real(c.value), c.field) << std::hexfloat << c.value;
    }
}

TEST(RealField, SignOfNaNIsNotShown) {
    EXPECT_EQ(real(from_bits(0xfff8000000000001ULL)), real(nan));
}

struct range_case {
    double value;
    const char* field;
};

const range_case range_cases[] = {
    {12.5, "  1.2500E+01"},
    {-0.001, " -1.0000E-03"},
    {123.456, "  1.2346E+02"},
    {1.03125, "  1.0313E+00"},  // a tie: away from zero
    {-1.03125, " -1.0313E+00"},
    {1.0e150, "  1.0000+150"},
    {-1.0e-150, " -1.0000-150"},
    {0.0, "  0.0000E+00"},
    {-0.0, " -0.0000E+00"},
    {nan, "         NaN"},
    {inf, "   +Infinity"},
    {-inf, "   -Infinity"},
    {9.99995, "  1.0000E+01"},     // carry raises the exponent
    {9.99994999, "  9.9999E+00"},
    {9.99995e99, "  1.0000+100"},  // and may lose the E
    {1e99, "  1.0000E+99"},
    {std::numeric_limits<double>::denorm_min(), "  4.9407-324"},
    {std::numeric_limits<double>::max(), "  1.7977+308"},
};

TEST(RangeField, LaysOutEveryCase) {
    for (const auto& c : range_cases) {
        ASSERT_EQ(std::strlen(c.field), diag::range_width) << c.field;
        EXPECT_EQ(range(c.value), c.field) << std::hexfloat << c.value;
    }
}

TEST(IntField, RightAlignedInElevenColumns) {
    EXPECT_EQ(integer(0), "          0");
    EXPECT_EQ(integer(-7), "         -7");
    EXPECT_EQ(integer(100000), "     100000");
    EXPECT_EQ(integer(INT32_MAX), " 2147483647");
    EXPECT_EQ(integer(INT32_MIN), "-2147483648");
}

// No binary64 value lies close enough below a power of ten for 17 or 18
// digits to carry, so the carry is shown on the digit strings themselves.
TEST(RoundDigits, HalfAwayFromZeroWithCarry) {
    struct row {
        const char* in;
        std::size_t keep;
        const char* out;
        bool carry;
    };
    const row rows[] = {
        {"12344", 4, "1234", false},
        {"12345", 4, "1235", false},
        {"12349", 4, "1235", false},
        {"19995", 4, "2000", false},
        {"99995", 4, "1000", true},
        {"99999999999999999999999", 18, "100000000000000000", true},
        {"99999999999999999499999", 17, "99999999999999999", false},
    };
    for (const auto& r : rows) {
        std::string d = r.in;
        EXPECT_EQ(diag::round_digits(d.data(), r.keep), r.carry) << r.in;
        EXPECT_EQ(d.substr(0, r.keep), r.out) << r.in;
    }
}

struct record_fixture : ::testing::Test {
    string_sink out;
};

TEST_F(record_fixture, ListRecordSeparators) {
    struct row {
        void (*build)(diag::list_record&);
        const char* bytes;
    };
    const row rows[] = {
        {[](diag::list_record& r) { r.text("failure in polint / dup points"); },
         " failure in polint / dup points"},
        {[](diag::list_record& r) {
             r.integer(0);
             r.text("negative subscript in nevtab: error");
         },
         "           0 negative subscript in nevtab: error"},
        {[](diag::list_record& r) {
             r.integer(5);
             r.integer(3);
             r.text("=dimensions");
         },
         "           5           3 =dimensions"},
        {[](diag::list_record& r) {
             r.text("nxy too big ");
             r.integer(20);
             r.text(">");
             r.integer(100000);
         },
         " nxy too big           20 >      100000"},
        {[](diag::list_record& r) {
             r.text("a");
             r.text("b");
             r.integer(1);
         },
         " ab           1"},
        {[](diag::list_record& r) {
             r.integer(2);
             r.real(1.0);
             r.text("t");
         },
         "           2   1.0000000000000000      t"},
        {[](diag::list_record& r) { r.real(-0.5); },
         " -0.50000000000000000     "},
    };
    for (const auto& r : rows) {
        out.bytes.clear();
        diag::list_record rec(out, "\n");
        r.build(rec);
        rec.end();
        EXPECT_EQ(out.bytes, std::string(r.bytes) + "\n");
    }
}

TEST_F(record_fixture, LineEndIsAValue) {
    diag::list_record rec(out, "\r\n");
    rec.text("x");
    rec.end();
    rec.integer(1);  // a record after end() starts afresh
    rec.end();
    EXPECT_EQ(out.bytes, " x\r\n           1\r\n");
    EXPECT_EQ(out.records, 2);
}

TEST_F(record_fixture, RangeRecord) {
    diag::range_record(out, "\n", 12.5, 0.0, 10.0);
    EXPECT_EQ(out.bytes, "x0 out of range  1.2500E+01  0.0000E+00  1.0000E+01\n");
    EXPECT_EQ(out.bytes.size(), 52u);
    out.bytes.clear();
    diag::range_record(out, "\r\n", 12.5, 0.0, 10.0);
    EXPECT_EQ(out.bytes.size(), 53u);
    EXPECT_EQ(out.bytes.substr(51), "\r\n");
}

}  // namespace
