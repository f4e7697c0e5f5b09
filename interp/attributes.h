// The compiler attributes the numerics use, defined once.
#ifndef NEVTABD_ATTRIBUTES_H
#define NEVTABD_ATTRIBUTES_H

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

// The tableau's pieces are inlined by force: two groups of the unrolled
// tableau are beyond GCC's own limit. Under the sanitizers, whose
// instrumentation of that much unrolled code makes the compile very slow,
// the compiler is left to choose; the operations are the same either way.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NEVTABD_UNROLLED inline
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define NEVTABD_UNROLLED inline
#endif
#endif
#ifndef NEVTABD_UNROLLED
#define NEVTABD_UNROLLED NEVTABD_INLINE
#endif

#endif
