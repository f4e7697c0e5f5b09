// One call of one routine through the shared library, as a host would make
// it, for tests that watch the process from outside.
//
//   nevtabd_driver [--say TEXT] polint  XA YA N X
//   nevtabd_driver [--say TEXT] huntf   XX N X JLO1
//   nevtabd_driver [--say TEXT] nevtab  X Y X0 NXY NX0Y0 ORDER [Y0FILE]
//   nevtabd_driver [--say TEXT] nevtabd X Y X0 NXY NX0Y0 ORDER [Y0FILE]
//   nevtabd_driver race THREADS [ONLY]
//
// --say prints TEXT and a line end through the C library's stdout first, as
// a host would, left in its buffer. race starts THREADS threads that each
// make a refused call of nevtab_ of their own (see race_call) at the same
// moment; with ONLY, thread ONLY's call alone.
//
// A list is comma-separated reals (strtod syntax: nan, inf, hex floats), or
// seq:FIRST:STEP:COUNT, or "-" for none. Arrays are sized to the larger of
// the list and the count, the rest zero, so counts can disagree with data.
// On return the results are printed with %a and the inputs are checked to
// be unchanged (exit 3 if not). For nevtab/nevtabd, y0 starts as a signalling
// pattern and, if Y0FILE is given, is written there as binary64, least
// significant byte first whatever the platform's order (a harness on another
// machine reads it), when the process exits, stop or not.
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "nevtabd.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

std::vector<double> parse_list(const char* s) {
    std::vector<double> v;
    if (std::strcmp(s, "-") == 0) return v;
    if (std::strncmp(s, "seq:", 4) == 0) {
        char* end = nullptr;
        const double first = std::strtod(s + 4, &end);
        const double step = std::strtod(end + 1, &end);
        const long count = std::strtol(end + 1, &end, 10);
        v.reserve(std::size_t(count));
        for (long i = 0; i < count; ++i) v.push_back(first + step * double(i));
        return v;
    }
    const char* p = s;
    while (*p) {
        char* end = nullptr;
        v.push_back(std::strtod(p, &end));
        if (end == p) {
            std::fprintf(stderr, "driver: bad number in %s\n", s);
            std::exit(2);
        }
        p = *end == ',' ? end + 1 : end;
    }
    return v;
}

// Bitwise, so NaN inputs compare equal to themselves.
bool same(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

int parse_int(const char* s) { return int(std::strtol(s, nullptr, 10)); }

std::vector<double> sized(std::vector<double> v, long count) {
    if (count > long(v.size())) v.resize(std::size_t(count), 0.0);
    if (v.empty()) v.push_back(0.0);
    return v;
}

std::vector<double>* y0_out = nullptr;
const char* y0_path = nullptr;

void save_y0() {
    if (!y0_path) return;
    if (std::FILE* f = std::fopen(y0_path, "wb")) {
        for (double v : *y0_out) {
            std::uint64_t u;
            std::memcpy(&u, &v, sizeof u);
            unsigned char bytes[8];
            for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(u >> (8 * i));
            std::fwrite(bytes, 1, sizeof bytes, f);
        }
        std::fclose(f);
    }
}

// The call itself runs with the runtime's default (text) mode on standard
// output, as in a host; the driver's own report is then the same bytes on
// every platform.
void report_mode() {
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

int usage() {
    std::fprintf(stderr,
                 "usage: nevtabd_driver [--say TEXT] polint|huntf|nevtab|nevtabd ARGS...\n"
                 "       nevtabd_driver race THREADS [ONLY]\n");
    return 2;
}

// Thread t's call, refused in one of four ways with records that name t.
struct race_call {
    std::vector<double> x{1, 2, 3, 4, 5}, y{1, 4, 9, 16, 25}, x0{2.5, 0}, y0{0, 0};
    int nxy = 5, nx0y0 = 2, order = 2;
    explicit race_call(int t) {
        switch (t % 4) {
            case 0: x0[1] = 10 + t; break;                          // 991 at x0 = 10 + t
            case 1:                                                 // 99, ordinates t..t+4
                x = {1, 2, 2, 4, 5};
                for (int i = 0; i < 5; ++i) y[std::size_t(i)] = t + i;
                break;
            case 2: order = 5 + t; break;                           // 93
            default: nx0y0 = -t; break;                             // 94
        }
    }
    void make() { nevtab_(x.data(), y.data(), x0.data(), y0.data(), &nxy, &nx0y0, &order); }
};

int race(int threads, int only) {
    std::vector<race_call> calls;
    for (int t = 0; t < threads; ++t) calls.emplace_back(t);
    if (only >= 0) {
        calls[std::size_t(only)].make();
        return 4;  // not refused
    }
    std::atomic<int> waiting{threads};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            calls[std::size_t(t)].make();
        });
    // The refusing thread ends the process; the others never return.
    for (auto& th : pool) th.join();
    return 4;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--say") == 0) {
        std::printf("%s\n", argv[2]);
        argv += 2;
        argc -= 2;
    }
    if (argc < 2) return usage();
    const std::string routine = argv[1];
    if (routine == "race" && (argc == 3 || argc == 4)) {
        const int threads = parse_int(argv[2]);
        const int only = argc == 4 ? parse_int(argv[3]) : -1;
        if (threads < 1 || only >= threads) return usage();
        return race(threads, only);
    }
    if (routine == "polint" && argc == 6) {
        const int n = parse_int(argv[4]);
        const auto xa = sized(parse_list(argv[2]), n), ya = sized(parse_list(argv[3]), n);
        const auto xa0 = xa, ya0 = ya;
        const double x = std::strtod(argv[5], nullptr);
        double dy = -1.5;  // visible if never written
        const double v = polint_(xa.data(), ya.data(), &n, &x, &dy);
        report_mode();
        std::printf("value %a dy %a\n", v, dy);
        return same(xa, xa0) && same(ya, ya0) ? 0 : 3;
    }
    if (routine == "huntf" && argc == 6) {
        const int n = parse_int(argv[3]);
        const auto xx = sized(parse_list(argv[2]), n);
        const auto xx0 = xx;
        const double x = std::strtod(argv[4], nullptr);
        const int jlo1 = parse_int(argv[5]);
        const int j = huntf_(xx.data(), &n, &x, &jlo1);
        report_mode();
        std::printf("j %d\n", j);
        return same(xx, xx0) && jlo1 == parse_int(argv[5]) ? 0 : 3;
    }
    if ((routine == "nevtab" || routine == "nevtabd") && (argc == 8 || argc == 9)) {
        const int nxy = parse_int(argv[5]), nx0y0 = parse_int(argv[6]), order = parse_int(argv[7]);
        const auto x = sized(parse_list(argv[2]), nxy), y = sized(parse_list(argv[3]), nxy);
        const auto x0 = sized(parse_list(argv[4]), nx0y0);
        const auto x_in = x, y_in = y, x0_in = x0;
        std::uint64_t fill = 0x7ff4dead0000beefULL;
        double pattern;
        std::memcpy(&pattern, &fill, sizeof pattern);
        std::vector<double> y0(x0.size(), pattern);
        y0_out = &y0;
        y0_path = argc == 9 ? argv[8] : nullptr;
        std::atexit(save_y0);  // before the library's own handler: runs after it
        if (routine == "nevtab")
            nevtab_(x.data(), y.data(), x0.data(), y0.data(), &nxy, &nx0y0, &order);
        else
            nevtabd_(x.data(), y.data(), x0.data(), y0.data(), &nxy, &nx0y0, &order);
        report_mode();
        if (y0.size() <= 64)
            for (double v : y0) std::printf("%a\n", v);
        else
            std::printf("%zu values\n", y0.size());
        return same(x, x_in) && same(y, y_in) && same(x0, x0_in) ? 0 : 3;
    }
    return usage();
}
