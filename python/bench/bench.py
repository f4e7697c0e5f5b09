"""The package beside numpy and scipy, ns per point, and beside the C engine.

    python3 python/bench/bench.py [--points N] [--turns T] [--status LIB] [--one-point]

Prints markdown tables: batches of N sorted or drawn points in even
(linspace) and uneven tables of 10^3 to 10^6 knots, for nevtabd (an
Interpolator made once, orders 1, 3 and 9), numpy.interp, interp1d (linear,
cubic) and CubicSpline, every table made before the clock starts; one point
a call; and, with the status library (--status, or NEVTABD_STATUS_LIBRARY),
a batch through the package against the same engine called from ctypes
into arrays made once. Each figure is the fastest of T turns.
"""

import argparse
import ctypes
import os
import time
import timeit

import numpy as np
import scipy.interpolate as si

import nevtabd


def fastest(f, turns):
    best = float("inf")
    for _ in range(turns):
        t = time.perf_counter()
        f()
        best = min(best, time.perf_counter() - t)
    return best


def tables(knots, rng):
    even = np.linspace(0.0, 1.0, knots)
    uneven = np.cumsum(rng.exponential(1.0, knots))
    uneven = (uneven - uneven[0]) / (uneven[-1] - uneven[0])
    return {"even": even, "uneven": uneven}


def batches(points, rng):
    drawn = rng.uniform(0.0, 1.0, points)
    return {"sorted": np.sort(drawn), "drawn": drawn}


def peers(xp, fp):
    """The functions timed, each made from the table before the clock starts."""
    f = {f"nevtabd {k}": nevtabd.Interpolator(xp, fp, k) for k in (1, 3, 9)}
    f["numpy.interp"] = lambda x: np.interp(x, xp, fp)
    f["interp1d linear"] = si.interp1d(xp, fp, assume_sorted=True)
    f["interp1d cubic"] = si.interp1d(xp, fp, kind="cubic", assume_sorted=True)
    f["CubicSpline"] = si.CubicSpline(xp, fp)
    return f


SLOW = 5000.0  # ns per point past which a peer is timed on a part of the batch
PART = 10_000


def per_point(f, x, turns):
    """ns per point, and whether only the first PART points were timed."""
    if fastest(lambda: f(x[:1000]), 1) / 1000 * 1e9 > SLOW:
        return fastest(lambda: f(x[:PART]), turns) / PART * 1e9, True
    return fastest(lambda: f(x), turns) / len(x) * 1e9, False


def batch_table(points, turns, rng):
    rows, names = [], None
    # The first figures are otherwise those of a cold process.
    warm = tables(10**3, rng)["even"]
    for f in peers(warm, warm).values():
        fastest(lambda: f(batches(points, rng)["drawn"][:10**5]), 20)
    for knots in (10**3, 10**4, 10**5, 10**6):
        for table, xp in tables(knots, rng).items():
            fp = np.sin(6.0 * xp)
            functions = peers(xp, fp)
            names = list(functions)
            for batch, x in batches(points, rng).items():
                ns = [per_point(f, x, turns) for f in functions.values()]
                rows.append((f"{batch}, {table}, 10^{len(str(knots)) - 1}", ns))
    print(f"ns per point, batches of {points} points, fastest of {turns} (*: slower than "
          f"{SLOW:.0f} ns per point on the first 1000, timed on the first {PART})\n")
    print("| batch, table, knots | " + " | ".join(names) + " |")
    print("|---" * (len(names) + 1) + "|")
    for label, ns in rows:
        print(f"| {label} | " + " | ".join(f"{v:.2f}{'*' if part else ''}" for v, part in ns)
              + " |")


def one_point_table(turns):
    print(f"\nµs per call of one point, fastest of {turns} runs of 2000 calls, order 1, even "
          "tables: a float, or an array of one point\n")
    print("| knots | nevtabd.interp | Interpolator, float | Interpolator, array | "
          "numpy.interp, float |")
    print("|---|---|---|---|---|")
    for knots in (10, 10**3, 10**6):
        xp = np.linspace(0.0, 1.0, knots)
        fp = np.sin(6.0 * xp)
        f = nevtabd.Interpolator(xp, fp, 1)
        one = np.array([0.3])
        calls = [lambda: nevtabd.interp(0.3, xp, fp), lambda: f(0.3), lambda: f(one),
                 lambda: np.interp(0.3, xp, fp)]
        us = [min(timeit.repeat(c, number=2000, repeat=turns)) / 2000 * 1e6 for c in calls]
        print(f"| 10^{len(str(knots)) - 1} | " + " | ".join(f"{v:.2f}" for v in us) + " |")


class Options(ctypes.Structure):
    _fields_ = [("size", ctypes.c_size_t), ("order", ctypes.c_int), ("deriv", ctypes.c_int),
                ("outside", ctypes.c_int * 2), ("constant", ctypes.c_double * 2),
                ("missing", ctypes.c_double)]


class Table(ctypes.Structure):
    _fields_ = [("x", ctypes.c_void_p), ("y", ctypes.c_void_p), ("n", ctypes.c_ssize_t),
                ("columns", ctypes.c_ssize_t), ("ldy", ctypes.c_ssize_t)]


def engine_table(library, points, turns, rng):
    lib = ctypes.CDLL(library)
    print(f"\nns per point, batches of {points} points, uneven tables, fastest of {turns}: "
          "the package (its result allocated by each call) and the C engine through "
          "ctypes (into arrays made once)\n")
    print("| batch, knots, order | package | C engine |")
    print("|---|---|---|")
    for knots in (10**3, 10**5, 10**6):
        xp = tables(knots, rng)["uneven"]
        fp = np.sin(6.0 * xp)
        for batch, x in batches(points, rng).items():
            for order in (1, 3, 9):
                f = nevtabd.Interpolator(xp, fp, order)
                o = Options()
                lib.nevtabd_options_init(ctypes.byref(o))
                o.order = order
                t = Table(xp.ctypes.data, fp.ctypes.data, knots, 1, knots)
                y0 = np.empty(points)
                args = (ctypes.byref(t), ctypes.c_void_p(x.ctypes.data), ctypes.c_ssize_t(points),
                        ctypes.byref(o), ctypes.c_void_p(y0.ctypes.data), None,
                        ctypes.c_ssize_t(points), None)
                assert lib.nevtabd_interpolate(*args) == 0
                assert np.array_equal(y0.view(np.uint64), f(x).view(np.uint64))
                package = fastest(lambda: f(x), turns) / points * 1e9
                engine = fastest(lambda: lib.nevtabd_interpolate(*args), turns) / points * 1e9
                print(f"| {batch}, 10^{len(str(knots)) - 1}, {order} | {package:.2f} | "
                      f"{engine:.2f} |")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--points", type=int, default=10**6)
    p.add_argument("--turns", type=int, default=5)
    p.add_argument("--status", default=os.environ.get("NEVTABD_STATUS_LIBRARY"))
    p.add_argument("--one-point", action="store_true", help="the calls of one point only")
    a = p.parse_args()
    rng = np.random.default_rng(0)
    if a.one_point:
        one_point_table(a.turns)
        return
    batch_table(a.points, a.turns, rng)
    one_point_table(a.turns)
    if a.status:
        engine_table(a.status, a.points, a.turns, rng)


if __name__ == "__main__":
    main()
