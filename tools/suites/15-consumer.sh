#!/usr/bin/env bash
# The libraries as a downstream project takes them. They are built and
# installed into a fresh prefix and the build tree removed; then, against the
# installed tree alone: the installed files, links, SONAMEs and exports; C, C++
# and Fortran programs (the module, both libraries' routines, the engine)
# built through find_package; the C programs and the Fortran one built with
# plain cc/gfortran and pkg-config; calls that break the Fortran interfaces
# refused at compile time; a Python program calling the status library and
# its engine through ctypes with numpy arrays, every refusal returned and its
# values compared bit for bit with the main library's; the README's recipes
# as written (the engine's C example built with pkg-config and an rpath, one
# Fortran module for two CMake programs, the Python example); R loading the
# installed main library; version requests; and all of it again once the
# prefix is moved. Then the static
# archives, linked by the C and Fortran drivers through find_package and
# pkg-config --static; the .pc files of DESTDIR installs with relative and
# absolute folders; and the library built inside a parent project with
# add_subdirectory, which installs nothing of it.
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
# The static archives and the parent project (both tested below) build
# beside the shared libraries: each build waits mostly on one long compile.
parent=$out/parent
cmake -S . -B "$out/static-lib" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DNEVTABD_TESTS=OFF -DNEVTABD_EXAMPLES=OFF >/dev/null
cmake -S tests/hosts/consumer/subproject -B "$parent" -G Ninja -DNEVTABD_TREE="$top" \
    -DEXPECTED_VERSION="$version" >/dev/null
trap wait EXIT
cmake --build "$out/static-lib" -j "$(jobs)" --target nevtabd nevtabd_status \
    >"$out/static-lib.log" 2>&1 &
static_build=$!
cmake --build "$parent" -j "$(jobs)" >"$out/parent.log" 2>&1 &
parent_build=$!
cmake -S . -B "$out/lib" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNEVTABD_TESTS=OFF
cmake --build "$out/lib" -j "$(jobs)" --target nevtabd nevtabd_status
cmake --install "$out/lib" --prefix "$out/prefix"
cmake --install "$out/lib" --prefix "$out/runtime" --component Runtime

listing() {  # DIR: its files, and links with their targets
    (cd "$1" && find . -type f -printf '%P\n' -o -type l -printf '%P -> %l\n' | sort)
}
so=libnevtabd.so
status_so=libnevtabd_status.so
expected="include/nevtabd.f90
include/nevtabd.h
include/nevtabd_engine.h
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
expected=$(sort <<<"$expected")  # as listing sorts, in this locale
[ "$(listing "$out/prefix")" = "$expected" ] ||
    fail "installed: $(listing "$out/prefix"), expected: $expected"
[ "$(listing "$out/runtime")" = "$(grep -E "^lib/($so|$status_so)\.$major" <<<"$expected")" ] ||
    fail "the Runtime component holds: $(listing "$out/runtime")"

# The .pc files of a DESTDIR install for /usr, as a distribution's packaging
# makes it, the same build configured again: relative folders name the
# prefix from the file's own folder; absolute ones are printed as they are,
# under the sysroot when one is given.
multiarch=lib/x86_64-linux-gnu
destdir_install() {  # DESTDIR LIBDIR
    cmake -S . -B "$out/lib" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR="$2" >/dev/null
    DESTDIR=$1 cmake --install "$out/lib" >/dev/null
    if [ ! -f "$1/usr/include/nevtabd.h" ] || [ ! -f "$1/usr/$multiarch/$so.$version" ]; then
        fail "DESTDIR install for LIBDIR $2: $(listing "$1")"
    fi
}
pc_flags() {  # DESTDIR LIBRARY [SYSROOT]: pkg-config --cflags --libs, system folders kept
    env PKG_CONFIG_LIBDIR="$1/usr/$multiarch/pkgconfig" PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 \
        PKG_CONFIG_ALLOW_SYSTEM_LIBS=1 ${3:+"PKG_CONFIG_SYSROOT_DIR=$3"} \
        pkg-config --cflags --libs "$2"
}
relative=$out/destdir-relative
absolute=$out/destdir-absolute
destdir_install "$relative" "$multiarch"
destdir_install "$absolute" "/usr/$multiarch"
for lib in nevtabd nevtabd_status; do
    pc=$multiarch/pkgconfig/$lib.pc
    # shellcheck disable=SC2016  # pkg-config's variable, as written
    grep -q -F 'prefix=${pcfiledir}/../../..' "$relative/usr/$pc" ||
        fail "$lib.pc for relative folders: $(cat "$relative/usr/$pc")"
    read -r -a flags <<<"$(pc_flags "$relative" "$lib")"
    if [ "${#flags[@]}" -ne 3 ] || [ "${flags[2]}" != "-l$lib" ] ||
            [ "$(readlink -f "${flags[0]#-I}")" != "$relative/usr/include" ] ||
            [ "$(readlink -f "${flags[1]#-L}")" != "$relative/usr/$multiarch" ]; then
        fail "$lib.pc for relative folders gives ${flags[*]}"
    fi
    if grep -q pcfiledir "$absolute/usr/$pc"; then
        fail "$lib.pc for absolute folders: $(cat "$absolute/usr/$pc")"
    fi
    for sysroot in "" "$absolute"; do
        read -r -a flags <<<"$(pc_flags "$absolute" "$lib" "$sysroot")"
        [ "${flags[*]}" = "-I$sysroot/usr/include -L$sysroot/usr/$multiarch -l$lib" ] ||
            fail "$lib.pc for absolute folders, sysroot '$sysroot': ${flags[*]}"
    done
done
rm -rf "${out:?}/lib"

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
    cmake -DLIB="$lib" -DSYMBOLS="$top/export/${name#*:}" -P tests/build/check_exports.cmake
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
    consumer_c) echo "$so" ;;
    *) echo "$so $status_so" ;;
    esac
}

# The Python program, with the libraries of PREFIX loaded by path.
with_python() {  # PREFIX
    "$python" tests/hosts/consumer/consumer_status.py "$1/lib/$status_so.$major" "$1/lib/$so.$major" ||
        fail "the Python program failed against $1"
}

# PROGRAM, built against PREFIX, must pass its checks and load each library
# it names from there through its SONAME, or, linked statically, neither
# library nor the C++ runtime.
runs() {  # PROGRAM PREFIX HOW shared|static
    local program=$1 name=${1##*/} output want needed
    output=$("$program") || fail "$name ($3, $2) failed: $output"
    case $name in
    consumer_c) want="nevtabd $version: all checks passed" ;;
    consumer_status_c) want="nevtabd_status $version: all checks passed" ;;
    *) want="all checks passed" ;;
    esac
    [ "$output" = "$want" ] || fail "$name ($3, $2) printed: $output"
    if [ "$4" = shared ]; then
        # shellcheck disable=SC2046  # the names are words
        linked_from "$program" "$2" $(libraries_of "$name")
    else
        needed=$(objdump -p "$program" | awk '$1 == "NEEDED" {print $2}')
        if grep -E -q '^lib(nevtabd|stdc\+\+)' <<<"$needed"; then
            fail "$name ($3, $2), linked statically, needs: $needed"
        fi
    fi
}

# Against the archives the C and Fortran programs are built without C++ in
# the project, so that each is linked by its own driver.
with_cmake() {  # PREFIX BUILD-DIR shared|static
    local programs=(consumer_c consumer_cxx consumer_fortran consumer_status_c) options=()
    if [ "$3" = static ]; then
        programs=(consumer_c consumer_fortran consumer_status_c)
        options=(-DCONSUMER_CXX=OFF)
    fi
    cmake -S tests/hosts/consumer -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$1" \
        "${options[@]}"
    cmake --build "$2" -j "$(jobs)"
    for p in "${programs[@]}"; do
        runs "$2/$p" "$1" CMake "$3"
    done
}

with_pkg_config() {  # PREFIX BUILD-DIR shared|static
    local pc=(env PKG_CONFIG_LIBDIR="$1/lib/pkgconfig" pkg-config)
    [ "$3" = shared ] || pc+=(--static)
    local libdir
    [ "$("${pc[@]}" --modversion nevtabd)" = "$version" ] || fail "pkg-config --modversion"
    [ "$("${pc[@]}" --modversion nevtabd_status)" = "$version" ] ||
        fail "pkg-config --modversion nevtabd_status"
    libdir=$("${pc[@]}" --variable=libdir nevtabd)
    mkdir -p "$2"
    # shellcheck disable=SC2046  # the flags are words
    cc -std=c99 -Wall -Wextra -pedantic -Werror -DEXPECTED_VERSION="\"$version\"" \
        tests/hosts/consumer/consumer.c $("${pc[@]}" --cflags --libs nevtabd) -o "$2/consumer_c"
    # shellcheck disable=SC2046
    cc -std=c99 -Wall -Wextra -pedantic -Werror tests/hosts/consumer/consumer_status.c \
        $("${pc[@]}" --cflags --libs nevtabd_status nevtabd) -o "$2/consumer_status_c"
    # The module's source compiled by the caller, then the program against it.
    (cd "$2" && gfortran -c "$("${pc[@]}" --variable=fortran_module nevtabd)")
    # shellcheck disable=SC2046
    gfortran -I"$2" tests/hosts/consumer/consumer.f90 "$2/nevtabd.o" \
        $("${pc[@]}" --libs nevtabd nevtabd_status) -o "$2/consumer_fortran"
    for p in consumer_c consumer_fortran consumer_status_c; do
        LD_LIBRARY_PATH=$libdir runs "$2/$p" "$1" pkg-config "$3"
    done
}

# The README's recipes as written: the fenced block after each line
# "<!-- consumer suite: NAME -->" of README.md, as the file NAME.
readme_block() {  # NAME DIR
    awk -v marker="<!-- consumer suite: $1 -->" '
        $0 == marker { found = 1; next }
        found == 1 && /^```/ { found = 2; next }
        found == 2 && /^```/ { exit }
        found == 2 { print }' README.md >"$2/$1"
    [ -s "$2/$1" ] || fail "README.md has no block marked $1"
}

# Against PREFIX: the engine's C example built by the README's own
# commands (pkg-config, an rpath) and run with no search path set; the
# Fortran recipe of one module for two programs, under Ninja; the Python
# example, the library found by its SONAME.
with_readme() {  # PREFIX DIR
    local prefix=$1 dir=$2 output name
    rm -rf "$dir"
    mkdir -p "$dir"
    for name in engine.c engine.sh app.f90 fortran.cmake engine.py; do
        readme_block "$name" "$dir"
    done
    output=$(cd "$dir" && env -u LD_LIBRARY_PATH PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" \
        bash -euo pipefail engine.sh) || fail "the README's engine.c: $output"
    [ "$output" = "0 6.25 49, estimate at 2.5: 0.75
refused, 991: x0[3] = 7 lies outside the table [1, 5]" ] ||
        fail "the README's engine.c printed: $output"
    linked_from "$dir/engine" "$prefix" "$status_so"

    sed 's/\<app\>/report/g' "$dir/app.f90" >"$dir/report.f90"
    printf 'cmake_minimum_required(VERSION 3.21)\nproject(readme_fortran LANGUAGES Fortran)\n%s\n' \
        "$(cat "$dir/fortran.cmake")" >"$dir/CMakeLists.txt"
    cmake -S "$dir" -B "$dir/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
    cmake --build "$dir/build" -j "$(jobs)" >"$dir/build.log" 2>&1 ||
        fail "the README's Fortran recipe does not build: $(cat "$dir/build.log")"
    for name in app report; do
        output=$("$dir/build/$name") || fail "the README's Fortran $name failed: $output"
        [ "$(awk '{ print $1 + 0, $2 + 0, $3 + 0, $4 + 0 }' <<<"$output")" = "6.25 20.25 6.25 0.75" ] ||
            fail "the README's Fortran $name printed: $output"
        linked_from "$dir/build/$name" "$prefix" "$so"
    done

    output=$(cd "$dir" && LD_LIBRARY_PATH="$prefix/lib" "$python" engine.py 2>&1) ||
        fail "the README's Python example failed: $output"
    [ "$output" = "(array([ 0.  ,  6.25, 49.  ]), array([ nan, 0.75, 6.  ]))
NEVTABD_OUT_OF_RANGE: x0[2] = 7 lies outside the table [1, 5]" ] ||
        fail "the README's Python example printed: $output"
}

with_cmake "$out/prefix" "$out/cmake" shared
with_pkg_config "$out/prefix" "$out/pc" shared
with_python "$out/prefix"
with_readme "$out/prefix" "$out/readme"

# The explicit interfaces refuse a count of the wrong kind and a missing one.
if gfortran -c -I"$out/pc" tests/hosts/consumer/wrong_call.f90 -o "$out/pc/wrong_call.o" \
        >"$out/pc/wrong_call.log" 2>&1; then
    fail "a call against the Fortran interfaces with wrong arguments compiled"
fi
for error in "Type mismatch in argument .nxy." "Missing actual argument for argument .order." \
        "Missing actual argument for argument .point." "Type mismatch in argument .n0."; do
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
    if cmake -S tests/hosts/consumer/version -B "$out/version" -DCMAKE_PREFIX_PATH="$out/prefix" \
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
with_cmake "$out/moved" "$out/cmake-moved" shared
with_pkg_config "$out/moved" "$out/pc-moved" shared
with_python "$out/moved"

# The static archives, with their CMake targets and .pc files; the Runtime
# component has nothing to install.
wait "$static_build" || fail "the static build failed: $(cat "$out/static-lib.log")"
cmake --install "$out/static-lib" --prefix "$out/static"
cmake --install "$out/static-lib" --prefix "$out/static-runtime" --component Runtime
rm -rf "${out:?}/static-lib"
expected_static="$(grep -v -E "^lib/lib" <<<"$expected")
lib/libnevtabd.a
lib/libnevtabd_status.a"
expected_static=$(sort <<<"$expected_static")
[ "$(listing "$out/static")" = "$expected_static" ] ||
    fail "installed static: $(listing "$out/static"), expected: $expected_static"
if [ -d "$out/static-runtime" ] && [ -n "$(listing "$out/static-runtime")" ]; then
    fail "the static Runtime component holds: $(listing "$out/static-runtime")"
fi
with_cmake "$out/static" "$out/static-cmake" static
with_pkg_config "$out/static" "$out/static-pc" static

# Built by a parent project with add_subdirectory: only the libraries, linked
# as nevtabd::nevtabd and nevtabd::nevtabd_status (the project checks that no
# other target of ours exists); its install holds its own programs alone,
# and everything of ours once NEVTABD_INSTALL is on.
wait "$parent_build" || fail "the parent project's build failed: $(cat "$out/parent.log")"
for p in parent_c parent_status_c; do
    output=$("$parent/$p") || fail "$p (add_subdirectory) failed: $output"
    grep -q -x "nevtabd[_a-z]* $version: all checks passed" <<<"$output" ||
        fail "$p (add_subdirectory) printed: $output"
done
cmake --install "$parent" --prefix "$out/parent-prefix"
[ "$(listing "$out/parent-prefix")" = "$(printf 'bin/parent_c\nbin/parent_status_c')" ] ||
    fail "the parent project installs: $(listing "$out/parent-prefix")"
cmake -S tests/hosts/consumer/subproject -B "$parent" -DNEVTABD_INSTALL=ON >/dev/null
cmake --install "$parent" --prefix "$out/parent-installing" >/dev/null
expected_parent=$(printf 'bin/parent_c\nbin/parent_status_c\n%s' \
    "${expected//-release.cmake/-noconfig.cmake}" | sort)
[ "$(listing "$out/parent-installing")" = "$expected_parent" ] ||
    fail "with NEVTABD_INSTALL the parent project installs: $(listing "$out/parent-installing")"
echo "consumer suite: passed"
