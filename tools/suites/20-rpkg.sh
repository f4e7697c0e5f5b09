#!/usr/bin/env bash
# The R package as CRAN's tools see it: R CMD build, then R CMD check of the
# tarball; any ERROR or WARNING fails the suite.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/lib.sh
need_native_packages
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pkg=$PWD/r/nevtabd
(cd "$work" && R CMD build --no-manual "$pkg")
status=0
(cd "$work" && R CMD check --no-manual nevtabd_*.tar.gz) \
    | tee "$work/check.out" || status=$?
if [ "$status" -ne 0 ] || ! grep -q '^Status: ' "$work/check.out" ||
    grep -E -q '^Status: .*(ERROR|WARNING)' "$work/check.out"; then
    echo "rpkg suite: R CMD check reported a problem (exit $status)" >&2
    for log in "$work"/nevtabd.Rcheck/00check.log "$work"/nevtabd.Rcheck/tests/*.Rout.fail; do
        [ -f "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
fi
