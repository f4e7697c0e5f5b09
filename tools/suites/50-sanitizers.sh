#!/usr/bin/env bash
# The whole ctest suite under AddressSanitizer and UndefinedBehaviorSanitizer
# and again under ThreadSanitizer (every target built with them, the process
# tests' driver included), then the process tests with the driver under
# valgrind's memcheck. Left out: the checks that the libraries need only
# libc, which a sanitizer's runtime makes untrue by design, and under
# ThreadSanitizer the two tests that load the library into R.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/lib.sh
need_native_packages
need_packages valgrind clang-14 libclang-rt-14-dev

# A skipped test is a missing tool or a disabled check: treat it as a failure.
no_skips() {
    if grep -E -q '\*\*\*Skipped|Not Run|tests did not run' "$1"; then
        echo "sanitizer suite: some tests were skipped" >&2
        exit 1
    fi
}

log=$(mktemp)
vglogs=$(mktemp -d)
trap 'rm -rf "$log" "$vglogs"' EXIT

for preset in asan tsan; do
    echo "--- $preset"
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset" 2>&1 | tee "$log"
    no_skips "$log"
done

echo "--- valgrind"
# The plain driver of the fuzz preset's build (DWARF 4 there: valgrind
# 3.19 cannot read what clang 14 writes by default). valgrind writes its own
# messages to files, so the tests still see the driver's exact bytes; an
# error it finds changes the exit status.
cmake --preset fuzz
cmake --build --preset fuzz --target process_tests nevtabd_driver
driver="$PWD/build-fuzz/tests/nevtabd_driver"
NEVTABD_DRIVER="valgrind -q --error-exitcode=77 --leak-check=no --log-file=$vglogs/vg.%p $driver" \
    ctest --test-dir build-fuzz -j 4 --output-on-failure --no-tests=error \
    -R '^[A-Za-z]+(Stop|Run)\.' 2>&1 | tee "$log"
no_skips "$log"
ls "$vglogs"/vg.* >/dev/null  # the driver did run under valgrind
for f in "$vglogs"/vg.*; do
    if [ -s "$f" ]; then
        echo "valgrind reported:" >&2
        cat "$f" >&2
        exit 1
    fi
done
