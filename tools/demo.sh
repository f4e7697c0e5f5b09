#!/usr/bin/env bash
# Builds the library and runs its main job.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/lib.sh
need_native_packages
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(jobs)" --target nevtabd polint_example
build/examples/polint_example
