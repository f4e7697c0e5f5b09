"""Calls the installed status library from Python through ctypes, with
numpy arrays: every refusal comes back as its code and the program goes
on; values are the main library's, bit for bit, on random batches. Then
the engine, through its structs: its values nevtab_'s and polint_'s bits,
each rule beyond the table, columns, and its refusals raised with the
code's name and the engine's message.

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


# The engine (nevtabd_engine.h), its structs field for field; ptrdiff_t is
# ssize_t on the platforms the library is built for.
class Table(ctypes.Structure):
    _fields_ = [("x", double_p), ("y", double_p), ("n", ctypes.c_ssize_t),
                ("columns", ctypes.c_ssize_t), ("ldy", ctypes.c_ssize_t)]


class Options(ctypes.Structure):
    _fields_ = [("size", ctypes.c_size_t), ("order", ctypes.c_int), ("deriv", ctypes.c_int),
                ("outside", ctypes.c_int * 2), ("constant", ctypes.c_double * 2),
                ("missing", ctypes.c_double)]


class Refusal(ctypes.Structure):
    _fields_ = [("code", ctypes.c_int), ("point", ctypes.c_ssize_t), ("x0", ctypes.c_double),
                ("knot", ctypes.c_ssize_t * 2), ("knot_x", ctypes.c_double * 2),
                ("n", ctypes.c_ssize_t), ("order", ctypes.c_int), ("bounds", ctypes.c_double * 2)]


status_lib.nevtabd_options_init.argtypes = [ctypes.POINTER(Options)]
status_lib.nevtabd_options_init.restype = None
status_lib.nevtabd_interpolate.argtypes = [
    ctypes.POINTER(Table), doubles, ctypes.c_ssize_t, ctypes.POINTER(Options), doubles,
    ctypes.c_void_p, ctypes.c_ssize_t, ctypes.POINTER(Refusal)]
status_lib.nevtabd_interpolate.restype = ctypes.c_int
status_lib.nevtabd_check_table.argtypes = [doubles, ctypes.c_ssize_t]
status_lib.nevtabd_check_table.restype = ctypes.c_ssize_t
status_lib.nevtabd_message.argtypes = [ctypes.POINTER(Refusal), ctypes.c_char_p, ctypes.c_size_t]
status_lib.nevtabd_message.restype = ctypes.c_size_t

CODE_NAMES = {92: "NEVTABD_SHORT_TABLE", 93: "NEVTABD_WINDOW_TOO_BIG",
              95: "NEVTABD_BAD_ARGUMENT", 99: "NEVTABD_DUPLICATE_POINTS",
              991: "NEVTABD_OUT_OF_RANGE"}
RULES = {"refuse": 0, "nan": 1, "nearest": 2, "extrapolate": 3, "constant": 4}


class Refused(ValueError):
    def __init__(self, why):
        length = status_lib.nevtabd_message(ctypes.byref(why), None, 0)
        text = ctypes.create_string_buffer(length + 1)
        status_lib.nevtabd_message(ctypes.byref(why), text, len(text))
        super().__init__(f"{CODE_NAMES.get(why.code, why.code)}: {text.value.decode()}")
        self.code, self.point = why.code, why.point


def interpolate(x, y, x0, order=1, deriv=0, below="refuse", above="refuse",
                constant=(np.nan, np.nan), estimates=False):
    """Values (and estimates) at x0: of shape (len(x0),) for y of len(x)
    elements, (columns, len(x0)) for y of shape (columns, len(x))."""
    x = np.ascontiguousarray(x, np.float64)
    y = np.ascontiguousarray(y, np.float64)
    x0 = np.ascontiguousarray(x0, np.float64)
    if x.ndim != 1 or y.ndim not in (1, 2) or y.shape[-1] != len(x):
        raise ValueError(f"y of shape {y.shape} for {x.size} knots")
    if x0.ndim != 1:
        raise ValueError(f"x0 of shape {x0.shape}: flatten it (x0.ravel()) if that is meant")
    columns = 1 if y.ndim == 1 else y.shape[0]
    options = Options()
    status_lib.nevtabd_options_init(ctypes.byref(options))
    options.order, options.deriv = order, deriv
    options.outside[:] = RULES[below], RULES[above]
    options.constant[:] = constant
    table = Table(x.ctypes.data_as(double_p), y.ctypes.data_as(double_p), len(x), columns, len(x))
    y0 = np.full((columns, len(x0)), UNSET)
    dy0 = np.full((columns, len(x0)), UNSET) if estimates else None
    why = Refusal()
    code = status_lib.nevtabd_interpolate(
        ctypes.byref(table), x0, len(x0), ctypes.byref(options), y0.reshape(-1),
        None if dy0 is None else dy0.ctypes.data, len(x0), ctypes.byref(why))
    if code:
        raise Refused(why)
    shape = (len(x0),) if y.ndim == 1 else y0.shape
    return (y0.reshape(shape), dy0.reshape(shape)) if estimates else y0.reshape(shape)


def refusal(*args, **kwargs):
    """The Refused exception a call raises, or None."""
    try:
        interpolate(*args, **kwargs)
    except Refused as e:
        return e
    return None


# Inside the table the engine gives nevtab_'s bits, column by column.
mismatches = 0
for trial in range(100):
    nxy = int(rng.choice([2, 7, 300]))
    xs = np.cumsum(rng.uniform(0.1, 2.0, nxy)) * (1 if trial % 2 else -1)
    ys = np.vstack([np.sin(xs) * 10, np.cos(xs) + xs])
    order = int(rng.integers(0, min(9, nxy - 1) + 1))
    x0 = rng.uniform(min(xs[0], xs[-1]), max(xs[0], xs[-1]), int(rng.integers(1, 500)))
    y0 = interpolate(xs, ys, x0, order)
    if any(not same_bits(y0[c], run_nevtab(xs, ys[c].copy(), x0, order)) for c in range(2)):
        mismatches += 1
expect(mismatches == 0, f"{mismatches} engine batches differ from nevtab_")

# Each rule beyond the table, on both sides; the extrapolated value and
# estimate are polint_'s on the end window.
xs = np.array([1.0, 2, 3.5, 5, 6])
ys = xs ** 3 - xs
points = np.array([0.25, 2.5, np.nan, 8.0])
for below, above, want_below, want_above in [
        ("nan", "constant", np.nan, 42.0), ("nearest", "nearest", ys[0], ys[-1]),
        ("constant", "nan", -1.5, np.nan)]:
    y0, dy0 = interpolate(xs, ys, points, 2, below=below, above=above, constant=(-1.5, 42.0),
                          estimates=True)
    expect(same_bits(y0[[0, 3]], np.array([want_below, want_above])) and np.isnan(y0[2])
           and np.all(np.isnan(dy0[[0, 2, 3]])), f"{below} below, {above} above: {y0} {dy0}")
y0, dy0 = interpolate(xs, ys, points, 2, below="extrapolate", above="extrapolate",
                      estimates=True)
for p, window in [(0, slice(0, 3)), (3, slice(2, 5))]:
    dy = ctypes.c_double(0)
    v = polint(xs[window].copy(), ys[window].copy(), ctypes.byref(ctypes.c_int(3)),
               ctypes.byref(ctypes.c_double(points[p])), ctypes.byref(dy))
    expect(same_bits(np.array([y0[p], dy0[p]]), np.array([v, dy.value])),
           f"extrapolated at {points[p]}: {y0[p]} {dy0[p]}, polint_ {v} {dy.value}")

# Refusals: the code's name and the engine's message, the program going on.
for what, args, kwargs, code, text in [
        ("991", (xs, ys, [2.5, 7.0]), {"order": 2},
         991, "NEVTABD_OUT_OF_RANGE: x0[2] = 7 lies outside the table [1, 6]"),
        ("99", (np.array([0.0, 1, 2, 3]), np.zeros(4), [1e20]), {"order": 3, "above": "extrapolate"},
         99, "NEVTABD_DUPLICATE_POINTS: x0[1] = 1e+20 is too far from the table [0, 3] to "
             "extrapolate: its differences from x[1] = 0 and x[2] = 1 round to the same value"),
        ("93", (xs, ys, [2.5]), {"order": 5},
         93, "NEVTABD_WINDOW_TOO_BIG: order 5 needs 6 table points, the table has 5"),
        ("92", (xs[:1], ys[:1], [1.0]), {"order": 0},
         92, "NEVTABD_SHORT_TABLE: the table needs at least 2 points, not 1"),
        ("95", (xs, ys, [2.5]), {"deriv": 10}, 95, "NEVTABD_BAD_ARGUMENT: an argument is outside")]:
    e = refusal(*args, **kwargs)
    expect(e is not None and e.code == code and str(e).startswith(text),
           f"{what}: {e!r}, expected {code} {text}")
for bad_shape in [(xs, ys[:4], [2.5]), (xs, ys, [[2.5, 3.0]])]:
    try:
        interpolate(*bad_shape)
        expect(False, f"shapes {[np.shape(a) for a in bad_shape]} accepted")
    except Refused:
        expect(False, f"shapes {[np.shape(a) for a in bad_shape]} reached the engine")
    except ValueError:
        pass
expect(len(interpolate(xs, ys, np.empty(0))) == 0, "an empty batch")
expect(status_lib.nevtabd_check_table(xs, len(xs)) == -1
       and status_lib.nevtabd_check_table(np.array([1.0, 2, 2]), 3) == 2, "nevtabd_check_table")

print("nevtabd_status from Python:", "failed" if failures else "all checks passed")
sys.exit(1 if failures else 0)
