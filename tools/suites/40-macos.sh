#!/usr/bin/env bash
# The macOS dylib, checked without a Mac: every source of the library is
# compiled for x86_64-apple-macos and arm64-apple-macos by clang 14, through
# the project's own CMake settings and warnings, and linked by lld's Mach-O
# linker into a dylib whose install name, exports and R link are read back.
# No macOS SDK is available here, so glibc's headers stand in for Darwin's
# C library (see tools/macos-check.cmake) and the system's libraries are not
# linked: their symbols are left for the loader. The dylib is never run;
# what the library does on macOS is tested on Linux through its `target`.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/lib.sh
need_packages cmake ninja-build clang-14 lld-14 llvm-14 libc++-14-dev libc6-dev-arm64-cross

top=$PWD
libcxx=/usr/lib/llvm-14/include/c++/v1
objdump=llvm-objdump-14
# The system's libraries are the loader's business here: none can be linked.
link_flags="-fuse-ld=lld -nostdlib -Wl,-undefined,dynamic_lookup -Wno-unused-command-line-argument"
# Every source of the library is one object.
sources=$(ls interp/*.cpp diag/*.cpp | wc -l)
expected_exports=$(sed -n 's/^\([a-z_]*\)$/_\1/p' export/symbols.txt | sort)
version=$(sed -n 's/^project(nevtabd VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
major=${version%%.*}

fail() {
    echo "macos suite: $*" >&2
    exit 1
}

configure() {  # DIR ARCH LIBC-DIRS [CMAKE ARGS...]
    local dir=$1 arch=$2 libc=$3
    shift 3
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$top/tools/macos-check.cmake" \
        -DNEVTABD_MACOS_ARCH="$arch" -DNEVTABD_LIBCXX="$libcxx" -DNEVTABD_LIBC="$libc" \
        -DNEVTABD_TESTS=OFF -DCMAKE_OSX_DEPLOYMENT_TARGET=13.3 \
        -DCMAKE_SHARED_LINKER_FLAGS="$link_flags" "$@"
}

check_arch() {  # ARCH CPUTYPE LIBC-DIRS
    local arch=$1 cputype=$2 libc=$3
    local dir=build-mac/$arch
    rm -rf "$dir" "$dir-r"
    configure "$dir" "$arch" "$libc"
    grep -q '^NEVTABD_LINK_R:BOOL=OFF$' "$dir/CMakeCache.txt" ||
        fail "$arch: R's library linked by default though none for macOS was found"
    cmake --build "$dir" -j 4 --target nevtabd_objects nevtabd

    local objects
    objects=$(find "$dir/CMakeFiles/nevtabd_objects.dir" -name '*.o' | sort)
    [ "$(echo "$objects" | wc -l)" -eq "$sources" ] || fail "$arch: expected $sources objects, got: $objects"
    for o in $objects "$dir/libnevtabd.dylib"; do
        $objdump --macho --private-header "$o" | grep -q "MH_MAGIC_64 *$cputype " ||
            fail "$arch: $o is not a 64-bit Mach-O file for $cputype"
    done

    local lib=$dir/libnevtabd.dylib id exports used
    id=$($objdump --macho --dylib-id "$lib" | sed -n 2p)
    [ "$id" = "@rpath/libnevtabd.$major.dylib" ] || fail "$arch: install name is '$id'"
    # libnevtabd.dylib, the name R's dyn.load is given, links to the versioned
    # file; the dylib's ID carries the compatibility and current versions.
    [ -L "$lib" ] || fail "$arch: $lib is not a link to the versioned dylib"
    $objdump --macho --dylibs-used "$lib" | sed -n 2p |
        grep -q -F "$id (compatibility version $major.0.0, current version $version)" ||
        fail "$arch: versions: $($objdump --macho --dylibs-used "$lib" | sed -n 2p)"
    exports=$($objdump --macho --exports-trie "$lib" | awk '/^0x/ {print $2}' | sort)
    [ "$exports" = "$expected_exports" ] ||
        fail "$arch: exports are [$exports], listed [$expected_exports]"
    used=$($objdump --macho --dylibs-used "$lib" | tail -n +2 | awk '{print $1}')
    [ "$used" = "$id" ] || fail "$arch: links [$used] without R"

    # With R's library found, the option defaults ON and the dylib records it.
    # A stub of R's library (Mach-O, R's install name) takes its place.
    mkdir -p "$dir-r/stub"
    echo 'void Rf_stub(void) {}' >"$dir-r/stub/stub.c"
    clang-14 -target "$arch-apple-macos13.3" -dynamiclib $link_flags \
        -install_name @rpath/libR.dylib "$dir-r/stub/stub.c" -o "$dir-r/stub/libR.dylib"
    configure "$dir-r" "$arch" "$libc" -DNEVTABD_R_LIBRARY="$top/$dir-r/stub/libR.dylib"
    grep -q '^NEVTABD_LINK_R:BOOL=ON$' "$dir-r/CMakeCache.txt" ||
        fail "$arch: R's library found but not linked by default"
    cmake --build "$dir-r" -j 4 --target nevtabd
    $objdump --macho --dylibs-used "$dir-r/libnevtabd.dylib" | grep -q '^[[:space:]]*@rpath/libR.dylib ' ||
        fail "$arch: the dylib does not record R's library"
    echo "macos suite: $arch: $sources objects, dylib $id, exports $(echo $exports), R linked when found"
}

check_arch x86_64 X86_64 "/usr/include/x86_64-linux-gnu;/usr/include"
check_arch arm64 ARM64 "/usr/aarch64-linux-gnu/include"

# An older deployment target is refused at configure time, not deep in a
# compile error: std::to_chars for doubles is in libc++ from macOS 13.3.
if configure build-mac/old x86_64 "/usr/include/x86_64-linux-gnu;/usr/include" \
        -DCMAKE_OSX_DEPLOYMENT_TARGET=11.0 >build-mac/old.log 2>&1; then
    fail "deployment target 11.0 was accepted"
fi
grep -q 'CMAKE_OSX_DEPLOYMENT_TARGET 13.3' build-mac/old.log ||
    fail "deployment target 11.0 refused for another reason: $(tail -5 build-mac/old.log)"
rm -rf build-mac/old build-mac/old.log
echo "macos suite: passed"
