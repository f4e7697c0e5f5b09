#!/usr/bin/env bash
# The R package's Windows build, without Windows: the tarball's compiled code
# is cross-compiled with mingw-w64 through the package's own Windows rules
# (configure.win, then src/Makevars.win) and R's own winshlib.mk, as
# R CMD INSTALL runs them on Windows, against R's headers, and nevtabd.dll
# is linked against an import library of the R entry points it uses, made
# here. Checked: every object of the one list is built with the
# floating-point flags, nothing but R's declared entry points stays for R to
# resolve, the DLL exports R_init_nevtabd and imports nothing but R, the C
# runtime and the kernel.
#
# Not checked (no Windows R here): R's own Windows Makeconf, whose variables
# the rules use are given below with the values of R's x64 Makeconf; Rtools'
# compiler (Debian's mingw-w64 GCC stands in: the same compiler family and
# the same static runtime, but msvcrt in place of UCRT); loading the DLL
# into R. The GitHub workflow runs R CMD check on Windows for that.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/lib.sh
need_native_packages
need_packages make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64

fail() {
    echo "rpkg-windows suite: $*" >&2
    exit 1
}

top=$PWD
work=$top/build-rwin
rm -rf "$work"
mkdir -p "$work"
triple=x86_64-w64-mingw32

# The package as a user gets it: its tarball, without vignettes or manual.
(cd "$work" && R CMD build --no-build-vignettes --no-manual "$top/r/nevtabd" >build.log 2>&1) ||
    fail "R CMD build failed: $(tail -5 "$work/build.log")"
tar -xzf "$work"/nevtabd_*.tar.gz -C "$work"
pkg=$work/nevtabd

# A stand-in R_HOME with what the Windows build reads: R's headers, R's own
# winshlib.mk, the variables of etc/x64/Makeconf that the rules use.
rhome=$work/R
stand_in_r_home "$rhome" /x64
cp "$(Rscript -e 'cat(R.home("share"))')/make/winshlib.mk" "$rhome/share/make/"
cat >>"$rhome/etc/x64/Makeconf" <<EOF
# R's Windows Makeconf (x64), the part the package's rules reach. Debian's
# mingw-w64 compilers are named by suffix, Rtools' by BINPREF.
R_ARCH = /x64
CXX17 = $triple-g++-posix
CXX17FLAGS = -O2 -Wall -mfpmath=sse -msse2 -mstackrealign
CXX17PICFLAGS =
CXX17STD = -std=gnu++17
SHLIB_CXX17LD = \$(CXX17) \$(CXX17STD)
SHLIB_CXX17LDFLAGS = -shared
# Rtools' toolchain has only static runtime libraries; Debian's has DLLs
# as well, and -static links it the same way (so R's import library is
# found under its static name, libR.a).
DLLFLAGS = -s -static-libgcc -static
NM = $triple-nm
SED = sed
RM = rm -f
ECHO = echo
LIBR = -L"\$(R_HOME)/bin\$(R_ARCH)" -lR
ALL_LIBS = \$(PKG_LIBS) \$(SHLIB_LIBADD) \$(LIBR) \$(LIBINTL)
R_XTRA_CPPFLAGS = -I"\$(R_HOME)/include" -DNDEBUG
ALL_CPPFLAGS = \$(R_XTRA_CPPFLAGS) \$(PKG_CPPFLAGS) \$(CPPFLAGS) \$(CLINK_CPPFLAGS)
EOF
export R_HOME=$rhome R_ARCH=/x64 R_ARCH_BIN=/x64

# configure.win, as R CMD INSTALL runs it, in the package's top folder.
(cd "$pkg" && sh ./configure.win) || fail "configure.win failed"
makevars=$pkg/src/Makevars.win
[ -f "$makevars" ] || fail "configure.win wrote no src/Makevars.win"
grep -q '^PKG_CXXFLAGS = .*-ffp-contract=off -fno-fast-math' "$makevars" ||
    fail "Makevars.win lacks the floating-point flags: $(grep PKG_CXXFLAGS "$makevars")"

# R's make command for a package with CXX_STD = CXX17 on 64-bit Windows
# (tools:::.shlib_internal). R passes the top-level sources as OBJECTS
# unless the Makevars file sets OBJECTS itself.
cd "$pkg/src"
grep -q '^CXX_STD *= *CXX17' "$makevars" || fail "Makevars.win does not ask for C++17"
objects_arg=()
if ! grep -q '^OBJECTS *=' "$makevars"; then
    objects_arg=("OBJECTS=$(ls ./*.cpp | sed 's|^\./||; s|\.cpp$|.o|' | tr '\n' ' ')")
fi
run_make() {
    make -f Makevars.win -f "$rhome/etc/x64/Makeconf" -f "$rhome/share/make/winshlib.mk" \
        "CXX=\$(CXX17) \$(CXX17STD)" "CXXFLAGS=\$(CXX17FLAGS)" "CXXPICFLAGS=\$(CXX17PICFLAGS)" \
        "SHLIB_LDFLAGS=\$(SHLIB_CXX17LDFLAGS)" "SHLIB_LD=\$(SHLIB_CXX17LD)" \
        SHLIB=nevtabd.dll WIN=64 TCLBIN= "${objects_arg[@]}" "$@"
}

# Every object of the one list in src/Makevars.in, compiled with the flags.
listed=$(makevars_objects Makevars.win)
[ -n "$listed" ] || fail "no OBJECTS in Makevars.win"
run_make $listed >"$work/compile.log" 2>&1 || fail "compile failed: $(tail -20 "$work/compile.log")"
for o in $listed; do
    [ -f "$o" ] || fail "object $o not built"
    grep -q -- "-c ${o%.o}.cpp -o $o" "$work/compile.log" || fail "$o: compile line not found"
done
if grep -- ' -c ' "$work/compile.log" | grep -v -q -- '-ffp-contract=off -fno-fast-math'; then
    fail "a source was compiled without the floating-point flags"
fi

# What the objects leave undefined after the C and C++ runtime: the link
# without R names it, and each must be an entry point declared in R's
# headers. Those, and only those, go into R's import library.
rm -f nevtabd.dll
printf 'LIBRARY R.dll\nEXPORTS\n' >"$work/R-empty.def"
$triple-dlltool -d "$work/R-empty.def" -D R.dll -l "$rhome/bin/x64/libR.a"
run_make >"$work/link-without-r.log" 2>&1 && fail "linked without R: the objects use nothing of R?"
r_names=$(grep -o "undefined reference to \`[^']*'" "$work/link-without-r.log" |
    sed "s/^undefined reference to \`//; s/'$//" | sort -u)
[ -n "$r_names" ] || fail "link failed for another reason: $(tail -20 "$work/link-without-r.log")"
printf 'LIBRARY R.dll\nEXPORTS\n' >"$work/R.def"
for n in $r_names; do
    base=${n#__imp_}
    declared_by_r "$base" ||
        fail "undefined symbol $n is not declared in R's headers"
    # Variables are reached through their import pointer only.
    if [ "$n" != "$base" ]; then echo "    $base DATA"; else echo "    $base"; fi
done | sort -u >>"$work/R.def"
$triple-dlltool -d "$work/R.def" -D R.dll -l "$rhome/bin/x64/libR.a"

run_make >"$work/link.log" 2>&1 || fail "link failed: $(tail -20 "$work/link.log")"
[ -f nevtabd.dll ] || fail "no nevtabd.dll"

# The DLL's tables.
dump=$($triple-objdump -p nevtabd.dll)
exports=$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p')
[ "$exports" = "R_init_nevtabd" ] || fail "exports [$exports], not R_init_nevtabd alone"
imports=$(echo "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p')
echo "$imports" | grep -q '^R\.dll$' || fail "imports no R.dll: [$imports]"
for dll in $imports; do
    case $(echo "$dll" | tr 'A-Z' 'a-z') in
    r.dll | kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
    *) fail "imports $dll: only R, the C runtime and the kernel may be imported" ;;
    esac
done
from_r=$(echo "$dump" | awk '/DLL Name: R\.dll/ {on = 1; next} /DLL Name:/ {on = 0} on && NF == 3 && $1 ~ /^[0-9a-f]+$/ {print $3}' | sort -u)
[ "$from_r" = "$(grep -o '^    [A-Za-z_][A-Za-z0-9_]*' "$work/R.def" | tr -d ' ' | sort -u)" ] ||
    fail "names taken from R.dll differ from the import library's: [$from_r]"

echo "rpkg-windows suite: $(echo $listed | wc -w) objects, nevtabd.dll exports R_init_nevtabd," \
    "imports $(echo $imports); from R: $(echo $from_r)"
echo "rpkg-windows suite: passed"
