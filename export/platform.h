// The few ways the platforms and compilers differ, chosen once: what each
// deliverable does differently, and how the numerics ask the compiler for
// what their speed rests on. Code that depends on the target takes a
// `target` value, so every layout and rule can be exercised on any build
// host.
#ifndef NEVTABD_PLATFORM_H
#define NEVTABD_PLATFORM_H

#include <cfloat>
#include <string_view>

namespace nevtabd {

// gnu_linux, not linux: GNU dialects predefine `linux` as a macro.
enum class target { gnu_linux, windows, macos };

#if defined(_WIN32)
inline constexpr target this_target = target::windows;
#elif defined(__APPLE__)
inline constexpr target this_target = target::macos;
#elif defined(__linux__)
inline constexpr target this_target = target::gnu_linux;
#else
#error "nevtabd: unknown platform; add it here with its line end and rules"
#endif

// Results must be bit-identical everywhere, so intermediate values may never
// be kept wider than binary64 (x87 registers, FLT_EVAL_METHOD 2).
static_assert(FLT_EVAL_METHOD == 0,
              "nevtabd needs every operation rounded to binary64 (use SSE2, not x87)");

// Records end the way the platform's own text files do; written as raw bytes.
constexpr std::string_view line_end(target t) {
    return t == target::windows ? std::string_view("\r\n") : std::string_view("\n");
}

// Linux writes the size-limit message as one record, the others as two.
constexpr bool size_message_combined(target t) { return t == target::gnu_linux; }

// Linux takes x(nxy) for both bounds of the range check when either end is NaN.
constexpr bool range_nan_takes_last(target t) { return t == target::gnu_linux; }

}  // namespace nevtabd

// The AVX2 kernels: x86-64 with GCC or Clang (-DNEVTABD_AVX2=0 leaves them out).
#ifndef NEVTABD_AVX2
#if (defined(__x86_64__) || defined(_M_X64)) && (defined(__GNUC__) || defined(__clang__))
#define NEVTABD_AVX2 1
#else
#define NEVTABD_AVX2 0
#endif
#endif

// A hint that p will be read soon; never a fault, whatever p points at.
#if defined(__GNUC__) || defined(__clang__)
#define NEVTABD_PREFETCH(p) __builtin_prefetch(p)
#else
#define NEVTABD_PREFETCH(p) ((void)(p))
#endif

#if defined(__GNUC__) || defined(__clang__)
#define NEVTABD_INLINE inline __attribute__((always_inline))
#define NEVTABD_NOINLINE __attribute__((noinline))
#else
#define NEVTABD_INLINE inline
#define NEVTABD_NOINLINE
#endif

// The loop that follows is kept as a loop, where its speed matters less
// than its size.
#if defined(__GNUC__) || defined(__clang__)
#define NEVTABD_ROLLED _Pragma("GCC unroll 1")
#else
#define NEVTABD_ROLLED
#endif

// Out of line and in one copy: GCC would otherwise clone a function for
// each constant argument it is called with.
#if defined(__GNUC__) && !defined(__clang__)
#define NEVTABD_ONE_COPY __attribute__((noinline, noclone))
#else
#define NEVTABD_ONE_COPY NEVTABD_NOINLINE
#endif

// The sanitizers, under which speed is not the point.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NEVTABD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define NEVTABD_SANITIZED 1
#endif
#endif
#ifndef NEVTABD_SANITIZED
#define NEVTABD_SANITIZED 0
#endif

// The tableau's pieces are inlined by force: two groups of the unrolled
// tableau are beyond GCC's own limit. Under the sanitizers, whose
// instrumentation of that much unrolled code makes the compile very slow,
// the compiler is left to choose; the operations are the same either way.
#if NEVTABD_SANITIZED
#define NEVTABD_UNROLLED inline
#else
#define NEVTABD_UNROLLED NEVTABD_INLINE
#endif

// For the top of each kernels unit. The kernels rely on their fixed-size
// loops being unrolled and their small arrays kept in registers, which GCC
// does at -O3 but not at -O2 (R builds packages at -O2). Only where the
// AVX2 kernels are built, x86-64, whose baseline and AVX2 code have no
// fused multiply-add to contract into, so no result can change; and not
// under the sanitizers. Without variable locations in the debug
// information (line information stays): in this much unrolled code, where
// every variable lives in a vector register, they are of little use and
// cost a sixth of the compile time.
#if NEVTABD_AVX2 && defined(__GNUC__) && !defined(__clang__) && defined(__OPTIMIZE__) && \
    !NEVTABD_SANITIZED
#define NEVTABD_KERNELS_OPTIMIZE _Pragma("GCC optimize(\"O3\", \"no-var-tracking\")")
#else
#define NEVTABD_KERNELS_OPTIMIZE
#endif

// Everything defined between the two is compiled for AVX2, and is only
// called after the CPU was seen to have it (see kernels_avx2.cpp).
#if defined(__clang__)
#define NEVTABD_AVX2_BEGIN \
    _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define NEVTABD_AVX2_END _Pragma("clang attribute pop")
#else
#define NEVTABD_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define NEVTABD_AVX2_END _Pragma("GCC pop_options")
#endif

#endif
