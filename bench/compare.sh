#!/bin/sh
# Before and after: the benchmark of two builds, pinned to one core and run
# in turns, each figure the median of the turns.
#
#   bench/compare.sh BEFORE_BUILD AFTER_BUILD [TURNS] [FILTER] [CORE]
#
# BEFORE_BUILD and AFTER_BUILD are build directories configured with
# -DNEVTABD_BENCH=ON; FILTER is a --benchmark_filter regex over the nevtab
# rows (default: every row). Prints batch, order, nxy, ns per point before
# and after, after / before, and the load average at the start.
set -eu
before=$1
after=$2
turns=${3:-3}
filter=${4:-.}
core=${5:-1}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "load: $(cat /proc/loadavg 2>/dev/null || uptime)"
t=1
while [ "$t" -le "$turns" ]; do
    for side in before after; do
        eval dir=\$$side
        taskset -c "$core" "$dir/bench/nevtabd_bench" --benchmark_filter="^nevtab/.*($filter)" \
            --benchmark_min_time=0.2 2>/dev/null |
            awk -v s="$side" '/^(sorted|reversed|drawn) / { print s, $1, $2, $3, $4 }' \
                >>"$tmp/runs"
    done
    t=$((t + 1))
done
echo "load: $(cat /proc/loadavg 2>/dev/null || uptime)"
# Sorted by row and time, so that each side's middle turn is its median.
sort -k2,2 -k3,3n -k4,4n -k1,1 -k5,5g "$tmp/runs" | awk '
    { key = $2 " " $3 " " $4
      if (!(key in seen)) { seen[key] = 1; row[++rows] = key }
      n[$1, key] += 1; v[$1, key, n[$1, key]] = $5 }
    END {
        printf "%-8s %5s %9s %9s %9s %7s\n", "batch", "order", "nxy", "before", "after", "ratio"
        for (r = 1; r <= rows; ++r) {
            k = row[r]
            nb = n["before", k]; na = n["after", k]
            b = nb ? (v["before", k, int((nb + 1) / 2)] + v["before", k, int(nb / 2) + 1]) / 2 : 0
            a = na ? (v["after", k, int((na + 1) / 2)] + v["after", k, int(na / 2) + 1]) / 2 : 0
            split(k, f, " ")
            printf "%-8s %5d %9d %9.3f %9.3f %7.3f\n", f[1], f[2], f[3], b, a, (b > 0 ? a / b : 0)
        }
    }'
