#!/bin/sh
# Before and after: the library of two builds under the same benchmark,
# pinned to one core and run in turns, each figure the median of the turns
# and, beside it, the fastest turn (on a shared machine a neighbour only ever
# adds time, so the fastest turns often compare better than the medians).
#
#   bench/compare.sh BEFORE_BUILD AFTER_BUILD [TURNS] [FILTER] [CORE]
#
# BEFORE_BUILD and AFTER_BUILD are build directories of this project (or any
# build with the same four exported routines), AFTER_BUILD configured with
# -DNEVTABD_BENCH=ON: its benchmark runs with each build's libnevtabd.so
# (found through LD_LIBRARY_PATH before the benchmark's RUNPATH). FILTER is a
# --benchmark_filter regex over the nevtab and floor rows (default: all).
# Prints batch, table (even or uneven), order, nxy, points, call (points a
# call, 0 for one call), ns per point before and after and after / before
# (medians, then fastest turns), the plain reference and the floor (medians
# of both sides' runs), and the load average at the start and at the end.
set -eu
before=$1
after=$2
turns=${3:-3}
filter=${4:-.}
core=${5:-1}
# REFERENCE=1 runs the plain reference's rows too, beside each row (a median
# of both sides' runs: it is the same code in both).
refs=
[ "${REFERENCE:-0}" = 1 ] && refs='|reference'
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Each side's library under every name the benchmark may ask for: a build
# from before the library had a SONAME has only libnevtabd.so, and the
# benchmark, linked against libnevtabd.so.1, would otherwise find AFTER's
# through its RUNPATH and compare that build with itself.
for side in before after; do
    eval dir=\$$side
    lib=$(ls "$dir"/libnevtabd.so.*.* 2>/dev/null | head -n 1)
    [ -n "$lib" ] || lib=$dir/libnevtabd.so
    [ -f "$lib" ] || { echo "compare.sh: no libnevtabd.so in $dir" >&2; exit 1; }
    mkdir "$tmp/$side"
    lib=$(cd "$(dirname "$lib")" && pwd)/$(basename "$lib")
    for name in libnevtabd.so libnevtabd.so.1; do ln -s "$lib" "$tmp/$side/$name"; done
done
echo "load: $(cat /proc/loadavg 2>/dev/null || uptime)"
t=1
while [ "$t" -le "$turns" ]; do
    for side in before after; do
        dir=$tmp/$side
        LD_LIBRARY_PATH="$dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" taskset -c "$core" \
            "$after/bench/nevtabd_bench" --benchmark_filter="^(nevtab|floor$refs)/.*($filter)" \
            --benchmark_min_time=0.2 2>/dev/null |
            awk -v s="$side" '/^(sorted|reversed|drawn) / {
                key = $1 " " $2 " " $3 " " $4 " " $5 " " $6
                print s, key, $7
                if ($8 != "nan") print "reference", key, $8
                if (NF >= 11 && $11 != "nan") print "floor", key, $11 }' \
                >>"$tmp/runs"
    done
    t=$((t + 1))
done
echo "load: $(cat /proc/loadavg 2>/dev/null || uptime)"
# Sorted by row and time, so that each side's middle turn is its median.
sort -k2,2 -k3,3 -k4,4n -k5,5n -k6,6n -k7,7n -k1,1 -k8,8g "$tmp/runs" | awk '
    { key = $2 " " $3 " " $4 " " $5 " " $6 " " $7
      if (!(key in seen)) { seen[key] = 1; row[++rows] = key }
      n[$1, key] += 1; v[$1, key, n[$1, key]] = $8 }
    function median(side, key,   c) {
        c = n[side, key]
        return c ? (v[side, key, int((c + 1) / 2)] + v[side, key, int(c / 2) + 1]) / 2 : 0
    }
    END {
        printf "%-8s %-6s %5s %9s %7s %5s %9s %9s %7s %9s %9s %7s %9s %8s\n", "batch", "table",
               "order", "nxy", "points", "call", "before", "after", "ratio", "fastest-b",
               "fastest-a", "ratio", "reference", "floor"
        for (r = 1; r <= rows; ++r) {
            k = row[r]
            b = median("before", k); a = median("after", k)
            f = median("floor", k); p = median("reference", k)
            split(k, w, " ")
            # Within a row and side the turns are sorted, the fastest first.
            fb = v["before", k, 1]; fa = v["after", k, 1]
            printf "%-8s %-6s %5d %9d %7d %5d %9.3f %9.3f %7.3f %9.3f %9.3f %7.3f", w[1], w[2],
                   w[3], w[4], w[5], w[6], b, a, (b > 0 ? a / b : 0), fb, fa,
                   (fb > 0 ? fa / fb : 0)
            if (p > 0) printf " %9.3f", p; else printf " %9s", "-"
            if (f > 0) printf " %8.3f", f
            printf "\n"
        }
    }'
