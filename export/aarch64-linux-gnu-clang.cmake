# Cross-builds for 64-bit Arm Linux with clang, the compiler Apple ships,
# aimed at the instruction set of Apple's M1 (-mcpu=apple-m1) and with
# Apple's arm64 choice of a signed char (Linux's aarch64 ABI makes it
# unsigned): as near to an Apple Silicon Mac's build as Linux runs.
# Debian's GCC cross packages give the C and C++ libraries, the linker and,
# as on a Mac, gfortran for the Fortran callers (apt-get install clang-14
# g++-aarch64-linux-gnu gfortran-aarch64-linux-gnu; qemu-user-static to run):
#   cmake -S . -B build-aarch64-clang -DCMAKE_TOOLCHAIN_FILE=export/aarch64-linux-gnu-clang.cmake
set(_nevtabd_triple aarch64-linux-gnu)
set(_nevtabd_processor aarch64)
set(_nevtabd_qemu aarch64)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_Fortran_COMPILER ${_nevtabd_triple}-gfortran)
set(CMAKE_C_COMPILER_TARGET ${_nevtabd_triple})
set(CMAKE_CXX_COMPILER_TARGET ${_nevtabd_triple})
set(CMAKE_C_FLAGS_INIT "-mcpu=apple-m1 -fsigned-char")
set(CMAKE_CXX_FLAGS_INIT "-mcpu=apple-m1 -fsigned-char")
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
