// One call of the batch kernels in a child process, so that a call that
// stops is compared too: its exit status, the bytes it wrote and every slot
// of its results, written or not. POSIX only (fork).
#ifndef NEVTABD_TESTS_CHILD_CALL_H
#define NEVTABD_TESTS_CHILD_CALL_H

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace nevtabd_test {

// What no result is: a slot still holding it was not written.
constexpr double unwritten = -123456.75;

struct outcome {
    int status = -1;
    std::string output;          // standard output, then standard error
    std::vector<double> y0, dy;  // every slot; unwritten ones keep the marker
};

// Runs call(y0, dy) in a child, with `slots` results in each of y0 and dy
// shared with the parent, and both streams captured in one file.
template <class F>
outcome run_in_child(std::size_t slots, F&& call) {
    const std::size_t bytes = std::max<std::size_t>(2 * slots, 1) * sizeof(double);
    void* shared = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(shared, MAP_FAILED);
    double* y0 = static_cast<double*>(shared);
    double* dy = y0 + slots;
    std::fill(y0, y0 + 2 * slots, unwritten);
    std::FILE* capture = std::tmpfile();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fileno(capture), 1);
        dup2(fileno(capture), 2);
        call(y0, dy);
        std::exit(0);
    }
    outcome o;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 1000 + WTERMSIG(wstatus);
    std::rewind(capture);
    char buf[4096];
    for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, capture)) > 0;)
        o.output.append(buf, got);
    std::fclose(capture);
    o.y0.assign(y0, y0 + slots);
    o.dy.assign(dy, dy + slots);
    munmap(shared, bytes);
    return o;
}

inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Whether a and b are the same bits, or both NaN (of any sign and payload).
inline bool same_or_both_nan(double a, double b) {
    return same_bits(a, b) || (std::isnan(a) && std::isnan(b));
}

// The first slot where two results differ (in any bit, unless `same` says
// otherwise), or -1.
inline long first_difference(const std::vector<double>& a, const std::vector<double>& b,
                             bool (*same)(double, double) = same_bits) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (!same(a[i], b[i])) return long(i);
    return a.size() == b.size() ? -1 : long(std::min(a.size(), b.size()));
}

}  // namespace nevtabd_test

#endif
