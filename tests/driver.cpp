// One call of one routine through the shared library, as a host would make
// it, for tests that watch the process from outside.
//
//   nevtabd_driver polint  XA YA N X
//   nevtabd_driver huntf   XX N X JLO1
//   nevtabd_driver nevtab  X Y X0 NXY NX0Y0 ORDER [Y0FILE]
//   nevtabd_driver nevtabd X Y X0 NXY NX0Y0 ORDER [Y0FILE]
//
// A list is comma-separated reals (strtod syntax: nan, inf, hex floats), or
// seq:FIRST:STEP:COUNT, or "-" for none. Arrays are sized to the larger of
// the list and the count, the rest zero, so counts can disagree with data.
// On return the results are printed with %a and the inputs are checked to
// be unchanged (exit 3 if not). For nevtab/nevtabd, y0 starts as a signalling
// pattern and, if Y0FILE is given, is written there as raw binary64 when the
// process exits, stop or not.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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
        std::fwrite(y0_out->data(), sizeof(double), y0_out->size(), f);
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
    std::fprintf(stderr, "usage: nevtabd_driver polint|huntf|nevtab|nevtabd ARGS...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string routine = argv[1];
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
