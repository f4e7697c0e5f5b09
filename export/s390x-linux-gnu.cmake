# Cross-builds for IBM Z Linux (s390x), a big-endian machine, with Debian's
# GCC cross compilers (apt-get install g++-s390x-linux-gnu
# gfortran-s390x-linux-gnu; qemu-user-static to run):
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=export/s390x-linux-gnu.cmake
set(_nevtabd_triple s390x-linux-gnu)
set(_nevtabd_processor s390x)
set(_nevtabd_qemu s390x)
set(CMAKE_C_COMPILER ${_nevtabd_triple}-gcc)
set(CMAKE_CXX_COMPILER ${_nevtabd_triple}-g++)
set(CMAKE_Fortran_COMPILER ${_nevtabd_triple}-gfortran)
include("${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake")
