// A call of an exported routine in a child process, so that one that ends
// the process is compared too: its exit status, the bytes it wrote and every
// slot of its results, written or not. POSIX only (fork).
#ifndef NEVTABD_TESTS_CHILD_CALL_H
#define NEVTABD_TESTS_CHILD_CALL_H

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace nevtabd_test {

struct outcome {
    int status = -1;
    std::string output;          // standard output, then standard error
    std::vector<double> y0, dy;  // every slot, as the call left it
};

// Runs call(y0, dy) in a child, with `slots` results in each of y0 and dy
// shared with the parent and filled with `unwritten` first, and both
// streams captured in one file.
template <class F>
outcome run_in_child(std::size_t slots, F&& call, double unwritten = -123456.75) {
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

}  // namespace nevtabd_test

#endif
