// The three targets' differences, all checked on whichever host builds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "diag/diag.h"
#include "diag/records.h"
#include "interp/checks.h"
#include "interp/hunt.h"
#include "interp/neville.h"
#include "interp/dispatch.h"

using nevtabd::target;

namespace {

// Joins every write in call order into one string, so a test compares the exact bytes, line ends
// included, however many writes produced them.
struct string_sink final : nevtabd::diag::sink {
    std::string bytes;
    void write(const char* p, std::size_t n) override { bytes.append(p, n); }
};

// The call passes nxy = 100001 and nx0y0 = 5. Only the first count is over its limit, yet both
// records are expected, because either may be the cause. The targets differ just in where line
// ends fall.
TEST(SizeLimitMessage, OneRecordOnLinuxTwoElsewhere) {
    const std::string first = " nxy too big       100001 >      100000";
    const std::string second = "  or nx0y0 too big            5 >      750000";
    struct row {
        target t;
        std::string bytes;
    };
    const row rows[] = {
        {target::gnu_linux, first + second + "\n"},
        {target::macos, first + "\n" + second + "\n"},
        {target::windows, first + "\r\n" + second + "\r\n"},
    };
    for (const auto& r : rows) {
        string_sink out;
        nevtabd::nevtab_records(out, r.t, nevtabd::size_limits(100001, 5), nullptr, nullptr,
                                100001, 5, 0);
        EXPECT_EQ(out.bytes, r.bytes) << int(r.t);
    }
}

// With x(1) = 1 and x(nxy) = NaN, GNU/Linux must give NaN for both bounds and the other two give
// 1. With the NaN first, all three give 5.
TEST(RangeBounds, NaNRulePerTarget) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct row {
        double x1, xn;
        target t;
        double max, min;
    };
    // The rules part only when x(nxy) is NaN and x(1) is not.
    const row rows[] = {
        {1, 5, target::gnu_linux, 5, 1},
        {5, 1, target::windows, 5, 1},
        {5, 1, target::gnu_linux, 5, 1},
        {nan, 5, target::gnu_linux, 5, 5},
        {nan, 5, target::windows, 5, 5},
        {nan, 5, target::macos, 5, 5},
        {1, nan, target::gnu_linux, nan, nan},
        {1, nan, target::windows, 1, 1},
        {1, nan, target::macos, 1, 1},
        {3, 3, target::macos, 3, 3},
    };
    for (const auto& r : rows) {
        const auto b = nevtabd::table_bounds(r.t, r.x1, r.xn);
        // NaN is unequal even to itself, so a plain == would fail the row that expects NaN. An
        // expected NaN accepts any NaN, whatever its sign or payload.
        const auto same = [](double a, double e) { return std::isnan(e) ? std::isnan(a) : a == e; };
        EXPECT_TRUE(same(b.max, r.max) && same(b.min, r.min))
            << int(r.t) << ": " << r.x1 << ", " << r.xn << " gave " << b.max << ", " << b.min;
    }
}

TEST(LineEnd, CrLfOnWindowsOnly) {
    EXPECT_EQ(nevtabd::line_end(target::windows), "\r\n");
    EXPECT_EQ(nevtabd::line_end(target::gnu_linux), "\n");
    EXPECT_EQ(nevtabd::line_end(target::macos), "\n");
}

}  // namespace
