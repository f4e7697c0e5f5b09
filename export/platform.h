// The few ways the three deliverables differ, chosen once from the target.
// Code that depends on them takes a `target` value, so every layout and rule
// can be exercised on any build host.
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

#endif
