#!/usr/bin/env bash
# Builds and runs every test suite: each script in tools/suites, in order.
set -euo pipefail
cd "$(dirname "$0")/.."
for suite in tools/suites/*.sh; do
    echo "=== ${suite##*/}"
    bash "$suite"
done
echo "=== all suites passed"
