// The failure paths end the process, so they are watched from outside: the
// driver makes one call in a child process and the test asserts the exact
// bytes of each stream and the exit status, with standard output on a pipe,
// shared with standard error, in a file and on a terminal.
//
// NEVTABD_DRIVER may name another driver command (a prefix such as an
// emulator may come first, separated by blanks) and NEVTABD_TARGET the
// target it was built for (linux, windows, macos).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "launch.h"

namespace {

using namespace nevtabd_test;

std::string target_name() {
    const char* env = std::getenv("NEVTABD_TARGET");
    return env && *env ? env : "linux";
}

std::string eol() { return target_name() == "windows" ? "\r\n" : "\n"; }

// Wine, loaded, now and then loses all that a process wrote: it ends a
// process of threads before the first write (status 1), or its console,
// drawn for a terminal, never reaches it (seen about once in 2000 runs).
// Every call of the driver writes something, so a run with nothing on
// either stream is Wine's, and is run again; a few times in the whole
// program at most, so that a loss of the library's own still fails.
outcome watch(mode m, const std::vector<std::string>& args) {
    static int again = 0;
    outcome o = run(m, args);
    while (target_name() == "windows" && o.out.empty() && o.err.empty() && again < 5) {
        ++again;
        o = run(m, args);
    }
    return o;
}

// A Windows console is a grid, not a byte stream: under Wine, a terminal
// receives the console as drawn, with cursor and erase sequences, every line
// ended by CRLF and trailing blanks not drawn. Both sides are compared as
// drawn lines: the order of records and stop line, and each line's text.
std::string console_lines(const std::string& s) {
    std::string lines, line;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
            i += 2;
            while (i < s.size() && !(s[i] >= '@' && s[i] <= '~')) ++i;
        } else if (s[i] == '\n') {
            lines += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
            line.clear();
        } else if (s[i] != '\r') {
            line += s[i];
        }
    }
    return lines + line;
}

// A refusal: records on standard output, "STOP code" on standard error.
// Where the two streams meet, the stop line comes first unless standard
// output is a terminal, which receives each record as it ends. What the host
// printed through the C library's stdout (`host`) comes before all of it.
void expect_stop(const std::vector<std::string>& args, const std::string& records, int code,
                 const std::string& host = "") {
    const std::string stop = "STOP " + std::to_string(code) + "\n";
    for (mode m : all_modes) {
        SCOPED_TRACE(name(m));
        const outcome r = watch(m, args);
        EXPECT_EQ(r.status, code % 256);
        switch (m) {
            case mode::pipes:
            case mode::file:
                EXPECT_EQ(r.out, host + records);
                EXPECT_EQ(r.err, stop);
                break;
            case mode::merged: EXPECT_EQ(r.out, host + stop + records); break;
            case mode::terminal:
                if (target_name() == "windows")
                    EXPECT_EQ(console_lines(r.out), console_lines(host + records + stop));
                else
                    EXPECT_EQ(r.out, host + records + stop);
                break;
        }
    }
}

// Whether two runs wrote the same bytes and ended the same way.
bool same_run(mode m, const outcome& a, const outcome& b) {
    if (a.status != b.status || a.err != b.err) return false;
    if (m == mode::terminal && target_name() == "windows")
        return console_lines(a.out) == console_lines(b.out);
    return a.out == b.out;
}

std::string rec(const std::string& body) { return body + eol(); }

std::string reals(std::initializer_list<const char*> fields) {
    std::string s;
    for (const char* f : fields) s += std::string(" ") + f;
    return s;
}

// The driver's Y0FILE: binary64, least significant byte first on every
// platform, so that a driver of the other byte order can be watched.
std::vector<double> read_doubles(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    std::vector<double> v(bytes.size() / sizeof(double));
    for (std::size_t k = 0; k < v.size(); ++k) {
        std::uint64_t u = 0;
        for (int i = 7; i >= 0; --i) u = u << 8 | static_cast<unsigned char>(bytes[8 * k + i]);
        std::memcpy(&v[k], &u, sizeof u);
    }
    return v;
}

const char* const sq_x = "1,2,3,4,5";
const char* const sq_y = "1,4,9,16,25";

// --- polint ---------------------------------------------------------------

TEST(PolintStop, DuplicateAbscissas) {
    const std::string second =
        " i, n, m           2           3           1  xa=" +
        reals({"  1.0000000000000000     ", "  2.0000000000000000     ",
               "  2.0000000000000000     "}) +
        "  ya=" +
        reals({"  5.0000000000000000     ", "  6.0000000000000000     ",
               "  7.0000000000000000     "});
    ASSERT_EQ(second.size(), 210u);
    expect_stop({"polint", "1,2,2", "5,6,7", "3", "1.5"},
                rec(" failure in polint / dup points") + rec(second), 99);
}

TEST(PolintStop, DistinctAbscissasThatRoundTogether) {
    const std::string second =
        " i, n, m           1           3           1  xa=" +
        reals({" 9.99999999999999945E-021", " 1.99999999999999989E-020",
               "  1.0000000000000000     "}) +
        "  ya=" +
        reals({"  1.0000000000000000     ", "  2.0000000000000000     ",
               "  3.0000000000000000     "});
    expect_stop({"polint", "1e-20,2e-20,1", "1,2,3", "3", "1"},
                rec(" failure in polint / dup points") + rec(second), 99);
}

TEST(PolintStop, MoreThanTenPoints) {
    expect_stop({"polint", "seq:1:1:11", "seq:1:1:11", "11", "2.5"},
                rec("          11 too many points in polint: error"), 98);
}

TEST(PolintRun, TenPointsReturn) {
    const outcome r = watch(mode::pipes, {"polint", "seq:1:1:10", "seq:2:2:10", "10", "2.5"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "value 0x1.4p+2 dy " + r.out.substr(r.out.find("dy ") + 3));
    EXPECT_EQ(r.err, "");
}

// --- what else the process writes ----------------------------------------

// A line the host left in the buffer of a fully buffered stdout (a pipe, a
// file) is written before the records, not after them at exit.
// (One word: Wine splits a Windows program's arguments at blanks.)
TEST(HostStop, LinePrintedBeforeTheCallComesFirst) {
    const std::string host = "host-line" + eol();
    expect_stop({"--say", "host-line", "nevtab", sq_x, sq_y, "2.5,6", "5", "2", "2"},
                rec("x0 out of range  6.0000E+00  5.0000E+00  1.0000E+00") +
                    rec("           5           2 =dimensions"),
                991, host);
    expect_stop({"--say", "host-line", "polint", "seq:1:1:11", "seq:1:1:11", "11", "2.5"},
                rec("          11 too many points in polint: error"), 98, host);
}

// Eight threads refusing at the same moment, each in its own way: the
// process reports one of them, with the very bytes, stop line and exit
// status of that thread's call made alone; the other threads write nothing.
TEST(Race, EightRefusingThreadsReportOnce) {
    constexpr int threads = 8, runs = 240;
    const mode modes[] = {mode::pipes, mode::file, mode::terminal};
    // ThreadSanitizer waits a second at exit while other threads live, as
    // these always do: not in each run.
    const char* tsan = std::getenv("TSAN_OPTIONS");
    const std::string tsan_was = tsan ? tsan : "";
    setenv("TSAN_OPTIONS", (tsan_was + ":atexit_sleep_ms=0").c_str(), 1);
    std::vector<outcome> alone[3];
    for (int k = 0; k < 3; ++k)
        for (int t = 0; t < threads; ++t)
            alone[k].push_back(watch(modes[k], {"race", std::to_string(threads), std::to_string(t)}));
    for (int t = 1; t < threads; ++t) ASSERT_NE(alone[0][std::size_t(t)].out, alone[0][0].out);
    std::vector<int> reported(threads, 0);
    int unmatched = 0;
    for (int r = 0; r < runs && unmatched < 3; ++r) {
        const int k = r % 3;
        const outcome o = watch(modes[k], {"race", std::to_string(threads)});
        EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\0'), 0) << "run " << r;
        int t = 0;
        while (t < threads && !same_run(modes[k], o, alone[k][std::size_t(t)])) ++t;
        if (t == threads) {
            ++unmatched;
            ADD_FAILURE() << "run " << r << " (" << name(modes[k]) << ") status " << o.status
                          << " reported no one thread's refusal:\n"
                          << o.out << "\nstandard error:\n"
                          << o.err;
        } else {
            ++reported[std::size_t(t)];
        }
    }
    std::string counts;
    for (int n : reported) counts += " " + std::to_string(n);
    RecordProperty("reports_per_thread", counts);
    if (tsan)
        setenv("TSAN_OPTIONS", tsan_was.c_str(), 1);
    else
        unsetenv("TSAN_OPTIONS");
}

// --- nevtab ---------------------------------------------------------------

TEST(NevtabStop, NoPointsReportedBeforeAShortTable) {
    expect_stop({"nevtab", sq_x, sq_y, "-", "5", "0", "1"},
                rec("           0 negative subscript in nevtab: error"), 94);
    expect_stop({"nevtab", sq_x, sq_y, "-", "0", "-3", "1"},
                rec("          -3 negative subscript in nevtab: error"), 94);
}

TEST(NevtabStop, ShortTable) {
    expect_stop({"nevtab", "1", "1", "1", "1", "1", "0"},
                rec("           1 dimension < 2 in nevtab: error"), 92);
    expect_stop({"nevtabd", "-", "-", "1", "-7", "1", "0"},
                rec("          -7 dimension < 2 in nevtab: error"), 92);
}

TEST(NevtabStop, WindowThatDoesNotFit) {
    expect_stop({"nevtab", sq_x, sq_y, "2.5", "5", "1", "5"},
                rec("           5           5 order too big in nevtab: error"), 93);
    expect_stop({"nevtab", "seq:1:1:20", "seq:1:1:20", "2.5", "20", "1", "10"},
                rec("          10          20 order too big in nevtab: error"), 93);
    expect_stop({"nevtab", sq_x, sq_y, "2.5", "5", "1", "2147483647"},
                rec("  2147483647           5 order too big in nevtab: error"), 93);
}

TEST(NevtabStop, PointBeyondEitherEndAfterEarlierResults) {
    const std::string dims = rec("           5           2 =dimensions");
    expect_stop({"nevtab", sq_x, sq_y, "2.5,6", "5", "2", "2"},
                rec("x0 out of range  6.0000E+00  5.0000E+00  1.0000E+00") + dims, 991);
    expect_stop({"nevtab", "5,4,3,2,1", sq_y, "2.5,0x1.fffffffffffffp-1", "5", "2", "2"},
                rec("x0 out of range  1.0000E+00  5.0000E+00  1.0000E+00") + dims, 991);
    expect_stop({"nevtabd", sq_x, sq_y, "2.5,5.000000000000001", "5", "2", "2"},
                rec("x0 out of range  5.0000E+00  5.0000E+00  1.0000E+00") + dims, 991);
}

TEST(NevtabStop, ResultsBeforeTheFailingPointStayStored) {
    char path[] = "/tmp/nevtabd-y0-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    const outcome r = watch(mode::pipes, {"nevtab", sq_x, sq_y, "2.5,1,6,3", "5", "4", "2", path});
    EXPECT_EQ(r.status, 991 % 256);
    const auto y0 = read_doubles(path);
    unlink(path);
    ASSERT_EQ(y0.size(), 4u);
    EXPECT_EQ(y0[0], 6.25);
    EXPECT_EQ(y0[1], 1.0);
    std::uint64_t bits[2];
    std::memcpy(bits, &y0[2], sizeof bits);
    EXPECT_EQ(bits[0], 0x7ff4dead0000beefULL);  // never written
    EXPECT_EQ(bits[1], 0x7ff4dead0000beefULL);
}

TEST(NevtabStop, EqualEndsAcceptOnlyThatValue) {
    expect_stop({"nevtab", "1,2,1", "1,2,3", "1,1.5", "3", "2", "0"},
                rec("x0 out of range  1.5000E+00  1.0000E+00  1.0000E+00") +
                    rec("           3           2 =dimensions"),
                991);
}

// With x(nxy) NaN and x(1) not, Linux takes NaN for both bounds, so no point
// fails; elsewhere both bounds are x(1).
TEST(NevtabStop, NaNAtTheLastEnd) {
    const std::vector<std::string> args = {"nevtab", "1,2,3,4,nan", sq_y, "1,2.5", "5", "2", "1"};
    if (target_name() == "linux") {
        const outcome r = watch(mode::pipes, args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        return;
    }
    const std::string range = rec("x0 out of range  2.5000E+00  1.0000E+00  1.0000E+00");
    EXPECT_EQ(range.size(), target_name() == "windows" ? 53u : 52u);
    expect_stop(args, range + rec("           5           2 =dimensions"), 991);
}

TEST(NevtabdStop, SizeLimit) {
    const std::string first = " nxy too big       100001 >      100000";
    const std::string second = "  or nx0y0 too big            1 >      750000";
    const std::string records =
        target_name() == "linux" ? rec(first + second) : rec(first) + rec(second);
    expect_stop({"nevtabd", "-", "-", "-", "100001", "1", "1"}, records, 91);
    const std::string second_big = "  or nx0y0 too big       750001 >      750000";
    const std::string first_ok = " nxy too big          100 >      100000";
    expect_stop({"nevtabd", "-", "-", "-", "100", "750001", "1"},
                target_name() == "linux" ? rec(first_ok + second_big)
                                         : rec(first_ok) + rec(second_big),
                91);
}

TEST(NevtabdRun, AtTheLimitsProceeds) {
    const outcome r = watch(mode::pipes, {"nevtabd", "seq:0:1:100000", "seq:0:2:100000",
                                        "seq:0:0.125:750000", "100000", "750000", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "750000 values\n");
    EXPECT_EQ(r.err, "");
}

TEST(NevtabRun, InputsUnchangedAndResultsPrinted) {
    const outcome r = watch(mode::pipes, {"nevtab", sq_x, sq_y, "2.5,4.5,1,5", "5", "4", "2"});
    EXPECT_EQ(r.status, 0);  // 3 would mean an input was written
    EXPECT_EQ(r.out, "0x1.9p+2\n0x1.44p+4\n0x1p+0\n0x1.9p+4\n");
    EXPECT_EQ(r.err, "");
}

TEST(HuntfRun, GuessUnchanged) {
    const outcome r = watch(mode::pipes, {"huntf", "1,2,3,4,5,6,7,8", "8", "4", "4"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "j 4\n");
}

}  // namespace
