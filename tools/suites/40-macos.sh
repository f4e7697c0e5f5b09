#!/usr/bin/env bash
# The macOS dylib and the R package's code, checked without a Mac, for the
# oldest targets of CRAN's builds: x86_64-apple-macos10.13 and
# arm64-apple-macos11. clang 14 compiles every source of the libraries
# through the project's own CMake settings and warnings, and lld's Mach-O
# linker makes the two dylibs, the main one and the status library, whose
# install names, exports and links (R's for the main one only) are read
# back; the
# package's sources (the library's included) are compiled through its own
# configure and Makevars.
#
# Debian's libc++ headers carry no availability markup, so a clean compile
# proves nothing about the target: the objects' undefined symbols are the
# evidence. Each one must be listed in tools/macos-symbols.txt as present
# on the target, or, in the package's objects, be declared in R's headers.
# A probe that uses std::to_chars shows the check refusing it.
#
# No macOS SDK is available here, so glibc's headers stand in for Darwin's
# C library (see tools/macos-check.cmake) and the system's libraries are not
# linked: their symbols are left for the loader. Nothing is run; what the
# library does on macOS is tested on Linux through its `target`.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/lib.sh
need_packages cmake ninja-build make clang-14 lld-14 llvm-14 libc++-14-dev \
    libc6-dev-arm64-cross r-base-core r-base-dev

top=$PWD
libcxx=/usr/lib/llvm-14/include/c++/v1
objdump=llvm-objdump-14
nm=llvm-nm-14
symbols=$top/tools/macos-symbols.txt
# The system's libraries are the loader's business here: none can be linked.
link_flags="-fuse-ld=lld -nostdlib -Wl,-undefined,dynamic_lookup -Wno-unused-command-line-argument"
# Every source is one object, counted from the build manifest: the main
# library's are the core's and the report's, the status library's the
# core's and those of its own entry points.
main_sources=$(grep -c -E '^(core|report) ' export/manifest.txt)
status_sources=$(grep -c -E '^(core|status) ' export/manifest.txt)
version=$(sed -n 's/^project(nevtabd VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
major=${version%%.*}

fail() {
    echo "macos suite: $*" >&2
    exit 1
}

version_le() { [ "$(printf '%s\n%s\n' "$1" "$2" | sort -V | head -n 1)" = "$1" ]; }

# Fails unless every symbol that OBJECTS leave undefined (after what they
# define themselves, and what the dylibs among them export) is on the
# target: listed no newer than TARGET, or with ALLOW_R, an entry point of
# R's headers. Prints them.
check_undefined() {  # WHAT TARGET ALLOW_R OBJECTS...
    local what=$1 target=$2 allow_r=$3
    shift 3
    local defined undefined bad="" sym since f objects=()
    for f in "$@"; do [[ $f == *.dylib ]] || objects+=("$f"); done
    defined=$($nm --defined-only --extern-only -j "$@" | grep -v -e ':$' -e '^$' | sort -u)
    undefined=$($nm -u -j "${objects[@]}" | grep -v -e ':$' -e '^$' | sort -u |
        comm -23 - <(echo "$defined"))
    for sym in $undefined; do
        since=$(awk -v s="$sym" '$1 == s {print $2}' "$symbols")
        if [ -n "$since" ]; then
            case $since in
            linked | stand-in) ;;
            *) version_le "$since" "$target" || bad="$bad $sym (macOS $since)" ;;
            esac
        elif ! { [ "$allow_r" = yes ] && declared_by_r "${sym#_}"; }; then
            bad="$bad $sym (not listed)"
        fi
    done
    if [ -n "$bad" ]; then
        echo "macos suite: $what needs what macOS $target may lack:$bad" >&2
        return 1
    fi
    echo "macos suite: $what, macOS $target, undefined:" $undefined
}

# Each object is 64-bit Mach-O for CPUTYPE, made for macOS TARGET.
check_macho() {  # CPUTYPE TARGET FILES...
    local cputype=$1 target=$2 f headers
    shift 2
    for f in "$@"; do
        headers=$($objdump --macho --private-headers "$f")
        grep -q "MH_MAGIC_64 *$cputype " <<<"$headers" ||
            fail "$f is not a 64-bit Mach-O file for $cputype"
        grep -E -q "^ *(minos|version) $target\$" <<<"$headers" ||
            fail "$f is not made for macOS $target"
    done
}

# libc++'s headers, with glibc's as Darwin's C library, as in
# tools/macos-check.cmake, for the compiles outside CMake.
stand_in_headers() {  # LIBC-DIRS
    local flags="-stdlib=libc++ -nostdlibinc -U__nonnull -U__nullable -U__null_unspecified"
    flags="$flags -D_GNU_SOURCE -isystem $libcxx"
    for d in ${1//;/ }; do flags="$flags -isystem $d"; done
    echo "$flags"
}

# The same for C, without libc++.
stand_in_c_headers() {  # LIBC-DIRS
    local flags="-nostdlibinc -U__nonnull -U__nullable -U__null_unspecified -D_GNU_SOURCE" d
    for d in ${1//;/ }; do flags="$flags -isystem $d"; done
    echo "$flags"
}

configure() {  # DIR ARCH TARGET LIBC-DIRS [CMAKE ARGS...]
    local dir=$1 arch=$2 target=$3 libc=$4
    shift 4
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$top/tools/macos-check.cmake" \
        -DNEVTABD_MACOS_ARCH="$arch" -DNEVTABD_LIBCXX="$libcxx" -DNEVTABD_LIBC="$libc" \
        -DNEVTABD_TESTS=OFF -DCMAKE_OSX_DEPLOYMENT_TARGET="$target" \
        -DCMAKE_SHARED_LINKER_FLAGS="$link_flags" "$@"
}

# The package's code as R on macOS builds it: the sources as in the
# tarball, configure, then its Makevars with the variables of CRAN's
# macOS Makeconf, the compiler aimed at the target.
check_package() {  # ARCH CPUTYPE TARGET LIBC-DIRS
    local arch=$1 cputype=$2 target=$3 libc=$4
    local dir=$top/build-mac/$arch-pkg rhome
    rm -rf "$dir"
    mkdir -p "$dir"
    (cd "$dir" && R CMD build --no-build-vignettes --no-manual "$top/r/nevtabd" >build.log 2>&1) ||
        fail "$arch: R CMD build failed: $(tail -5 "$dir/build.log")"
    tar -xzf "$dir"/nevtabd_*.tar.gz -C "$dir"
    rhome=$dir/R
    stand_in_r_home "$rhome" ""
    cat >>"$rhome/etc/Makeconf" <<EOF
CXX17 = clang++-14 -target $arch-apple-macos$target $(stand_in_headers "$libc")
CXX17FLAGS = -Wall -g -O2
CXX17PICFLAGS = -fPIC
CXX17STD = -std=gnu++17
CXX_VISIBILITY = -fvisibility=hidden
R_INCLUDE_DIR = $rhome/include
ALL_CPPFLAGS = -I"\$(R_INCLUDE_DIR)" -DNDEBUG \$(PKG_CPPFLAGS) \$(CLINK_CPPFLAGS) \$(CPPFLAGS)
EOF
    (cd "$dir/nevtabd" && R_HOME=$rhome sh ./configure) >"$dir/configure.log" 2>&1 ||
        fail "$arch: the package's configure failed: $(cat "$dir/configure.log")"
    local objects
    objects=$(cd "$dir/nevtabd/src" && makevars_objects Makevars)
    (cd "$dir/nevtabd/src" && make -f Makevars -f "$rhome/etc/Makeconf" \
        "CXX=\$(CXX17) \$(CXX17STD)" "CXXFLAGS=\$(CXX17FLAGS)" "CXXPICFLAGS=\$(CXX17PICFLAGS)" \
        $objects) >"$dir/compile.log" 2>&1 ||
        fail "$arch: the package does not compile: $(tail -20 "$dir/compile.log")"
    ! grep -q 'warning:' "$dir/compile.log" || fail "$arch: the package compiles with warnings: $(grep -A3 'warning:' "$dir/compile.log")"
    grep -q -- '-ffp-contract=off -fno-fast-math' "$dir/compile.log" ||
        fail "$arch: the package is compiled without the floating-point flags"
    (
        cd "$dir/nevtabd/src"
        check_macho "$cputype" "$target" $objects
        check_undefined "$arch package ($(echo $objects | wc -w) objects)" "$target" yes $objects
    ) || exit 1
}

# lib<NAME>.dylib in DIR: its objects (COUNT of them, in the CMake object
# folders DIRS) made for the target and needing nothing it lacks, its
# install name and versions, its exports as listed in export/SYMBOLS, and
# that it links nothing but itself. Prints its install name.
check_dylib() {  # DIR ARCH CPUTYPE TARGET NAME SYMBOLS COUNT DIRS...
    local dir=$1 arch=$2 cputype=$3 target=$4 name=$5 list=$6 count=$7
    shift 7
    local lib=$dir/lib$name.dylib objects id exports expected used
    objects=$(for d in "$@"; do find "$dir/CMakeFiles/$d.dir" -name '*.o'; done | sort)
    [ "$(echo "$objects" | wc -l)" -eq "$count" ] ||
        fail "$arch: expected $count objects of $name, got: $objects"
    check_macho "$cputype" "$target" $objects "$lib"
    check_undefined "$arch $name ($count objects)" "$target" no $objects >&2 || exit 1

    id=$($objdump --macho --dylib-id "$lib" | sed -n 2p)
    [ "$id" = "@rpath/lib$name.$major.dylib" ] || fail "$arch: install name of $name is '$id'"
    # lib<name>.dylib, the name a linker or dyn.load is given, links to the
    # versioned file; the dylib's ID carries the compatibility and current
    # versions.
    [ -L "$lib" ] || fail "$arch: $lib is not a link to the versioned dylib"
    $objdump --macho --dylibs-used "$lib" | sed -n 2p |
        grep -q -F "$id (compatibility version $major.0.0, current version $version)" ||
        fail "$arch: versions of $name: $($objdump --macho --dylibs-used "$lib" | sed -n 2p)"
    exports=$($objdump --macho --exports-trie "$lib" | awk '/^0x/ {print $2}' | sort)
    expected=$(sed -n 's/^\([a-z_]*\)$/_\1/p' "export/$list" | sort)
    [ "$exports" = "$expected" ] ||
        fail "$arch: $name exports [$(echo $exports)], listed [$(echo $expected)]"
    used=$($objdump --macho --dylibs-used "$lib" | tail -n +2 | awk '{print $1}')
    [ "$used" = "$id" ] || fail "$arch: $name links [$(echo $used)] without R"
    echo "$id"
}

# The engine's callers as a Mac project builds them against the dylibs in
# DIR: the consumer suite's C program of the status library and its C++
# program, under strict warnings, linked by lld. Each is made for the
# target, records both dylibs by their install names and finds every
# routine of ours it calls among their exports; the C program needs nothing
# else the target lacks (the C++ one needs libc++ too, which this list
# does not cover).
check_consumers() {  # DIR ARCH CPUTYPE TARGET LIBC-DIRS
    local dir=$1 arch=$2 cputype=$3 target=$4 libc=$5 out=$1/consumers p used expected missing
    local strict="-target $arch-apple-macos$target -Wall -Wextra -pedantic -Werror -I$top/include"
    mkdir -p "$out"
    # shellcheck disable=SC2046,SC2086  # the flags are words
    clang-14 $strict $(stand_in_c_headers "$libc") -std=c99 -O2 \
        -c tests/hosts/consumer/consumer_status.c -o "$out/consumer_status_c.o"
    # shellcheck disable=SC2046,SC2086
    clang++-14 $strict $(stand_in_headers "$libc") -std=c++11 -O2 \
        -c tests/hosts/consumer/consumer.cpp -o "$out/consumer_cxx.o"
    expected=$(printf '@rpath/libnevtabd.%s.dylib\n@rpath/libnevtabd_status.%s.dylib' "$major" "$major")
    for p in consumer_status_c consumer_cxx; do
        # shellcheck disable=SC2086
        clang-14 -target "$arch-apple-macos$target" $link_flags "$out/$p.o" -L"$dir" \
            -lnevtabd_status -lnevtabd -o "$out/$p"
        check_macho "$cputype" "$target" "$out/$p.o" "$out/$p"
        used=$($objdump --macho --dylibs-used "$out/$p" | tail -n +2 | awk '{print $1}' | sort)
        [ "$used" = "$expected" ] || fail "$arch: $p links [$(echo $used)]"
        missing=$($nm -u -j "$out/$p.o" | grep -E '^_nevtab' | sort |
            comm -23 - <($nm --defined-only --extern-only -j "$dir"/libnevtabd*.dylib | sort -u))
        [ -z "$missing" ] || fail "$arch: $p needs what the dylibs do not export: $missing"
    done
    check_undefined "$arch consumer_status_c" "$target" no "$out/consumer_status_c.o" \
        "$dir/libnevtabd_status.dylib" "$dir/libnevtabd.dylib" >&2 || exit 1
    echo "macos suite: $arch: the engine's C and C++ callers link both dylibs"
}

check_arch() {  # ARCH CPUTYPE TARGET LIBC-DIRS
    local arch=$1 cputype=$2 target=$3 libc=$4
    local dir=build-mac/$arch
    rm -rf "$dir" "$dir-r"
    configure "$dir" "$arch" "$target" "$libc"
    grep -q '^NEVTABD_LINK_R:BOOL=OFF$' "$dir/CMakeCache.txt" ||
        fail "$arch: R's library linked by default though none for macOS was found"
    cmake --build "$dir" -j 4 --target nevtabd nevtabd_status

    local id status_id
    id=$(check_dylib "$dir" "$arch" "$cputype" "$target" nevtabd symbols.txt "$main_sources" \
        nevtabd_core nevtabd_objects)
    status_id=$(check_dylib "$dir" "$arch" "$cputype" "$target" nevtabd_status \
        status-symbols.txt "$status_sources" nevtabd_core nevtabd_status)
    check_consumers "$dir" "$arch" "$cputype" "$target" "$libc"

    # With R's library found, the option defaults ON and the main dylib
    # records it; the status library, made for callers without R, does not.
    # A stub of R's library (Mach-O, R's install name) takes its place.
    mkdir -p "$dir-r/stub"
    echo 'void Rf_stub(void) {}' >"$dir-r/stub/stub.c"
    clang-14 -target "$arch-apple-macos$target" -dynamiclib $link_flags \
        -install_name @rpath/libR.dylib "$dir-r/stub/stub.c" -o "$dir-r/stub/libR.dylib"
    configure "$dir-r" "$arch" "$target" "$libc" -DNEVTABD_R_LIBRARY="$top/$dir-r/stub/libR.dylib"
    grep -q '^NEVTABD_LINK_R:BOOL=ON$' "$dir-r/CMakeCache.txt" ||
        fail "$arch: R's library found but not linked by default"
    cmake --build "$dir-r" -j 4 --target nevtabd nevtabd_status
    $objdump --macho --dylibs-used "$dir-r/libnevtabd.dylib" | grep -q '^[[:space:]]*@rpath/libR.dylib ' ||
        fail "$arch: the dylib does not record R's library"
    if $objdump --macho --dylibs-used "$dir-r/libnevtabd_status.dylib" | grep -q 'libR'; then
        fail "$arch: the status dylib records R's library"
    fi
    echo "macos suite: $arch: dylibs $id and $status_id for macOS $target, R linked to the first when found"
}

# The check itself: std::to_chars is refused, by the version of libc++ that
# has it (13.3 for doubles, 10.15 for integers on x86_64).
check_probe() {  # ARCH TARGET LIBC-DIRS
    local arch=$1 target=$2 libc=$3
    local probe=build-mac/$arch-probe
    mkdir -p "$probe"
    printf '%s\n' '#include <charconv>' \
        'char* f(char* p, char* e, double v, int i) { return std::to_chars(std::to_chars(p, e, v).ptr, e, i).ptr; }' \
        >"$probe/probe.cpp"
    clang++-14 -target "$arch-apple-macos$target" $(stand_in_headers "$libc") -std=c++17 -O2 \
        -c "$probe/probe.cpp" -o "$probe/probe.o"
    if check_undefined "$arch probe" "$target" no "$probe/probe.o" 2>"$probe/refused.txt"; then
        fail "$arch: std::to_chars for doubles passed the check"
    fi
    grep -q '__ZNSt3__18to_charsEPcS0_d (macOS 13.3)' "$probe/refused.txt" ||
        fail "$arch: the probe refused for another reason: $(cat "$probe/refused.txt")"
    if ! version_le 10.15 "$target"; then
        grep -q '__u32toaEjPc (macOS 10.15)' "$probe/refused.txt" ||
            fail "$arch: integer std::to_chars not refused for macOS $target"
    fi
    echo "macos suite: $arch: a use of std::to_chars is refused:$(sed 's/.*lack://' "$probe/refused.txt")"
}

x86_64_libc="/usr/include/x86_64-linux-gnu;/usr/include"
arm64_libc="/usr/aarch64-linux-gnu/include"
check_arch x86_64 X86_64 10.13 "$x86_64_libc"
check_arch arm64 ARM64 11.0 "$arm64_libc"
check_package x86_64 X86_64 10.13 "$x86_64_libc"
check_package arm64 ARM64 11.0 "$arm64_libc"
check_probe x86_64 10.13 "$x86_64_libc"
check_probe arm64 11.0 "$arm64_libc"
echo "macos suite: passed"
