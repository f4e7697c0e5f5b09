// Diagnostic records on standard output and the stop.
//
// Two layouts: the list record (items of three kinds, each in a fixed field)
// and the range record. The layout functions write to any sink and take the
// line end as a value, so every platform's bytes can be checked anywhere;
// standard_output() is the sink the library's records go to.
#ifndef NEVTABD_DIAG_H
#define NEVTABD_DIAG_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nevtabd::diag {

// Field widths of the layouts.
inline constexpr std::size_t int_width = 11;
inline constexpr std::size_t real_width = 25;
inline constexpr std::size_t range_width = 12;

// The fields alone, without separators.
void int_field(char (&out)[int_width], std::int32_t v);
void real_field(char (&out)[real_width], double v);
void range_field(char (&out)[range_width], double v);

// Rounds the significant digits d[0..k] to k digits, half away from zero
// (d[k] decides). Returns true on a carry out of the leading digit, in which case
// d[0..k) is "1" followed by zeros and the caller adds a digit or raises
// the exponent.
bool round_digits(char* d, std::size_t k);

class sink {
public:
    virtual void write(const char* p, std::size_t n) = 0;
    virtual void record_done() {}

protected:
    ~sink() = default;
};

// One list record being laid out: a leading blank, then items separated by
// one blank, except that text directly after text joins without one.
class list_record {
public:
    list_record(sink& out, std::string_view line_end) : out_(out), eol_(line_end) {}
    void text(std::string_view s);
    void integer(std::int32_t v);
    void real(double v);
    void end();

private:
    void separate(bool is_text);
    sink& out_;
    std::string_view eol_;
    bool any_ = false;
    bool last_text_ = false;
};

void range_record(sink& out, std::string_view line_end, double a, double b, double c);

}  // namespace nevtabd::diag

namespace nevtabd {

// Standard output as a sink. It is buffered (8192 bytes) unless it is a
// terminal, where each record is passed on as it ends, and written out at
// process exit. Only the thread that claimed the refusal may write to it.
diag::sink& standard_output();

// Takes the process's one refusal, before its first record: the first
// thread to call it flushes the C library's stdout (so that the records
// follow what the host printed through it) and goes on to write its records
// and stop; any other thread blocks for good, writing nothing, while the
// first ends the process.
void diag_claim();

// "STOP <code>\n" on standard error in one write, then exit(code): exit, not
// _exit, so that the host's buffered output and the records are written out.
[[noreturn]] void diag_stop(int code);

}  // namespace nevtabd

#endif
