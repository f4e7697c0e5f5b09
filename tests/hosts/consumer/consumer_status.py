"""Calls the installed status library from Python through ctypes, with
numpy arrays: every refusal comes back as its code and the program goes
on; values are the main library's, bit for bit, on random batches.

    python3 consumer_status.py LIBNEVTABD_STATUS LIBNEVTABD

Exits 1 on any wrong result.
"""
import ctypes
import sys

import numpy as np

status_lib = ctypes.CDLL(sys.argv[1])
main_lib = ctypes.CDLL(sys.argv[2])

doubles = np.ctypeslib.ndpointer(dtype=np.float64, flags="C_CONTIGUOUS")
int_p = ctypes.POINTER(ctypes.c_int)
double_p = ctypes.POINTER(ctypes.c_double)

nevtab_status = status_lib.nevtab_status_
nevtab_status.argtypes = [doubles, doubles, doubles, doubles, int_p, int_p, int_p, int_p]
nevtab_status.restype = ctypes.c_int
polint_status = status_lib.polint_status_
polint_status.argtypes = [doubles, doubles, int_p, double_p, double_p, double_p]
polint_status.restype = ctypes.c_int
nevtab = main_lib.nevtab_
nevtab.argtypes = [doubles, doubles, doubles, doubles, int_p, int_p, int_p]
nevtab.restype = None
polint = main_lib.polint_
polint.argtypes = [doubles, doubles, int_p, double_p, double_p]
polint.restype = ctypes.c_double

UNSET = -123456.75
failures = 0


def expect(ok, what):
    global failures
    if not ok:
        print("FAILED:", what)
        failures += 1


def run_status(x, y, x0, order, nxy=None, nx0y0=None):
    """(code, point, y0) of nevtab_status_; y0 starts as UNSET everywhere."""
    y0 = np.full(len(x0), UNSET)
    point = ctypes.c_int(-7)
    code = nevtab_status(x, y, x0, y0, ctypes.byref(ctypes.c_int(len(x) if nxy is None else nxy)),
                         ctypes.byref(ctypes.c_int(len(x0) if nx0y0 is None else nx0y0)),
                         ctypes.byref(ctypes.c_int(order)), ctypes.byref(point))
    return code, point.value, y0


def run_nevtab(x, y, x0, order):
    """nevtab_'s values: only for batches it accepts, as it ends the process otherwise."""
    y0 = np.full(len(x0), UNSET)
    nevtab(x, y, x0, y0, ctypes.byref(ctypes.c_int(len(x))),
           ctypes.byref(ctypes.c_int(len(x0))), ctypes.byref(ctypes.c_int(order)))
    return y0


def same_bits(a, b):
    return a.shape == b.shape and a.tobytes() == b.tobytes()


# Every code of nevtab_status_, with its point and what is stored.
x = np.arange(1.0, 6.0)
y = x ** 2
repeated = np.array([1.0, 2, 2, 3, 4])
cases = [
    # what, table, points, order, nxy, nx0y0, code, point, stored before the point
    ("991 at the third point", x, [2.5, 4.5, 6.0, 3.0], 2, None, None, 991, 3, [6.25, 20.25]),
    ("991 below", x, [0.5], 1, None, None, 991, 1, []),
    ("99 in the window", repeated, [2.5, 3.5], 2, None, None, 99, 1, []),
    ("92", x, [2.5], 0, 1, None, 92, 0, []),
    ("93", x, [2.5], 5, None, None, 93, 0, []),
    ("94", x, [2.5], 2, None, -1, 94, 0, []),
    ("94, most negative", x, [2.5], 2, None, -2 ** 31, 94, 0, []),
    ("empty batch", x, [2.5], 2, None, 0, 0, 0, []),
]
for what, xs, pts, order, nxy, nx0y0, code, point, stored in cases:
    got, got_point, y0 = run_status(xs, y, np.array(pts), order, nxy, nx0y0)
    expect(got == code and got_point == point,
           f"{what}: code {got} point {got_point}, expected {code} and {point}")
    expect(list(y0[:len(stored)]) == stored, f"{what}: stored {y0}")
    expect(np.all(y0[len(stored):] == UNSET), f"{what}: written from the point on: {y0}")

dy = ctypes.c_double(0)
for n, xa, code in [(3, x, 0), (0, x, 98), (11, x, 98), (-1, x, 98), (3, repeated, 99)]:
    v = ctypes.c_double(UNSET)
    got = polint_status(xa, y, ctypes.byref(ctypes.c_int(n)), ctypes.byref(ctypes.c_double(2.5)),
                        ctypes.byref(v), ctypes.byref(dy))
    expect(got == code and v.value == (6.25 if code == 0 else UNSET),
           f"polint_status_ n={n}: code {got}, y {v.value}")

# Still running after every refusal: random batches, bit for bit.
rng = np.random.default_rng(7)
mismatches = 0
for trial in range(200):
    nxy = int(rng.choice([2, 5, 40, 3000]))
    xs = np.cumsum(rng.uniform(0.1, 2.0, nxy)) * (1 if trial % 2 else -1)
    ys = np.sin(xs) * 10 + xs
    order = int(min(rng.integers(-1, 10), nxy - 1))
    x0 = rng.uniform(min(xs[0], xs[-1]), max(xs[0], xs[-1]), int(rng.integers(1, 1500)))
    if trial % 3 == 0:
        x0.sort()
    code, point, y0 = run_status(xs, ys, x0, order)
    if code != 0 or point != 0 or not same_bits(y0, run_nevtab(xs, ys, x0, order)):
        mismatches += 1
    # A point beyond the table: refused there, nevtab_'s values before it.
    p = int(rng.integers(0, len(x0)))
    out = x0.copy()
    out[p] = max(xs[0], xs[-1]) + 1
    code, point, y0 = run_status(xs, ys, out, order)
    if (code, point) != (991, p + 1) or not same_bits(y0[:p], run_nevtab(xs, ys, x0[:p], order)) \
            or np.any(y0[p:] != UNSET):
        mismatches += 1
expect(mismatches == 0, f"{mismatches} random batches differ from nevtab_")

for trial in range(2000):
    n = 1 + trial % 10
    xa = np.arange(n) + rng.uniform(-0.4, 0.4, n)
    ya = rng.standard_normal(n)
    at = ctypes.c_double(rng.uniform(-1, n))
    v, dy_status, dy_main = ctypes.c_double(), ctypes.c_double(0.5), ctypes.c_double(0.5)
    code = polint_status(xa, ya, ctypes.byref(ctypes.c_int(n)), ctypes.byref(at),
                         ctypes.byref(v), ctypes.byref(dy_status))
    ref = polint(xa, ya, ctypes.byref(ctypes.c_int(n)), ctypes.byref(at), ctypes.byref(dy_main))
    if code != 0 or not same_bits(np.array([v.value, dy_status.value]),
                                  np.array([ref, dy_main.value])):
        mismatches += 1
expect(mismatches == 0, f"{mismatches} polint_status_ values differ from polint_")

print("nevtabd_status from Python:", "failed" if failures else "all checks passed")
sys.exit(1 if failures else 0)
