#!/usr/bin/env bash
# The library on other processors, run under emulation: cross-built with
# Debian's cross compilers for aarch64 with GCC (arm64 Linux), aarch64 with
# clang aimed at Apple's M1 (the compiler and instruction set of Apple
# Silicon Macs, whose suite 40 only compiles) and s390x with GCC (big-endian),
# through the project's own CMake (export/*-linux-gnu*.cmake), each with
# GoogleTest built from Debian's sources for it. Every test of the ctest
# suite runs under qemu-user, and is compared with x86-64's:
#
#   - the unit, digits, thread, heap, process, Fortran and fuzz-corpus
#     tests run as target programs; the process tests (pipes, files, ptys)
#     start the emulated driver, and the host's own process tests watch it
#     too;
#   - crosscheck: the results of randomized calls, as bits, identical to
#     the host build's;
#   - refusals: a few hundred randomized refused calls, each one's exit
#     status and standard output and error, byte for byte the host's.
#
# Left to the native suites, which run them on x86-64 only: the tests that
# load the library into R (this machine's R is x86-64; see
# docs/platforms.md).
#
# The benchmark runs once per target as a smoke test, against Debian's
# Google Benchmark for the target: it must run and print its rows; its
# figures under emulation mean nothing.
#
# Needs no binfmt_misc: programs run as `qemu-<cpu>-static -L /usr/<triple>`.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/lib.sh
need_native_packages
need_packages g++-aarch64-linux-gnu g++-s390x-linux-gnu gfortran-aarch64-linux-gnu \
    gfortran-s390x-linux-gnu clang-14 qemu-user-static googletest

fail() {
    echo "cross suite: $*" >&2
    exit 1
}

top=$PWD
out=$top/build-cross
jobs=$(jobs)


# The host's side of the comparisons (its runner, results and process
# tests): the native suite's build, configured as it configures it, so that
# after that suite nothing is built again.
host=$top/build
cmake -S . -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$host" -j "$jobs" --target process_tests nevtabd_crosscheck nevtabd_refusals

# Google Benchmark for the targets, for the benchmark's smoke test: Debian's
# arm64 and s390x packages, fetched by apt-get with a list of packages of
# its own and unpacked under $out/benchmark. They are not installed:
# multiarch would bring the targets' C libraries into /lib/<triple>, where
# the emulated programs' loader (the cross packages') would take them
# before its own.
benchmark=$out/benchmark
fetch_benchmark() {
    local apt=$out/apt deb arch
    [ -f "$benchmark/fetched" ] && return 0
    rm -rf "$apt" "$benchmark"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$benchmark"
    local opts=(-q -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache"
        -o APT::Architecture=arm64 -o APT::Architectures::=arm64 -o APT::Architectures::=s390x
        -o Acquire::Languages=none -o APT::Sandbox::User=root)
    apt-get "${opts[@]}" update >/dev/null
    (cd "$apt" && apt-get "${opts[@]}" download \
        libbenchmark1debian:arm64 libbenchmark-dev:arm64 \
        libbenchmark1debian:s390x libbenchmark-dev:s390x >/dev/null)
    for deb in "$apt"/*.deb; do
        arch=${deb##*_}
        dpkg-deb -x "$deb" "$benchmark/${arch%.deb}"
    done
    rm -rf "$apt"
    touch "$benchmark/fetched"
}
fetch_benchmark

# One target: NAME TOOLCHAIN TRIPLE DEBIAN-ARCH MACHINE (as readelf names it)
# ENDIANNESS gcc|clang
cross() {
    local name=$1 toolchain=$top/export/$2 triple=$3 arch=$4 machine=$5 endian=$6 compiler=$7
    local dir=$out/$name bench_lib=$benchmark/$4/usr/lib/$3
    echo "--- $name"
    # GoogleTest for the target, from the sources Debian ships.
    cmake -S /usr/src/googletest -B "$dir/gtest-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
        -DCMAKE_INSTALL_PREFIX="$dir/gtest"
    cmake --build "$dir/gtest-build" -j "$jobs"
    cmake --install "$dir/gtest-build" >/dev/null

    cmake -S . -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGTest_DIR="$dir/gtest/lib/cmake/GTest" \
        -DNEVTABD_HOST_BUILD="$host" \
        -DNEVTABD_BENCH=ON -Dbenchmark_DIR="$bench_lib/cmake/benchmark"
    cmake --build "$dir/build" -j "$jobs"

    # Built for the target, by the compiler meant.
    local lib=$dir/build/libnevtabd.so header comment
    header=$(readelf -h "$lib")
    grep -q "Machine: *$machine\$" <<<"$header" || fail "$name: $lib is not for $machine: $header"
    grep -q "Data: .*$endian endian" <<<"$header" || fail "$name: $lib is not $endian endian"
    comment=$(readelf -p .comment "$lib")
    if grep -q 'clang version' <<<"$comment"; then
        [ "$compiler" = clang ] || fail "$name: $lib was compiled by clang: $comment"
    else
        [ "$compiler" = gcc ] || fail "$name: $lib was not compiled by clang: $comment"
    fi

    # Every test, under the emulator. The digits test draws 10^6 random
    # doubles here, not 10^7: the native suite draws those, and the
    # deterministic cases (every binade's ends, subnormals, ties) run in full.
    local log=$dir/ctest.log status=0
    NEVTABD_DIGITS_COUNT=1000000 \
        ctest --test-dir "$dir/build" -j "$jobs" --output-on-failure --no-tests=error 2>&1 |
        tee "$log" || status=$?
    [ "$status" -eq 0 ] || fail "$name: tests failed"
    # A skipped test is a missing tool or a disabled check: a failure here.
    if grep -E -q '\*\*\*Skipped|Not Run|tests did not run|\[  SKIPPED \]' "$log"; then
        fail "$name: some tests were skipped"
    fi
    for t in crosscheck_identical refusals_identical process_tests_host fortran_caller \
        fortran_module_caller; do
        grep -E -q "Test +#[0-9]+: $t \.+ +Passed" "$log" || fail "$name: $t did not pass"
    done

    # The benchmark, a few rows of it: it must run and print its summary.
    # Times under emulation say nothing about the target's speed.
    # qemu 7.2 shows an s390x program the host's /proc/cpuinfo, whose lines
    # Google Benchmark's s390x parser cannot take (it throws out_of_range);
    # the emulator's prefix (-L, where the guest's paths are looked up
    # first) is then one of the suite's own, with an s390x /proc/cpuinfo.
    local prefix=/usr/$triple rows
    if [ "$arch" = s390x ]; then
        prefix=$dir/qemu-prefix
        rm -rf "$prefix"
        mkdir -p "$prefix/proc"
        ln -s "/usr/$triple/lib" "$prefix/lib"
        printf '%s\n' 'vendor_id       : IBM/S390' '# processors    : 1' \
            'bogomips per cpu: 3241.00' 'max thread id   : 0' \
            'processor 0: version = 00,  identification = 000000,  machine = 3906' \
            >"$prefix/proc/cpuinfo"
    fi
    LD_LIBRARY_PATH=$bench_lib "qemu-${triple%%-*}-static" -L "$prefix" \
        "$dir/build/bench/nevtabd_bench" --benchmark_min_time=0.01 --benchmark_color=false \
        --benchmark_filter='^(nevtab|reference)/order:(1|3)/[a-z]+/nxy:1000/' >"$dir/bench.log" 2>&1 ||
        fail "$name: the benchmark failed: $(tail -20 "$dir/bench.log")"
    rows=$(grep -E -c '^(sorted|reversed|drawn) +(even|uneven) +[13] +1000 +750000 +0 +[0-9.]+ +[0-9.]+ +[0-9.]+' \
        "$dir/bench.log" || true)
    [ "$rows" -eq 12 ] || fail "$name: the benchmark printed $rows of 12 rows: $(cat "$dir/bench.log")"
    echo "cross suite: $name: the benchmark ran (emulated: its times mean nothing)"
}

cross aarch64-gcc aarch64-linux-gnu.cmake aarch64-linux-gnu arm64 AArch64 little gcc
cross aarch64-clang aarch64-linux-gnu-clang.cmake aarch64-linux-gnu arm64 AArch64 little clang
cross s390x-gcc s390x-linux-gnu.cmake s390x-linux-gnu s390x 'IBM S/390' big gcc
echo "cross suite: passed"
