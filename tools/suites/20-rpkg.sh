#!/usr/bin/env bash
# The R package as CRAN's tools see it: R CMD build (vignette and manual
# included), then R CMD check --as-cran of the tarball. Any ERROR or
# WARNING fails the suite, and so does any NOTE except those that only the
# lack of network access causes (below, and in the package's README).
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/lib.sh
need_native_packages
# The vignette (knitr, rmarkdown, pandoc), the PDF manual (LaTeX), the HTML
# manual's validation (tidy), the PDF size check (qpdf), the check of shell
# scripts (checkbashisms, from devscripts).
# The tests' suggested packages: bit64 (classed numbers), future.apply (a
# batch split over processes); the tests fail, not skip, without them here.
need_packages r-cran-bit64 r-cran-future.apply
export NEVTABD_REQUIRE_SUGGESTS=1
need_packages r-cran-knitr r-cran-rmarkdown pandoc qpdf tidy devscripts texinfo \
    texlive-latex-base texlive-latex-recommended texlive-fonts-recommended
# The manual's typewriter font, inconsolata, comes only in Debian's
# texlive-fonts-extra (half a gigabyte); CRAN's machines have it. The
# manual is checked the same with R's other fonts, which R_RD4PDF selects.
export R_RD4PDF=${R_RD4PDF:-times,hyper}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pkg=$PWD/r/nevtabd
(cd "$work" && R CMD build "$pkg")
status=0
# src/ reaches the library's sources through links; CRAN and Windows get
# only what the tarball holds, which must be the files themselves.
links=$(tar -tvzf "$work"/nevtabd_*.tar.gz | grep '^l' || true)
if [ -n "$links" ]; then
    echo "rpkg suite: the tarball holds links: $links" >&2
    status=1
fi
# The vignette as built: R's warnings and messages in its output are
# clutter for a reader, whatever the check thinks of them.
stray=$(tar -xzOf "$work"/nevtabd_*.tar.gz nevtabd/inst/doc/choosing-an-order.html |
    grep -E '#&gt; (Warning|Message|Error)' || true)
if [ -n "$stray" ]; then
    echo "rpkg suite: the vignette's output holds warnings or messages: $stray" >&2
    status=1
fi
(cd "$work" && R CMD check --as-cran nevtabd_*.tar.gz) \
    | tee "$work/check.out" || status=$?
log=$work/nevtabd.Rcheck/00check.log
# The checks that need the network: CRAN's incoming feasibility (the
# package database) and the clock's check of file times (a time server).
offline='checking (CRAN incoming feasibility|for future file timestamps) \.\.\.'
notes=$(grep -E '\.\.\. .*NOTE$' "$log" | grep -Ev "$offline" || true)
# Without tinytest (only suggested) the package's tests skip themselves and
# the check passes; here they must have run.
ran=$work/nevtabd.Rcheck/tests/tinytest.Rout
if ! grep -q '^All ok, [1-9][0-9]* results' "$ran" 2>/dev/null; then
    echo "rpkg suite: the package's tests did not run (is tinytest installed?)" >&2
    status=1
fi
if [ "$status" -ne 0 ] || ! grep -q '^Status: ' "$work/check.out" ||
    grep -E -q '^Status: .*(ERROR|WARNING)' "$work/check.out" || [ -n "$notes" ]; then
    echo "rpkg suite: R CMD check --as-cran reported a problem (exit $status)" >&2
    [ -n "$notes" ] && echo "NOTEs not caused by the lack of network: $notes" >&2
    for f in "$log" "$work"/nevtabd.Rcheck/tests/*.Rout.fail; do
        [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
    done
    exit 1
fi
