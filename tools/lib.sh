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

# Build tools and libraries of the native build and its tests (clang for
# the public header's check under both compiler families).
need_native_packages() {
    need_packages cmake ninja-build g++ clang-14 libgtest-dev libgmock-dev libbenchmark-dev \
        binutils r-base-core r-base-dev r-cran-tinytest gfortran
}

jobs() { nproc 2>/dev/null || echo 2; }

# A stand-in R_HOME in DIR for building the R package for a platform whose
# R is not at hand: R's headers, and `R CMD config VAR` answered from
# DIR/etc<R_ARCH>/Makeconf. That holds R's rule for C++ sources; the caller
# appends the variables of the platform's Makeconf that the rules use.
stand_in_r_home() {  # DIR R_ARCH (e.g. /x64, or empty)
    local dir=$1 arch=$2
    mkdir -p "$dir/etc$arch" "$dir/share/make" "$dir/bin$arch"
    cat >"$dir/etc$arch/Makeconf" <<'EOF'
ALL_CXXFLAGS = $(PKG_CXXFLAGS) $(CXXPICFLAGS) $(SHLIB_CXXFLAGS) $(CXXFLAGS)
.SUFFIXES:
.SUFFIXES: .cpp .o
.cpp.o:
	$(CXX) $(ALL_CPPFLAGS) $(ALL_CXXFLAGS) -c $< -o $@
EOF
    ln -s "$(env -u R_HOME Rscript -e 'cat(R.home("include"))')" "$dir/include"
    r_include=$dir/include
    if [ ! -f "$r_include/R.h" ]; then
        echo "R's headers not found" >&2
        return 1
    fi
    cat >"$dir/bin$arch/R" <<EOF
#!/bin/sh
# Only \`R CMD config VAR\`, answered from etc$arch/Makeconf.
[ "\$1 \$2" = "CMD config" ] && [ \$# -eq 3 ] || { echo "stand-in R: only CMD config VAR" >&2; exit 1; }
printf 'print:\n\t@echo \$(%s)\n' "\$3" | make -s -f "$dir/etc$arch/Makeconf" -f - print
EOF
    chmod +x "$dir/bin$arch/R"
    [ -z "$arch" ] || ln -s "${arch#/}/R" "$dir/bin/R"
}

# The OBJECTS of a package's Makevars file, as make reads them.
makevars_objects() {  # FILE
    printf 'print:\n\t@echo $(OBJECTS)\n' | make -s -f "$1" -f - print
}

# Whether NAME is declared in R's headers (after stand_in_r_home).
declared_by_r() {  # NAME
    grep -r -q -w -- "$1" "${r_include:?}/"
}
