#!/usr/bin/env python3
"""Writes the hand-made seeds of fuzz/corpus, in the byte format that
fuzz/harness.cpp reads: counts, then tables (a mode byte and its values),
then single reals. Run from anywhere; files are named by their content."""
import hashlib
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
NAN = float("nan")
INF = float("inf")


def count(v, small, special=()):
    if v in special:
        return bytes([0xE0 + special.index(v)])
    assert -2 <= v <= small
    return bytes([v + 2])


def real(v):
    if math.isfinite(v) and v == int(v) and -128 <= v <= 127 and not (v == 0 and math.copysign(1, v) < 0):
        return bytes([0, int(v) + 128])
    return bytes([160]) + struct.pack(">d", v)


def raw(values):
    return bytes([0]) + b"".join(real(v) for v in values)


def arith(a, step):
    return bytes([1]) + real(a) + real(step)


NXY = (-(2**31), -1, 0, 1, 2, 10, 11, 4096)
NXYD = (-(2**31), -1, 0, 1, 2, 10, 11, 100000, 100001, 2**31 - 1)
NX0 = (-(2**31), -1, 0, 1, 512)
NX0D = (-(2**31), -1, 0, 1, 750001, 2**31 - 1)
ORDER = (-(2**31), -1, 9, 10, 2**31 - 2, 2**31 - 1)
POLN = (-(2**31), -1, 0, 1, 10, 11, 2**31 - 1)
HUNTN = (-(2**31), -1, 0, 1, 2, 100000)


def interp(nxy, nx0y0, order, x, y, x0, limits, options=None):
    """options: the kernels' to try as well (1 knots' windows, 2 strict)."""
    head = count(nxy, 24, NXYD if limits else NXY)
    head += count(nx0y0, 24, NX0D if limits else NX0)
    head += count(order, 12, ORDER)
    return head + x + y + x0 + (b"" if options is None else bytes([options]))


def interp_seeds(limits):
    sq = raw([1, 2, 3, 4, 5])
    sqy = raw([1, 4, 9, 16, 25])
    s = [
        interp(5, 4, 2, sq, sqy, raw([2.5, 4.5, 1, 5]), limits),
        interp(5, 4, 0, sq, sqy, raw([2.5, 4.5, 1, 5]), limits),
        interp(5, 4, -1, sq, sqy, raw([2.5, 4.5, 1, 5]), limits),
        interp(5, 4, 1, raw([5, 4, 3, 2, 1]), sqy, raw([2.5, 4.5, 1, 5]), limits),
        interp(5, 1, 4, sq, sqy, raw([3.25]), limits),
        interp(5, 1, 5, sq, sqy, raw([3.25]), limits),               # 93
        interp(20, 3, 9, arith(0, 0.5), arith(1, -0.25), raw([0.3, 9.5, 2]), limits),
        interp(20, 1, 10, arith(0, 0.5), arith(1, -0.25), raw([1]), limits),  # 93
        interp(5, 0, 1, sq, sqy, raw([]), limits),                   # 94
        interp(0, -1, 1, raw([]), raw([]), raw([]), limits),         # 94 before 92
        interp(1, 1, 0, raw([1]), raw([1]), raw([1]), limits),       # 92
        interp(5, 2, 2, sq, sqy, raw([2.5, 6]), limits),             # 991 above
        interp(5, 2, 2, raw([5, 4, 3, 2, 1]), sqy, raw([2.5, 0.9999999999999999]), limits),
        interp(3, 2, 0, raw([1, 2, 1]), raw([1, 2, 3]), raw([1, 1.5]), limits),
        interp(5, 3, 2, raw([1, 2, 2, 4, 5]), sqy, raw([1.5, 2.5, 4]), limits),  # 99
        interp(3, 1, 2, raw([1e-20, 2e-20, 1]), raw([1, 2, 3]), raw([1]), limits),
        interp(5, 3, 3, sq, sqy, raw([NAN, 2, INF]), limits),
        interp(5, 2, 3, raw([NAN, 2, 3, 4, 5]), sqy, raw([2, 3]), limits),
        interp(5, 2, 3, raw([1, 2, 3, 4, NAN]), sqy, raw([2, NAN]), limits),
        interp(4, 2, 1, raw([-INF, 0, 1, INF]), raw([1, 2, 3, 4]), raw([0.5, -1e300]), limits),
        interp(4, 2, 2, raw([5e-324, 1e-323, 1.5e-323, 2e-323]), raw([1, 2, 3, 4]),
               raw([1.2e-323, -0.0]), limits),
        interp(6, 3, 3, raw([-1e300, -1e200, 0, 1e100, 1e200, 1.7976931348623157e308]),
               raw([1, -1, 1e300, -1e300, 5e-324, 0]), raw([1e150, -1e250, 0]), limits),
        interp(24, 24, 3, arith(0, 1), bytes([2]) + raw([1, -1] * 12)[1:],
               bytes([3]) + raw(list(range(23, -1, -1)))[1:], limits),
        interp(2, 1, 2**31 - 1, raw([0, 1]), raw([0, 1]), raw([0.5]), limits),
        interp(2, 1, -(2**31), raw([0, 1]), raw([0, 1]), raw([0.5]), limits),
        # Points on knots, with their own windows too, and a table told strict.
        interp(5, 4, 0, sq, sqy, raw([5, 2, 2.5, 5]), limits, 1),
        interp(5, 4, 2, sq, sqy, raw([2.5, 4, 1, 5]), limits, 3),
        interp(5, 3, 2, raw([5, 4, 3, 2, 1]), sqy, raw([4, 2, 1]), limits, 3),
        interp(5, 3, 1, raw([1, 2, 2, 4, 5]), sqy, raw([1.5, 4, 2]), limits, 1),
    ]
    if limits:
        s += [
            interp(100001, 1, 1, arith(0, 1), arith(0, 2), raw([1]), limits),   # 91
            interp(5, 750001, 1, sq, sqy, raw([]), limits),                    # 91
            interp(2**31 - 1, 2**31 - 1, 1, raw([]), raw([]), raw([]), limits),
            interp(100000, 3, 3, arith(0, 1), arith(0, 2), raw([5.5, 99999, 0]), limits),
            interp(-(2**31), 2**31 - 1, 1, raw([]), raw([]), raw([]), limits),
        ]
    else:
        s += [
            interp(4096, 512, 3, arith(0, 0.25), arith(1, 1), arith(0, 2), limits),
            interp(4096, 512, 9, arith(1000, -0.25), arith(1, 1), arith(900, 0.125), limits),
            interp(4096, 512, 3, arith(0, 0.25), arith(1, 1), arith(0, 0.5), limits, 3),
        ]
    return s


def polint(n, xa, ya, x):
    return count(n, 12, POLN) + xa + ya + real(x)


def polint_seeds():
    return [
        polint(0, raw([]), raw([7]), 3),
        polint(-1, raw([]), raw([NAN]), 3),
        polint(1, raw([1]), raw([5]), 9),
        polint(2, raw([0, 1]), raw([0, 2]), 0.25),
        polint(2, raw([0, 1]), raw([0, 2]), 0.5),
        polint(3, raw([1, 2, 3]), raw([1, 4, 9]), 2),
        polint(3, raw([1, 2, 2]), raw([5, 6, 7]), 1.5),
        polint(3, raw([1e-20, 2e-20, 1]), raw([1, 2, 3]), 1),
        polint(4, raw([3, 1, 4, 1]), raw([1, 2, 3, 4]), 2),
        polint(10, arith(1, 1), arith(2, 2), 2.5),
        polint(10, arith(10, -1), raw([1, -1, 1, -1, 1, -1, 1, -1, 1, -1]), 5.5),
        polint(11, arith(1, 1), arith(1, 1), 2.5),
        polint(2**31 - 1, raw([]), raw([]), 0),
        polint(-(2**31), raw([]), raw([1]), 0),
        polint(3, raw([1, 2, 3]), raw([1, 2, 3]), NAN),
        polint(3, raw([1, 2, 3]), raw([1, 2, 3]), INF),
        polint(3, raw([NAN, 2, 3]), raw([1, 2, 3]), 2),
        polint(3, raw([1, INF, 3]), raw([1, 2, 3]), 2),
        polint(3, raw([5e-324, 1e-323, 0]), raw([1, 2, 3]), 0),
        polint(4, raw([1e300, -1e300, 1e-300, 0]), raw([1e308, -1e308, 1, 0]), 1e300),
        polint(2, raw([0.0, -0.0]), raw([1, 2]), 0),
        polint(5, raw([1, 2, 3, 4, 5]), raw([1, 2, 3, 4, 5]), 3),
    ]


BIGN = (2**31 - 1, 2**31 - 2, 2**30, 2**30 + 1)


def huntf(n, xx, x, guess, big=None):
    """big: (n, a, s, guess) of the arithmetic table a + s i, i = 1..n."""
    near = n if 0 < n < 100 else 40
    g = (-(2**31), 2**31 - 1, -1, 0, 1, n, n if n == 2**31 - 1 else n + 1)
    if -2 <= guess <= near + 2 and guess not in (-1, 0, 1):
        gb = bytes([guess + 2])
    else:
        gb = count(guess, near + 2, g)
    s = count(n, 40, HUNTN) + xx + real(x) + gb
    if big is not None:
        bn, a, step, bg = big
        special = (-(2**31), 2**31 - 1, 0, 1, bn, bn // 2, bn - 1)
        s += count(bn, 40, BIGN) + bytes([a + 128, step + 127])
        s += count(bg, bn + 2 if 0 < bn < 100 else 42, special)
    return s


def huntf_seeds():
    t = raw([1, 2, 3, 4, 5, 6, 7, 8])
    d = raw([8, 7, 6, 5, 4, 3, 2, 1])
    s = [huntf(8, t, 4.5, g) for g in (1, 4, 5, 8, 0, -1, 9)]
    s += [huntf(8, t, 4, 4), huntf(8, t, 4, 0), huntf(8, t, 1, 0), huntf(8, t, 1, 1),
          huntf(8, t, 8, 0), huntf(8, t, 8, 8), huntf(8, t, -3, 5), huntf(8, t, 30, 2)]
    s += [huntf(8, d, 4.5, 2), huntf(8, d, 4.5, 0), huntf(8, d, 0.5, 7)]
    s += [huntf(3, raw([1, 5, 1]), 2, 2), huntf(1, raw([3]), 2, 1), huntf(1, raw([3]), 4, 0),
          huntf(0, raw([]), 1, 0), huntf(-(2**31), raw([]), 1, 1),
          huntf(8, raw([1, 2, NAN, 4, 5, 6, 7, 8]), 3.5, 2), huntf(8, t, NAN, 4),
          huntf(8, raw([-INF, 2, 3, 4, 5, 6, 7, INF]), 1e308, 1),
          huntf(100000, arith(0, 1), 77777.5, 3), huntf(100000, arith(0, -1), -5.5, 100000),
          huntf(40, arith(0, 1), 20.5, 2**31 - 1), huntf(40, arith(0, 1), 20.5, -(2**31))]
    # Up to INT_MAX knots, hunted far from the guess and bisected at the top.
    top = 2**31 - 1
    s += [huntf(8, t, top - 0.5, 4, (top, 0, 1, 1)), huntf(8, t, top, 4, (top, 0, 1, 0)),
          huntf(8, t, 1.5, 4, (top, 0, 1, top)), huntf(8, t, -3.5, 4, (2**30 + 1, 0, -1, 1)),
          huntf(8, t, -1e9, 4, (2**30, 100, -1, 2**29)), huntf(8, t, 2.5, 4, (5, 0, 1, 2))]
    return s


def main():
    for name, seeds in (("nevtab", interp_seeds(False)), ("nevtabd", interp_seeds(True)),
                        ("polint", polint_seeds()), ("huntf", huntf_seeds())):
        d = os.path.join(HERE, "corpus", name)
        os.makedirs(d, exist_ok=True)
        for s in seeds:
            with open(os.path.join(d, "seed-" + hashlib.sha1(s).hexdigest()[:16]), "wb") as f:
                f.write(s)


if __name__ == "__main__":
    main()
