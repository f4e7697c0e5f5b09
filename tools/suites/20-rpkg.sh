#!/usr/bin/env bash
# The R package as CRAN's tools see it: R CMD build (vignette and manual
# included), then R CMD check --as-cran of the tarball. Any ERROR or
# WARNING fails the suite, and so does any NOTE except those that only the
# lack of network access causes, and the installed size while the library
# without its debug information stays small (both below and in the README).
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/lib.sh
need_native_packages
# The vignette (knitr, rmarkdown, pandoc), the PDF manual (LaTeX), the HTML
# manual's validation (tidy), the PDF size check (qpdf), the check of shell
# scripts (checkbashisms, from devscripts).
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
(cd "$work" && R CMD check --as-cran nevtabd_*.tar.gz) \
    | tee "$work/check.out" || status=$?
log=$work/nevtabd.Rcheck/00check.log
# The checks that need the network: CRAN's incoming feasibility (the
# package database) and the clock's check of file times (a time server).
offline='checking (CRAN incoming feasibility|for future file timestamps) \.\.\.'
accepted=$offline
# R compiles with -g, and the kernels' unrolled templates carry about eight
# times their code in debug information: the installed size passes 5 MB.
# The NOTE is taken while the library stripped of it stays under 2 MB.
size_note='checking installed package size \.\.\.'
if grep -Eq "$size_note .*NOTE$" "$log"; then
    stripped=$work/stripped.so
    cp "$work/nevtabd.Rcheck/nevtabd/libs/nevtabd.so" "$stripped"
    strip --strip-debug "$stripped"
    bytes=$(wc -c <"$stripped")
    echo "rpkg suite: nevtabd.so without debug information: $bytes bytes"
    if [ "$bytes" -le 2000000 ]; then accepted="$accepted|$size_note"; fi
fi
notes=$(grep -E '\.\.\. .*NOTE$' "$log" | grep -Ev "$accepted" || true)
if [ "$status" -ne 0 ] || ! grep -q '^Status: ' "$work/check.out" ||
    grep -E -q '^Status: .*(ERROR|WARNING)' "$work/check.out" || [ -n "$notes" ]; then
    echo "rpkg suite: R CMD check --as-cran reported a problem (exit $status)" >&2
    [ -n "$notes" ] && echo "NOTEs not caused by the lack of network: $notes" >&2
    for f in "$log" "$work"/nevtabd.Rcheck/tests/*.Rout.fail; do
        [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
    done
    exit 1
fi
