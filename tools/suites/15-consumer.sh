#!/usr/bin/env bash
# The library as a downstream project takes it. It is built and installed
# into a fresh prefix and its build tree removed; then, against the installed
# tree alone: the installed files, links and SONAME; a C, a C++ and a Fortran
# program (the module) built through find_package; the C program and the
# Fortran one built with plain cc/gfortran and pkg-config; calls that break
# the Fortran interfaces refused at compile time; R loading the installed
# library; version requests; and all of it again once the prefix is moved.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/lib.sh
need_native_packages
need_packages pkg-config

top=$PWD
out=$top/build-consumer
version=$(sed -n 's/^project(nevtabd VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
major=${version%%.*}
minor=${version#*.}
minor=${minor%%.*}

fail() {
    echo "consumer suite: $*" >&2
    exit 1
}

rm -rf "$out"
cmake -S . -B "$out/lib" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNEVTABD_TESTS=OFF
cmake --build "$out/lib" -j "$(jobs)" --target nevtabd
cmake --install "$out/lib" --prefix "$out/prefix"
cmake --install "$out/lib" --prefix "$out/runtime" --component Runtime
rm -rf "${out:?}/lib"

listing() {  # DIR: its files, and links with their targets
    (cd "$1" && find . -type f -printf '%P\n' -o -type l -printf '%P -> %l\n' | sort)
}
so=libnevtabd.so
expected="include/nevtabd.f90
include/nevtabd.h
lib/cmake/nevtabd/nevtabd-config-version.cmake
lib/cmake/nevtabd/nevtabd-config.cmake
lib/cmake/nevtabd/nevtabd-targets-release.cmake
lib/cmake/nevtabd/nevtabd-targets.cmake
lib/$so -> $so.$major
lib/$so.$major -> $so.$version
lib/$so.$version
lib/pkgconfig/nevtabd.pc"
[ "$(listing "$out/prefix")" = "$expected" ] ||
    fail "installed: $(listing "$out/prefix"), expected: $expected"
[ "$(listing "$out/runtime")" = "$(grep -E "^lib/$so\.$major" <<<"$expected")" ] ||
    fail "the Runtime component holds: $(listing "$out/runtime")"

lib=$out/prefix/lib/$so.$version
dynamic=$(objdump -p "$lib")
[ "$(awk '$1 == "SONAME" {print $2}' <<<"$dynamic")" = "$so.$major" ] || fail "SONAME: $dynamic"
if grep -E -q '^ *(RPATH|RUNPATH) ' <<<"$dynamic"; then
    fail "the installed library keeps a search path: $(grep -E 'R(UN)?PATH' <<<"$dynamic")"
fi
cmake -DLIB="$lib" -DSYMBOLS="$top/export/symbols.txt" -P tests/check_exports.cmake

# The programs must find the library through the SONAME, in PREFIX.
linked_from() {  # PROGRAM PREFIX
    local loaded
    loaded=$(ldd "$1" | awk -v so="$so.$major" '$1 == so && $2 == "=>" {print $3}')
    if [ -z "$loaded" ] || [ "$(readlink -f "$loaded")" != "$(readlink -f "$2/lib/$so.$major")" ]; then
        fail "$1 does not load $so.$major from $2: $(ldd "$1")"
    fi
}

with_cmake() {  # PREFIX BUILD-DIR
    cmake -S tests/consumer -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$1"
    cmake --build "$2" -j "$(jobs)"
    for p in consumer_c consumer_cxx consumer_fortran; do
        "$2/$p" || fail "$p (CMake, $1) failed"
        linked_from "$2/$p" "$1"
    done
}

with_pkg_config() {  # PREFIX BUILD-DIR
    local pc=(env PKG_CONFIG_LIBDIR="$1/lib/pkgconfig" pkg-config)
    local libdir
    [ "$("${pc[@]}" --modversion nevtabd)" = "$version" ] || fail "pkg-config --modversion"
    libdir=$("${pc[@]}" --variable=libdir nevtabd)
    mkdir -p "$2"
    # shellcheck disable=SC2046  # the flags are words
    cc -std=c99 -Wall -Wextra -pedantic -Werror -DEXPECTED_VERSION="\"$version\"" \
        tests/consumer/consumer.c $("${pc[@]}" --cflags --libs nevtabd) -o "$2/consumer_c"
    # The module's source compiled by the caller, then the program against it.
    (cd "$2" && gfortran -c "$("${pc[@]}" --variable=fortran_module nevtabd)")
    # shellcheck disable=SC2046
    gfortran -I"$2" tests/consumer/consumer.f90 "$2/nevtabd.o" $("${pc[@]}" --libs nevtabd) \
        -o "$2/consumer_fortran"
    for p in consumer_c consumer_fortran; do
        LD_LIBRARY_PATH=$libdir "$2/$p" || fail "$p (pkg-config, $1) failed"
        LD_LIBRARY_PATH=$libdir linked_from "$2/$p" "$1"
    done
}

with_cmake "$out/prefix" "$out/cmake"
with_pkg_config "$out/prefix" "$out/pc"

# The explicit interfaces refuse a count of the wrong kind and a missing one.
if gfortran -c -I"$out/pc" tests/consumer/wrong_call.f90 -o "$out/pc/wrong_call.o" \
        >"$out/pc/wrong_call.log" 2>&1; then
    fail "a call against the Fortran interfaces with wrong arguments compiled"
fi
for error in "Type mismatch in argument .nxy." "Missing actual argument for argument .order."; do
    grep -E -q "$error" "$out/pc/wrong_call.log" ||
        fail "no error /$error/ for the wrong Fortran calls: $(cat "$out/pc/wrong_call.log")"
done

# R loads the installed library by its name without a version.
Rscript --vanilla -e "dyn.load('$out/prefix/lib/$so')
r <- .C('nevtabd_', as.double(1:5), as.double((1:5)^2), 2.5, y0 = 0, 5L, 1L, 2L)
stopifnot(identical(r\$y0, 6.25))"

# The version file: any 1.y with y <= the release's minor, nothing else.
for case in "1.0 found" "$version found" "$major.$((minor + 1)) refused" "$((major + 1)) refused"; do
    read -r want outcome <<<"$case"
    if cmake -S tests/consumer/version -B "$out/version" -DCMAKE_PREFIX_PATH="$out/prefix" \
            -DWANT="$want" >"$out/version.log" 2>&1; then
        got=found
    else
        got=refused
    fi
    [ "$got" = "$outcome" ] ||
        fail "find_package(nevtabd $want): $got, expected $outcome: $(cat "$out/version.log")"
    rm -rf "$out/version"
done

# Moved: nothing installed names the old prefix, and every build works again.
mv "$out/prefix" "$out/moved"
if grep -r -l -F "$out/prefix" "$out/moved"; then
    fail "installed files name the prefix they were installed to"
fi
with_cmake "$out/moved" "$out/cmake-moved"
with_pkg_config "$out/moved" "$out/pc-moved"
echo "consumer suite: passed"
