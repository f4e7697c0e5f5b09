# Cross-builds the Windows DLL (64-bit) with mingw-w64:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=export/mingw-w64-x86_64.cmake
# The DLL must load on a bare Windows, so the compiler's own runtime is linked
# in and only the system's KERNEL32 and msvcrt are imported. The tests need
# more (GoogleTest built for mingw, Wine as CMAKE_CROSSCOMPILING_EMULATOR, a
# native build as NEVTABD_HOST_BUILD): tools/suites/30-windows.sh sets it up.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_nevtabd_triple x86_64-w64-mingw32)
# The posix thread model: its libstdc++ has std::thread and std::mutex, which
# GoogleTest and the thread tests need; the library itself uses no threads.
set(CMAKE_C_COMPILER ${_nevtabd_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_nevtabd_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_nevtabd_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_nevtabd_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's runtime (libgcc, libstdc++, and winpthread with the posix
# thread model) is linked statically into every image, the DLL and the test
# programs alike; -static leaves only the system's import libraries dynamic.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
