# Compiles the library for macOS on a Linux host, objects only: clang's own
# Mach-O targets (x86_64 or arm64, from NEVTABD_MACOS_ARCH) with LLVM's
# libc++ headers, as on macOS. No macOS SDK is at hand, so glibc's headers of
# the same architecture stand in for Darwin's C library: clang's Darwin
# nullability keywords are undefined for them, and _GNU_SOURCE declares the
# POSIX functions libc++ expects. Nothing is linked.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR ${NEVTABD_MACOS_ARCH})
# CMake reads the macOS version from sw_vers on a Mac host, and without it
# takes @rpath as unsupported; the rules file declares it after the platform
# files have run.
set(CMAKE_SYSTEM_VERSION 22.4)
set(CMAKE_USER_MAKE_RULES_OVERRIDE "${CMAKE_CURRENT_LIST_DIR}/macos-check-rules.cmake")
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NEVTABD_MACOS_ARCH NEVTABD_LIBCXX NEVTABD_LIBC)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET ${NEVTABD_MACOS_ARCH}-apple-macos)
set(CMAKE_CXX_COMPILER_TARGET ${NEVTABD_MACOS_ARCH}-apple-macos)
set(CMAKE_AR llvm-ar-14)
set(CMAKE_RANLIB llvm-ranlib-14)

set(_libc "")
foreach(dir IN LISTS NEVTABD_LIBC)
  string(APPEND _libc " -isystem ${dir}")
endforeach()
set(_stand_in "-nostdlibinc -U__nonnull -U__nullable -U__null_unspecified -D_GNU_SOURCE")
set(CMAKE_C_FLAGS_INIT "${_stand_in}${_libc}")
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++ ${_stand_in} -isystem ${NEVTABD_LIBCXX}${_libc}")
