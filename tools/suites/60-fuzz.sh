#!/usr/bin/env bash
# A short run of each fuzz target (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer), from the committed corpus; about a minute in
# all. New inputs go to a scratch directory, not into the repository.
#
# NEVTABD_FUZZ_SECONDS sets the time per target (the four run at once), and
# NEVTABD_FUZZ_WORK an existing directory that keeps the new inputs and any
# reproducers afterwards.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/lib.sh
need_native_packages
need_packages clang-14 libclang-rt-14-dev

seconds=${NEVTABD_FUZZ_SECONDS:-15}
targets=(polint huntf nevtab nevtabd)
cmake --preset fuzz
cmake --build --preset fuzz --target "${targets[@]/%/_fuzz}"

if [ -n "${NEVTABD_FUZZ_WORK:-}" ]; then
    work=$NEVTABD_FUZZ_WORK
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
cores=$(nproc)
[ "$cores" -gt 6 ] && cores=6
pids=()
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    mkdir -p "$work/$t"
    taskset -c $((i % cores)) "build-fuzz/fuzz/${t}_fuzz" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/$t-" "$work/$t" "fuzz/corpus/$t" >"$work/$t.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    if wait "${pids[$i]}"; then
        echo "$t: $(grep -E '^stat::number_of_executed_units' "$work/$t.log" | awk '{print $2}') runs, no finding"
    else
        echo "$t: FAILED" >&2
        tail -n 60 "$work/$t.log" >&2
        for a in "$work/$t"-*; do
            [ -e "$a" ] && echo "reproducer $a: $(base64 -w0 "$a")" >&2
        done
        failed=1
    fi
done
exit $failed
