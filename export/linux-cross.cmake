# What the Linux cross toolchains share; included by aarch64-linux-gnu.cmake,
# aarch64-linux-gnu-clang.cmake and s390x-linux-gnu.cmake, which set
# _nevtabd_triple, _nevtabd_processor and the compilers first.
#
# Debian's cross packages put the target's C and C++ libraries under
# /usr/<triple>; programs built against them run on this machine under
# qemu-user, told to look there for the target's loader and libraries. The
# emulator found here becomes CMAKE_CROSSCOMPILING_EMULATOR (unless one is
# given), so ctest runs every test program under it, and the process tests
# run the emulated driver.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${_nevtabd_processor})

set(CMAKE_FIND_ROOT_PATH /usr/${_nevtabd_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(NEVTABD_QEMU NAMES qemu-${_nevtabd_qemu}-static qemu-${_nevtabd_qemu})
  if(NEVTABD_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${NEVTABD_QEMU};-L;/usr/${_nevtabd_triple}")
  endif()
endif()
