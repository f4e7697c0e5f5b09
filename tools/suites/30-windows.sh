#!/usr/bin/env bash
# The Windows DLL, cross-built with mingw-w64, and its tests under Wine: the
# unit and thread tests as Windows programs, the process harness of a native
# build watching the Windows driver, exit codes as a Windows parent sees
# them, the DLLs' exports and imports, results compared bit for bit with
# the native build, the status DLL's codes and its engine; then the
# installed tree, used by C and C++ programs, the status DLL's C program and
# the engine's callers among them. (No Python for Windows is at hand here,
# so the Python program runs on Linux only.)
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/lib.sh
need_native_packages
need_packages g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 googletest pkg-config

# Debian keeps wine64 off the PATH; find it through its package, loudly.
wine=$(command -v wine64 || dpkg -L wine64 | grep -E '/wine64$' | head -n 1 || true)
if [ -z "$wine" ] || [ ! -x "$wine" ]; then
    echo "windows suite: wine64 not found (package wine64)" >&2
    exit 1
fi
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || wineserver="$(dirname "$wine")/wineserver"
if [ ! -x "$wineserver" ]; then
    echo "windows suite: wineserver not found beside $wine" >&2
    exit 1
fi

WINEPREFIX=$(mktemp -d /tmp/nevtabd-wine-XXXXXX)
export WINEPREFIX WINEDEBUG=-all
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
# One server for the whole run, so each program starts in milliseconds, and
# Wine's services started here, away from the pipes the tests read: a
# service that inherited a test's pipe would keep it open.
"$wineserver" -p </dev/null >/dev/null 2>&1
"$wine" wineboot --init </dev/null >/dev/null 2>&1

top=$PWD
cmake -S . -B build-win/host -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-win/host -j 4 --target process_tests nevtabd_crosscheck

# GoogleTest for mingw, from the sources Debian ships.
cmake -S /usr/src/googletest -B build-win/gtest-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$top/export/mingw-w64-x86_64.cmake" -DBUILD_GMOCK=OFF \
    -DCMAKE_INSTALL_PREFIX="$top/build-win/gtest"
cmake --build build-win/gtest-build -j 4
cmake --install build-win/gtest-build >/dev/null

cmake -S . -B build-win/cross -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$top/export/mingw-w64-x86_64.cmake" \
    -DGTest_DIR="$top/build-win/gtest/lib/cmake/GTest" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" \
    -DNEVTABD_HOST_BUILD="$top/build-win/host"
cmake --build build-win/cross -j 4

log=$(mktemp)
ctest --test-dir build-win/cross -j 4 --output-on-failure --no-tests=error 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
skipped=0
grep -E -q '\*\*\*Skipped|Not Run|tests did not run|\[  SKIPPED \]' "$log" && skipped=1
rm -f "$log"
if [ "$status" -ne 0 ]; then
    echo "windows suite: tests failed" >&2
    exit 1
fi
if [ "$skipped" -ne 0 ]; then
    echo "windows suite: some tests were skipped" >&2
    exit 1
fi

# The installed tree as a Windows project takes it: C and C++ programs
# through the CMake package, and the C programs through pkg-config, linked
# against the installed import libraries and run with the installed DLLs
# found on Wine's search path.
prefix=$top/build-win/prefix
rm -rf "$prefix" build-win/consumer build-win/consumer-pc
cmake --install build-win/cross --prefix "$prefix"
installed=$(cd "$prefix" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
expected="./bin/nevtabd.dll ./bin/nevtabd_status.dll \
./include/nevtabd.f90 ./include/nevtabd.h ./include/nevtabd_engine.h ./include/nevtabd_status.h \
./lib/cmake/nevtabd/nevtabd-config-version.cmake ./lib/cmake/nevtabd/nevtabd-config.cmake \
./lib/cmake/nevtabd/nevtabd-targets-release.cmake ./lib/cmake/nevtabd/nevtabd-targets.cmake \
./lib/nevtabd.dll.a ./lib/nevtabd_status.dll.a \
./lib/pkgconfig/nevtabd.pc ./lib/pkgconfig/nevtabd_status.pc "
if [ "$installed" != "$expected" ]; then
    echo "windows suite: installed [$installed], expected [$expected]" >&2
    exit 1
fi
cmake -S tests/hosts/consumer -B build-win/consumer -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$top/export/mingw-w64-x86_64.cmake" \
    -Dnevtabd_DIR="$prefix/lib/cmake/nevtabd" -DCONSUMER_FORTRAN=OFF
cmake --build build-win/consumer -j 4
mkdir -p build-win/consumer-pc
pc_version=$(PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" pkg-config --modversion nevtabd)
# shellcheck disable=SC2046  # the flags are words
x86_64-w64-mingw32-gcc-posix -std=c99 -Wall -Wextra -pedantic -Werror \
    -DEXPECTED_VERSION="\"$pc_version\"" tests/hosts/consumer/consumer.c \
    $(PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" pkg-config --cflags --libs nevtabd) \
    -o build-win/consumer-pc/consumer_c.exe
# shellcheck disable=SC2046
x86_64-w64-mingw32-gcc-posix -std=c99 -Wall -Wextra -pedantic -Werror tests/hosts/consumer/consumer_status.c \
    $(PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" pkg-config --cflags --libs nevtabd_status nevtabd) \
    -o build-win/consumer-pc/consumer_status_c.exe
WINEPATH="Z:${prefix//\//\\}\\bin"
export WINEPATH
for exe in build-win/consumer/consumer_c.exe build-win/consumer/consumer_cxx.exe \
        build-win/consumer-pc/consumer_c.exe build-win/consumer/consumer_status_c.exe \
        build-win/consumer-pc/consumer_status_c.exe; do
    dlls=nevtabd.dll
    case $exe in *status* | *cxx*) dlls="nevtabd_status.dll nevtabd.dll" ;; esac
    for dll in $dlls; do
        if ! x86_64-w64-mingw32-objdump -p "$exe" | grep "DLL Name: $dll\$" >/dev/null; then
            echo "windows suite: $exe does not import $dll" >&2
            exit 1
        fi
    done
    if ! "$wine" "$exe" </dev/null; then
        echo "windows suite: $exe failed against the installed DLL" >&2
        exit 1
    fi
done
