"""The package beside the library's other hosts on one set of cases, bit
for bit: the C engine of the status library through ctypes
(NEVTABD_STATUS_LIBRARY names it), and the R package's nevtab() through
Rscript."""

import ctypes
import os
import shutil
import subprocess

import numpy as np
import pytest

import nevtabd
from conftest import REPOSITORY, assert_same_bits

RULES = ["raise", "nan", "nearest", "extrapolate", -2.5]


def make_cases():
    """(xp, fp of shape (n, columns), x, order, deriv, outside), drawn once."""
    rng = np.random.default_rng(20270102)
    cases = []
    for k in range(120):
        n = int(rng.integers(2, 40))
        order = int(rng.integers(0, min(9, n - 1) + 1))
        if k % 3 == 0:
            xp = np.linspace(-3.0, 5.0, n)
        else:
            xp = np.cumsum(rng.uniform(0.01, 2.0, n)) - 7.0
        if k % 4 == 1:
            xp = xp[::-1].copy()
        fp = rng.normal(size=(n, int(rng.integers(1, 4)))) * 10.0**rng.integers(-3, 4)
        lo, hi = min(xp[0], xp[-1]), max(xp[0], xp[-1])
        x = np.concatenate([rng.uniform(lo, hi, 25), rng.choice(xp, 5),
                            rng.uniform(lo - 3, hi + 3, 6 if k % 2 else 0), [np.nan, lo, hi]])
        outside = (RULES[k % 5], RULES[(k // 5) % 5])
        if k % 17 == 5:
            x = np.append(x, [hi + 1e300])
            outside = ("extrapolate", "extrapolate")
        cases.append((xp, fp, x, order, int(rng.integers(0, 10)) if k % 4 == 3 else 0, outside))
    # The worked cases of tests/data/golden.tsv that the packages take.
    path = REPOSITORY / "tests" / "data" / "golden.tsv"
    lines = [line.split("\t") for line in path.read_text().splitlines()
             if line and not line.startswith("#")]
    for row in lines[1:]:
        c = dict(zip(lines[0], row))
        if c["routine"] == "nevtab" and c["package"] == "yes":
            xp, fp, x = (np.array([float(v) for v in c[k].split()]) for k in ("x", "y", "at"))
            cases.append((xp, fp[:, None], x, int(c["arg"]), 0, ("raise", "raise")))
    return cases


CASES = make_cases()


def python_results(case):
    """("ok", values (n0, columns), estimates) or ("refused", code, point)."""
    xp, fp, x, order, deriv, outside = case
    try:
        v, e = nevtabd.interp(x, xp, fp, order, deriv=deriv, outside=outside, estimate=True)
    except nevtabd.RefusedError as refusal:
        return "refused", refusal.code, refusal.point, refusal.message
    return "ok", v, e


class Options(ctypes.Structure):
    _fields_ = [("size", ctypes.c_size_t), ("order", ctypes.c_int), ("deriv", ctypes.c_int),
                ("outside", ctypes.c_int * 2), ("constant", ctypes.c_double * 2),
                ("missing", ctypes.c_double)]


class Table(ctypes.Structure):
    _fields_ = [("x", ctypes.c_void_p), ("y", ctypes.c_void_p), ("n", ctypes.c_ssize_t),
                ("columns", ctypes.c_ssize_t), ("ldy", ctypes.c_ssize_t)]


class Refusal(ctypes.Structure):
    _fields_ = [("code", ctypes.c_int), ("point", ctypes.c_ssize_t), ("x0", ctypes.c_double),
                ("knot", ctypes.c_ssize_t * 2), ("knot_x", ctypes.c_double * 2),
                ("n", ctypes.c_ssize_t), ("order", ctypes.c_int),
                ("bounds", ctypes.c_double * 2)]


CODES = {991: "OUT_OF_RANGE", 99: "DUPLICATE_POINTS", 92: "SHORT_TABLE",
         93: "WINDOW_TOO_BIG", 95: "BAD_ARGUMENT"}
RULE_NUMBERS = {"raise": 0, "nan": 1, "nearest": 2, "extrapolate": 3}


def c_results(lib, case):
    xp, fp, x, order, deriv, outside = case
    columns = np.ascontiguousarray(fp.T)
    o = Options()
    lib.nevtabd_options_init(ctypes.byref(o))
    o.order, o.deriv = order, deriv
    for side, rule in enumerate(outside):
        o.outside[side] = RULE_NUMBERS.get(rule, 4) if isinstance(rule, str) else 4
        o.constant[side] = np.nan if isinstance(rule, str) else rule
    t = Table(xp.ctypes.data, columns.ctypes.data, len(xp), columns.shape[0], len(xp))
    v = np.empty((columns.shape[0], len(x)))
    e = np.empty_like(v)
    why = Refusal()
    code = lib.nevtabd_interpolate(ctypes.byref(t), x.ctypes.data_as(ctypes.c_void_p),
                                   ctypes.c_ssize_t(len(x)), ctypes.byref(o),
                                   v.ctypes.data_as(ctypes.c_void_p),
                                   e.ctypes.data_as(ctypes.c_void_p),
                                   ctypes.c_ssize_t(len(x)), ctypes.byref(why))
    if code:
        text = ctypes.create_string_buffer(512)
        lib.nevtabd_message(ctypes.byref(why), text, ctypes.c_size_t(512))
        return ("refused", CODES[code], why.point if why.point >= 0 else None,
                text.value.decode())
    return "ok", v.T, e.T


def assert_same(got, want):
    assert got[0] == want[0], (got, want)
    if got[0] == "ok":
        assert_same_bits(got[1], want[1])
        assert_same_bits(got[2], want[2])
    else:
        assert got[1:] == want[1:]


def test_cases_cover_every_outcome():
    kinds = [python_results(c)[:2] for c in CASES]
    assert ("ok",) in [k[:1] for k in kinds]
    assert ("refused", "OUT_OF_RANGE") in kinds and ("refused", "DUPLICATE_POINTS") in kinds


def test_the_c_engine_gives_the_same_bits():
    path = os.environ.get("NEVTABD_STATUS_LIBRARY")
    if not path:
        pytest.skip("NEVTABD_STATUS_LIBRARY does not name a built libnevtabd_status")
    lib = ctypes.CDLL(path)
    lib.nevtabd_interpolate.restype = ctypes.c_int
    lib.nevtabd_message.restype = ctypes.c_size_t
    for case in CASES:
        assert_same(python_results(case), c_results(lib, case))


def r_number(v):
    return "NaN" if np.isnan(v) else ("Inf" if v > 0 else "-Inf") if np.isinf(v) else v.hex()


def r_vector(a):
    return "c(" + ", ".join(r_number(v) for v in np.ravel(a, order="F")) + ")"


R_RULES = {"raise": '"error"', "nan": '"NA"', "nearest": '"nearest"',
           "extrapolate": '"extrapolate"'}


def r_program(cases):
    lines = ["suppressMessages(library(nevtabd))",
             'show <- function(v) paste(sprintf("%a", as.vector(v)), collapse = " ")']
    for xp, fp, x, order, deriv, outside in cases:
        rules = ", ".join(R_RULES.get(r, r) if isinstance(r, str) else r_number(r)
                          for r in outside)
        lines.append(
            f"r <- tryCatch(nevtab({r_vector(xp)}, matrix({r_vector(fp)}, {fp.shape[0]}), "
            f"{r_vector(x)}, order = {order}, deriv = {deriv}, outside = list({rules}), "
            "error = TRUE), error = function(e) NULL)")
        lines.append('cat(if (is.null(r)) "refused" else paste("ok", show(r$y), "|", '
                     'show(r$dy)), "\\n", sep = "")')
    return "\n".join(lines) + "\n"


def from_r(word):
    return np.nan if word in ("NA", "NaN") else float.fromhex(word) if "0x" in word else float(
        word)


def test_the_r_package_gives_the_same_bits(tmp_path):
    if not shutil.which("Rscript"):
        pytest.skip("R is not installed")
    found = subprocess.run(["Rscript", "-e", "library(nevtabd)"], capture_output=True)
    if found.returncode != 0:
        pytest.skip("the R package nevtabd is not installed (R_LIBS may name its library)")
    program = tmp_path / "cases.R"
    program.write_text(r_program(CASES))
    out = subprocess.run(["Rscript", str(program)], capture_output=True, text=True, timeout=120)
    assert out.returncode == 0, out.stderr
    lines = out.stdout.splitlines()
    assert len(lines) == len(CASES)
    for case, line in zip(CASES, lines):
        mine = python_results(case)
        if line == "refused":
            assert mine[0] == "refused", line
            continue
        assert mine[0] == "ok", (mine, line)
        values, estimates = line[3:].split(" | ")
        shape = mine[1].shape
        for got, text in ((mine[1], values), (mine[2], estimates)):
            want = np.array([from_r(w) for w in text.split()]).reshape(shape, order="F")
            assert_same_bits(got, want)


def test_ties_and_nan_pairs_as_the_r_package_merges_them(tmp_path):
    # R's ties = max, na.rm = TRUE against ties=max, nan_policy="omit": the
    # same table, so the same bits. (R's mean rounds through long double.)
    if not shutil.which("Rscript"):
        pytest.skip("R is not installed")
    rng = np.random.default_rng(31)
    cases = []
    for k in range(12):
        n = int(rng.integers(6, 30))
        xp = rng.integers(0, n // 2 + 3, n).astype(float)
        fp = rng.normal(size=(n, int(rng.integers(1, 3))))
        xp[rng.integers(0, n)] = np.nan
        fp[rng.integers(0, n), 0] = np.nan
        x = rng.uniform(-1.0, n // 2 + 4, 20)
        cases.append((xp, fp, x, k % 4, "min" if k % 2 else "max"))
    lines = ["suppressMessages(library(nevtabd))",
             'show <- function(v) paste(sprintf("%a", as.vector(v)), collapse = " ")']
    for xp, fp, x, order, ties in cases:
        lines.append(
            f"cat(show(nevtab({r_vector(xp)}, matrix({r_vector(fp)}, {fp.shape[0]}), "
            f"{r_vector(x)}, order = {order}, ties = {ties}, na.rm = TRUE, "
            'outside = "extrapolate")), "\\n", sep = "")')
    program = tmp_path / "ties.R"
    program.write_text("\n".join(lines) + "\n")
    out = subprocess.run(["Rscript", str(program)], capture_output=True, text=True, timeout=120)
    assert out.returncode == 0, out.stderr
    for (xp, fp, x, order, ties), line in zip(cases, out.stdout.splitlines(), strict=True):
        got = nevtabd.interp(x, xp, fp, order, ties={"min": np.min, "max": np.max}[ties],
                             nan_policy="omit", outside="extrapolate")
        want = np.array([from_r(w) for w in line.split()]).reshape(got.shape, order="F")
        assert_same_bits(got, want)
