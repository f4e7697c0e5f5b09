# Shared by the scripts in tools/: installs Debian packages that are missing.
# shellcheck shell=bash

need_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing packages: ${missing[*]} (run as root to install them)" >&2
        return 1
    fi
    if [ -z "${NEVTABD_APT_UPDATED:-}" ]; then
        apt-get update -qq
        export NEVTABD_APT_UPDATED=1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Build tools and libraries of the native build and its tests.
need_native_packages() {
    need_packages cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev binutils \
        r-base-core r-base-dev r-cran-tinytest gfortran
}

jobs() { nproc 2>/dev/null || echo 2; }
