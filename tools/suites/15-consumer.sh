#!/usr/bin/env bash
# The libraries as a downstream project takes them. They are built and
# installed into a fresh prefix and the build tree removed; then, against the
# installed tree alone: the installed files, links, SONAMEs and exports; C, C++
# and Fortran programs (the module, both libraries' routines) built through
# find_package; the C programs and the Fortran one built with plain
# cc/gfortran and pkg-config; calls that break the Fortran interfaces refused
# at compile time; a Python program calling the status library through ctypes
# with numpy arrays, every refusal returned and its values compared bit for
# bit with the main library's; R loading the installed main library; version
# requests; and all of it again once the prefix is moved.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/lib.sh
need_native_packages
need_packages pkg-config python3 python3-numpy
# Debian's Python, the one python3-numpy is for (another python3 may come
# first on the PATH).
python=/usr/bin/python3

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
cmake --build "$out/lib" -j "$(jobs)" --target nevtabd nevtabd_status
cmake --install "$out/lib" --prefix "$out/prefix"
cmake --install "$out/lib" --prefix "$out/runtime" --component Runtime
rm -rf "${out:?}/lib"

listing() {  # DIR: its files, and links with their targets
    (cd "$1" && find . -type f -printf '%P\n' -o -type l -printf '%P -> %l\n' | sort)
}
so=libnevtabd.so
status_so=libnevtabd_status.so
expected="include/nevtabd.f90
include/nevtabd.h
include/nevtabd_status.h
lib/cmake/nevtabd/nevtabd-config-version.cmake
lib/cmake/nevtabd/nevtabd-config.cmake
lib/cmake/nevtabd/nevtabd-targets-release.cmake
lib/cmake/nevtabd/nevtabd-targets.cmake
lib/$so -> $so.$major
lib/$so.$major -> $so.$version
lib/$so.$version
lib/$status_so -> $status_so.$major
lib/$status_so.$major -> $status_so.$version
lib/$status_so.$version
lib/pkgconfig/nevtabd.pc
lib/pkgconfig/nevtabd_status.pc"
[ "$(listing "$out/prefix")" = "$expected" ] ||
    fail "installed: $(listing "$out/prefix"), expected: $expected"
[ "$(listing "$out/runtime")" = "$(grep -E "^lib/($so|$status_so)\.$major" <<<"$expected")" ] ||
    fail "the Runtime component holds: $(listing "$out/runtime")"

for name in "$so:symbols.txt" "$status_so:status-symbols.txt"; do
    lib=$out/prefix/lib/${name%%:*}.$version
    dynamic=$(objdump -p "$lib")
    [ "$(awk '$1 == "SONAME" {print $2}' <<<"$dynamic")" = "${name%%:*}.$major" ] ||
        fail "SONAME: $dynamic"
    if grep -E -q '^ *(RPATH|RUNPATH) ' <<<"$dynamic"; then
        fail "$lib keeps a search path: $(grep -E 'R(UN)?PATH' <<<"$dynamic")"
    fi
    # Each library stands alone: neither needs the other.
    if grep -E -q '^ *NEEDED +libnevtabd' <<<"$dynamic"; then
        fail "$lib needs $(awk '$1 == "NEEDED" && $2 ~ /^libnevtabd/ {print $2}' <<<"$dynamic")"
    fi
    cmake -DLIB="$lib" -DSYMBOLS="$top/export/${name#*:}" -P tests/check_exports.cmake
done

# The programs must find each library they name through its SONAME, in PREFIX.
linked_from() {  # PROGRAM PREFIX LIBRARY...
    local program=$1 prefix=$2 lib loaded
    shift 2
    for lib in "$@"; do
        loaded=$(ldd "$program" | awk -v so="$lib.$major" '$1 == so && $2 == "=>" {print $3}')
        if [ -z "$loaded" ] ||
                [ "$(readlink -f "$loaded")" != "$(readlink -f "$prefix/lib/$lib.$major")" ]; then
            fail "$program does not load $lib.$major from $prefix: $(ldd "$program")"
        fi
    done
}

# Which libraries each consumer program links.
libraries_of() {  # PROGRAM
    case $1 in
    consumer_c | consumer_cxx) echo "$so" ;;
    *) echo "$so $status_so" ;;
    esac
}

# The Python program, with the libraries of PREFIX loaded by path.
with_python() {  # PREFIX
    "$python" tests/consumer/consumer_status.py "$1/lib/$status_so.$major" "$1/lib/$so.$major" ||
        fail "the Python program failed against $1"
}

with_cmake() {  # PREFIX BUILD-DIR
    cmake -S tests/consumer -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$1"
    cmake --build "$2" -j "$(jobs)"
    for p in consumer_c consumer_cxx consumer_fortran consumer_status_c; do
        "$2/$p" || fail "$p (CMake, $1) failed"
        # shellcheck disable=SC2046  # the names are words
        linked_from "$2/$p" "$1" $(libraries_of $p)
    done
}

with_pkg_config() {  # PREFIX BUILD-DIR
    local pc=(env PKG_CONFIG_LIBDIR="$1/lib/pkgconfig" pkg-config)
    local libdir
    [ "$("${pc[@]}" --modversion nevtabd)" = "$version" ] || fail "pkg-config --modversion"
    [ "$("${pc[@]}" --modversion nevtabd_status)" = "$version" ] ||
        fail "pkg-config --modversion nevtabd_status"
    libdir=$("${pc[@]}" --variable=libdir nevtabd)
    mkdir -p "$2"
    # shellcheck disable=SC2046  # the flags are words
    cc -std=c99 -Wall -Wextra -pedantic -Werror -DEXPECTED_VERSION="\"$version\"" \
        tests/consumer/consumer.c $("${pc[@]}" --cflags --libs nevtabd) -o "$2/consumer_c"
    # shellcheck disable=SC2046
    cc -std=c99 -Wall -Wextra -pedantic -Werror tests/consumer/consumer_status.c \
        $("${pc[@]}" --cflags --libs nevtabd_status nevtabd) -o "$2/consumer_status_c"
    # The module's source compiled by the caller, then the program against it.
    (cd "$2" && gfortran -c "$("${pc[@]}" --variable=fortran_module nevtabd)")
    # shellcheck disable=SC2046
    gfortran -I"$2" tests/consumer/consumer.f90 "$2/nevtabd.o" \
        $("${pc[@]}" --libs nevtabd nevtabd_status) -o "$2/consumer_fortran"
    for p in consumer_c consumer_fortran consumer_status_c; do
        LD_LIBRARY_PATH=$libdir "$2/$p" || fail "$p (pkg-config, $1) failed"
        # shellcheck disable=SC2046
        LD_LIBRARY_PATH=$libdir linked_from "$2/$p" "$1" $(libraries_of $p)
    done
}

with_cmake "$out/prefix" "$out/cmake"
with_pkg_config "$out/prefix" "$out/pc"
with_python "$out/prefix"

# The explicit interfaces refuse a count of the wrong kind and a missing one.
if gfortran -c -I"$out/pc" tests/consumer/wrong_call.f90 -o "$out/pc/wrong_call.o" \
        >"$out/pc/wrong_call.log" 2>&1; then
    fail "a call against the Fortran interfaces with wrong arguments compiled"
fi
for error in "Type mismatch in argument .nxy." "Missing actual argument for argument .order." \
        "Missing actual argument for argument .point."; do
    grep -E -q "$error" "$out/pc/wrong_call.log" ||
        fail "no error /$error/ for the wrong Fortran calls: $(cat "$out/pc/wrong_call.log")"
done

# R loads the installed main library by its name without a version.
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
with_python "$out/moved"
echo "consumer suite: passed"
