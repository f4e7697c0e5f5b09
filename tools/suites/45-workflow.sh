#!/usr/bin/env bash
# The GitHub workflow cannot run here; its files are validated against
# GitHub's workflow schema (jobs, steps, needs, matrix) by action-validator
# from the npm registry, pinned, installed outside the repository.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/lib.sh
command -v npm >/dev/null || need_packages nodejs npm
tool=$(mktemp -d)
trap 'rm -rf "$tool"' EXIT
npm install --prefix "$tool" --no-audit --no-fund --silent @action-validator/cli@0.6.0
shopt -s nullglob
files=(.github/workflows/*.yml .github/workflows/*.yaml)
[ ${#files[@]} -gt 0 ] || { echo "workflow suite: no workflow files" >&2; exit 1; }
for f in "${files[@]}"; do
    "$tool/node_modules/.bin/action-validator" "$f"
    echo "workflow suite: $f valid"
done
echo "workflow suite: passed"
