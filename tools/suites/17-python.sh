#!/usr/bin/env bash
# The Python package as a user gets it: the tree as a clone holds it,
# `pip install ./python` into one fresh virtual environment, a wheel of
# `pip wheel ./python` into another, and the sdist and wheel of
# `python3 -m build` into two more; in the wheels' two, the package's tests
# (beside the C engine of the status library, built here, and R's nevtab(),
# from the R package built here), its docstrings' and README's examples,
# and its type stubs against what it has.
# No test may be skipped.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/lib.sh
need_packages cmake ninja-build g++ git r-base-core r-base-dev python3 python3-dev \
    python3-venv python3-pip python3-numpy python3-mesonpy meson python3-pytest \
    python3-hypothesis python3-dask python3-distributed python3-scipy python3-mypy \
    python3-build patchelf
# Debian's Python, the one its packages are for (another python3 may come
# first on the PATH).
python=/usr/bin/python3
top=$PWD
out=$top/build-python
j=$(jobs)
[ "$j" -le 4 ] || j=4

fail() {
    echo "python suite: $*" >&2
    exit 1
}

version=$(sed -n "s/^  version: '\(.*\)',$/\1/p" python/meson.build)
[ "$version" = \
    "$(sed -n 's/^project(nevtabd VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)" ] ||
    fail "python/meson.build and CMakeLists.txt give different versions"

rm -rf "$out"
mkdir -p "$out/tree" "$out/rlib"
# The files a clone of this tree holds (links as links), and nothing built.
git ls-files -z --cached --others --exclude-standard |
    tar --null -T - -cf - | tar -xf - -C "$out/tree"
# A clone has its history: an sdist is made from what git holds.
git -C "$out/tree" init -q
git -C "$out/tree" add -A
git -C "$out/tree" -c user.name=suite -c user.email=suite@localhost commit -q -m tree

trap wait EXIT
# The status library and the R package build while the package does.
(cmake -S . -B "$out/status" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNEVTABD_TESTS=OFF \
    -DNEVTABD_EXAMPLES=OFF -DNEVTABD_INSTALL=OFF &&
    cmake --build "$out/status" -j "$j" --target nevtabd_status) >"$out/status.log" 2>&1 &
status_build=$!
(cd "$out" && R CMD build --no-build-vignettes --no-manual "$out/tree/r/nevtabd" &&
    MAKEFLAGS=-j$j R CMD INSTALL --library="$out/rlib" nevtabd_*.tar.gz) >"$out/r.log" 2>&1 &
r_build=$!

pip_options=(--no-build-isolation --no-deps --config-settings=compile-args=-j$j)
for venv in venv-install venv-wheel venv-sdist venv-build; do
    "$python" -m venv --system-site-packages "$out/$venv"
done
(cd "$out/tree" && "$out/venv-install/bin/python" -m pip install -q "${pip_options[@]}" ./python)
"$out/venv-wheel/bin/python" -m pip wheel -q "${pip_options[@]}" -w "$out/wheel" \
    "$out/tree/python"
# The sdist and a wheel built from it, as `python3 -m build` makes them.
(cd "$out/tree" && "$python" -m build --no-isolation -C compile-args=-j$j -o "$out/dist" \
    ./python) >"$out/build.log" 2>&1 || fail "python3 -m build: $(tail -30 "$out/build.log")"
sdist=$(echo "$out"/dist/nevtabd-*.tar.gz)
listing=$(tar -tvzf "$sdist")
links=$(grep '^[lh]' <<<"$listing" || true)
[ -z "$links" ] || fail "the sdist holds links: $links"
for f in src/interp/engine.cpp src/export/manifest.txt src/module.cpp PKG-INFO; do
    grep -q " nevtabd-$version/$f\$" <<<"$listing" || fail "the sdist lacks $f"
done
# Away from the tree, the sdist builds from what it holds alone.
"$out/venv-sdist/bin/python" -m pip install -q "${pip_options[@]}" "$sdist"
for wheel in "$out"/wheel/nevtabd-*.whl "$out"/dist/nevtabd-*.whl; do
    contents=$("$python" -m zipfile -l "$wheel")
    for f in nevtabd/__init__.py nevtabd/__init__.pyi nevtabd/py.typed nevtabd/_engine.cpython; do
        grep -q -F "$f" <<<"$contents" || fail "the wheel $wheel lacks $f: $contents"
    done
done
"$out/venv-wheel/bin/python" -m pip install -q --no-deps "$out"/wheel/nevtabd-*.whl
"$out/venv-build/bin/python" -m pip install -q --no-deps "$out"/dist/nevtabd-*.whl

# Each environment imports its own copy, away from the sources.
cd "$out"
for venv in venv-install venv-wheel venv-sdist venv-build; do
    where=$("$out/$venv/bin/python" -c 'import nevtabd; print(nevtabd.__file__)')
    case $where in
    "$out/$venv"/lib/python3*/site-packages/nevtabd/__init__.py) ;;
    *) fail "$venv imports nevtabd from $where" ;;
    esac
    "$out/$venv/bin/python" -c '
import nevtabd
assert list(nevtabd.interp([2.5, 4.5], [1, 2, 3, 4, 5], [1, 4, 9, 16, 25], 2)) == [6.25, 20.25]'
done

wait "$status_build" || fail "the status library's build failed: $(tail -30 "$out/status.log")"
wait "$r_build" || fail "the R package's build failed: $(tail -30 "$out/r.log")"
export NEVTABD_STATUS_LIBRARY=$out/status/libnevtabd_status.so R_LIBS=$out/rlib
for venv in venv-wheel venv-build; do
    "$out/$venv/bin/python" -m pytest -p no:cacheprovider -rs "$out/tree/python/tests" |
        tee "$out/pytest-$venv.log"
    summary=$(tail -1 "$out/pytest-$venv.log")
    if grep -q skipped <<<"$summary"; then
        fail "tests were skipped in $venv: $summary"
    fi
done
# The stubs say what the package has.
"$out/venv-wheel/bin/python" -m mypy.stubtest nevtabd || fail "the type stubs and the package differ"
"$out/venv-wheel/bin/python" -m doctest -o NORMALIZE_WHITESPACE "$out/tree/python/README.md" ||
    fail "the examples of python/README.md"
echo "python suite: passed"
