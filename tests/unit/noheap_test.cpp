// The routines allocate nothing on their success paths. Every allocation
// function is counted while a call runs: by replacing malloc and its family
// and operator new and delete in this executable (the shared library's calls
// bind to them), or, under a sanitizer that owns the heap, through its
// allocation hooks.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "nevtabd.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NOHEAP_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define NOHEAP_SANITIZER 1
#endif
#endif

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void note() {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
}

}  // namespace

#ifdef NOHEAP_SANITIZER
// Declared here: not every compiler ships the header that has it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, std::size_t), void (*free_hook)(const volatile void*));

namespace {
void on_malloc(const volatile void*, std::size_t) { note(); }
void on_free(const volatile void*) {}
const int hooks_installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
}  // namespace
#else
// glibc's own entry points, under the names it keeps for this purpose.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
    note();
    return __libc_malloc(n);
}
void* calloc(std::size_t k, std::size_t n) {
    note();
    return __libc_calloc(k, n);
}
void* realloc(void* p, std::size_t n) {
    note();
    return __libc_realloc(p, n);
}
void* memalign(std::size_t a, std::size_t n) {
    note();
    return __libc_memalign(a, n);
}
void* aligned_alloc(std::size_t a, std::size_t n) {
    note();
    return __libc_memalign(a, n);
}
int posix_memalign(void** p, std::size_t a, std::size_t n) {
    note();
    *p = __libc_memalign(a, n);
    return *p ? 0 : ENOMEM;
}
void free(void* p) { __libc_free(p); }
}

void* operator new(std::size_t n) {
    note();
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    note();
    return __libc_malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
#endif

namespace {

template <class F>
long allocations_during(F&& f) {
    allocations.store(0);
    counting.store(true);
    f();
    counting.store(false);
    return allocations.load();
}

// Calls made through volatile pointers, so the compiler cannot drop them.
void* (*volatile plain_malloc)(std::size_t) = std::malloc;
void (*volatile plain_free)(void*) = std::free;

std::vector<double>* volatile kept = nullptr;

TEST(NoHeap, TheCounterSeesAllocations) {
    EXPECT_GE(allocations_during([] { plain_free(plain_malloc(24)); }), 1);
    EXPECT_GE(allocations_during([] { kept = new std::vector<double>(100); }), 1);
    delete kept;
    // From inside a shared library (libc's strdup), as the routines would.
    EXPECT_GE(allocations_during([] { plain_free(strdup("twelve bytes")); }), 1);
}

TEST(NoHeap, SuccessfulCallsAllocateNothing) {
    const int nxy = 100000, nx0y0 = 50000;
    std::vector<double> x(nxy), y(nxy), x0(nx0y0), y0(nx0y0);
    for (int i = 0; i < nxy; ++i) {
        x[std::size_t(i)] = double(nxy - i);  // descending
        y[std::size_t(i)] = 1.0 / (1 + i);
    }
    for (int i = 0; i < nx0y0; ++i) x0[std::size_t(i)] = 1 + (nxy - 1) * double(i) / nx0y0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    x0[7] = nan;  // NaN points pass the range check and run the tableau
    const long n = allocations_during([&] {
        for (int order = -1; order <= 9; ++order) {
            nevtabd_(x.data(), y.data(), x0.data(), y0.data(), &nxy, &nx0y0, &order);
            nevtab_(x.data(), y.data(), x0.data(), y0.data(), &nxy, &nx0y0, &order);
        }
        for (int i = 0; i < nx0y0; i += 7) {
            const int guess = i % (nxy + 3) - 1;
            (void)huntf_(x.data(), &nxy, &x0[std::size_t(i)], &guess);
        }
        double dy = 0;
        for (int k = -1; k <= 10; ++k)
            (void)polint_(x.data() + 500, y.data() + 500, &k, &x0[3], &dy);
    });
    EXPECT_EQ(n, 0);
}

}  // namespace
