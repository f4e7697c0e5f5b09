#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diag/decimal.h"
#include "diag/diag.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <unistd.h>
#endif

namespace nevtabd {
namespace {

#if defined(_WIN32)
// WriteFile on the standard handles: raw bytes, whatever mode the C runtime
// has put descriptors 1 and 2 in.
void write_all(DWORD which, const char* p, std::size_t n) {
    const HANDLE h = GetStdHandle(which);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return;
    while (n > 0) {
        DWORD done = 0;
        if (!WriteFile(h, p, DWORD(n), &done, nullptr) || done == 0) return;
        p += done;
        n -= done;
    }
}
void write_stdout(const char* p, std::size_t n) { write_all(STD_OUTPUT_HANDLE, p, n); }
void write_stderr(const char* p, std::size_t n) { write_all(STD_ERROR_HANDLE, p, n); }
bool stdout_is_terminal() {
    const HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_CHAR;
}
[[noreturn]] void wait_for_end() {
    for (;;) Sleep(INFINITE);
}
#else
void write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t done = ::write(fd, p, n);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return;  // nowhere to report a failing stdout
        p += done;
        n -= std::size_t(done);
    }
}
void write_stdout(const char* p, std::size_t n) { write_all(1, p, n); }
void write_stderr(const char* p, std::size_t n) { write_all(2, p, n); }
bool stdout_is_terminal() { return isatty(1) == 1; }
[[noreturn]] void wait_for_end() {
    for (;;) pause();  // a handled signal returns here
}
#endif

// Records wait here until the buffer fills or the process exits, or, on a
// terminal, until each record ends. Only the thread that claimed the
// refusal writes here, and it ends the process, so the buffer needs no lock.
class stdout_buffer final : public diag::sink {
public:
    void write(const char* p, std::size_t n) override {
        if (!armed_) {
            armed_ = true;
            terminal_ = stdout_is_terminal();
            std::atexit([] { out.flush(); });
        }
        while (n > 0) {
            if (len_ == sizeof buf_) flush();
            const std::size_t k = n < sizeof buf_ - len_ ? n : sizeof buf_ - len_;
            std::memcpy(buf_ + len_, p, k);
            len_ += k;
            p += k;
            n -= k;
        }
    }
    void record_done() override {
        if (terminal_) flush();
    }
    void flush() {
        write_stdout(buf_, len_);
        len_ = 0;
    }

    static stdout_buffer out;

private:
    char buf_[8192];
    std::size_t len_ = 0;
    bool armed_ = false;
    bool terminal_ = false;
};

stdout_buffer stdout_buffer::out;

}  // namespace

diag::sink& standard_output() { return stdout_buffer::out; }

// The one-refusal-per-process guard: the only state the library keeps.
static std::atomic_flag claimed = ATOMIC_FLAG_INIT;

void diag_claim() {
    if (claimed.test_and_set()) wait_for_end();
    std::fflush(stdout);
}

void diag_stop(int code) {
    char line[32] = "STOP ";
    char* p = diag::put_int(line + 5, code);
    *p++ = '\n';
    write_stderr(line, std::size_t(p - line));
    std::exit(code);
}

}  // namespace nevtabd
