#!/usr/bin/env bash
# The native build and its whole ctest suite.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/lib.sh
need_native_packages
# The R package's tests (r_package_tests) use bit64 and future.apply, and
# fail without them here.
need_packages r-cran-bit64 r-cran-future.apply
export NEVTABD_REQUIRE_SUGGESTS=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(jobs)"
log=$(mktemp)
ctest --test-dir build -j "$(jobs)" --output-on-failure --no-tests=error 2>&1 | tee "$log"
# A skipped test is a missing tool or a disabled check: treat it as a failure.
if grep -E -q '\*\*\*Skipped|Not Run|tests did not run' "$log"; then
    echo "native suite: some tests were skipped" >&2
    exit 1
fi
