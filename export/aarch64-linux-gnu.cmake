# Cross-builds for 64-bit Arm Linux (arm64 servers) with Debian's GCC cross
# compilers (apt-get install g++-aarch64-linux-gnu gfortran-aarch64-linux-gnu;
# qemu-user-static to run):
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=export/aarch64-linux-gnu.cmake
# The tests need GoogleTest built for the target (GTest_DIR) and a native
# build as NEVTABD_HOST_BUILD: tools/suites/25-cross.sh sets it up.
set(_nevtabd_triple aarch64-linux-gnu)
set(_nevtabd_processor aarch64)
set(_nevtabd_qemu aarch64)
set(CMAKE_C_COMPILER ${_nevtabd_triple}-gcc)
set(CMAKE_CXX_COMPILER ${_nevtabd_triple}-g++)
set(CMAKE_Fortran_COMPILER ${_nevtabd_triple}-gfortran)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
