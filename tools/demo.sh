#!/usr/bin/env bash
# Builds the library and its R package, installs the package into a private
# library (build-demo/Rlib) and runs the main job: R's table of the vapour
# pressure of mercury interpolated at orders 0 to 5, a table and a plot.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/lib.sh
need_native_packages
need_packages fonts-dejavu-core
out=build-demo
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNEVTABD_TESTS=OFF
cmake --build "$out" -j "$(jobs)" --target nevtabd
rm -rf "$out/rpkg" "$out/Rlib"
mkdir -p "$out/rpkg" "$out/Rlib"
(cd "$out/rpkg" && R CMD build --no-manual --no-build-vignettes ../../r/nevtabd >/dev/null)
R CMD INSTALL --no-test-load -l "$out/Rlib" "$out"/rpkg/nevtabd_*.tar.gz >"$out/rpkg/install.log" 2>&1 ||
    { cat "$out/rpkg/install.log" >&2; exit 1; }
R_LIBS="$out/Rlib" Rscript --vanilla examples/pressure_demo.R "$out/pressure_demo.png"
