"""Properties over drawn tables and batches: a point's answer is its own,
whatever the batch, the call or the thread it comes in."""

import concurrent.futures
import doctest
import subprocess
import sys
import threading
import time

import numpy as np
import pytest
from hypothesis import given, settings, strategies as st

import nevtabd
import nevtabd._interface
from conftest import assert_same_bits

RULES = st.sampled_from(["nan", "nearest", "extrapolate", 0.5])


@st.composite
def tables(draw):
    n = draw(st.integers(2, 30))
    steps = draw(st.lists(st.floats(1e-3, 1e3), min_size=n - 1, max_size=n - 1))
    xp = np.concatenate([[draw(st.floats(-1e3, 1e3))], steps]).cumsum()
    if len(np.unique(xp)) < n:  # steps lost to rounding
        xp = np.arange(float(n))
    if draw(st.booleans()):
        xp = xp[::-1].copy()
    columns = draw(st.integers(1, 3))
    fp = np.array(draw(st.lists(st.floats(-1e6, 1e6), min_size=n * columns,
                                max_size=n * columns))).reshape(n, columns)
    order = draw(st.integers(0, min(9, n - 1)))
    return xp, fp, order


@st.composite
def batches(draw, xp):
    lo, hi = min(xp[0], xp[-1]), max(xp[0], xp[-1])
    span = hi - lo
    inside = st.floats(lo, hi)
    beyond = st.floats(lo - span, hi + span)
    knots = st.sampled_from(list(xp))
    x = draw(st.lists(st.one_of(inside, beyond, knots, st.just(np.nan)), max_size=60))
    return np.array(x, np.float64)


@settings(max_examples=150, deadline=None)
@given(data=st.data())
def test_any_split_gives_the_bits_of_one_call(data):
    xp, fp, order = data.draw(tables())
    x = data.draw(batches(xp))
    deriv = data.draw(st.integers(0, 3))
    outside = (data.draw(RULES), data.draw(RULES))
    whole = nevtabd.interp(x, xp, fp, order, deriv=deriv, outside=outside, estimate=True)
    cuts = sorted(data.draw(st.lists(st.integers(0, len(x)), max_size=4)))
    parts = [nevtabd.interp(piece, xp, fp, order, deriv=deriv, outside=outside, estimate=True)
             for piece in np.split(x, cuts)]
    for k in range(2):
        assert_same_bits(np.concatenate([p[k] for p in parts]), whole[k])
    # One point at a time, in any order, and the table made once.
    f = nevtabd.Interpolator(xp, fp, order, outside=outside)
    perm = data.draw(st.permutations(range(len(x))))
    for i in perm[:10]:
        assert_same_bits(f(x[i], deriv, estimate=True)[0], whole[0][i])
    # Each column as if it were the only one.
    for c in range(fp.shape[1]):
        assert_same_bits(f(x, deriv)[:, c], nevtabd.interp(x, xp, fp[:, c], order, deriv=deriv,
                                                           outside=outside))


@settings(max_examples=60, deadline=None)
@given(data=st.data())
def test_a_refusal_is_the_first_point_refused(data):
    xp, fp, order = data.draw(tables())
    x = data.draw(batches(xp))
    lo, hi = min(xp[0], xp[-1]), max(xp[0], xp[-1])
    rule = data.draw(st.sampled_from(["raise", ("raise", "nan"), ("nan", "raise")]))
    refused = (x < lo) if rule != ("nan", "raise") else np.zeros(len(x), bool)
    refused |= (x > hi) if rule != ("raise", "nan") else False
    if not refused.any():
        nevtabd.interp(x, xp, fp, order, outside=rule)
        return
    with pytest.raises(nevtabd.RefusedError) as e:
        nevtabd.interp(x, xp, fp, order, outside=rule)
    assert (e.value.code, e.value.point) == ("OUT_OF_RANGE", int(np.argmax(refused)))


def test_threads_give_the_bits_of_one_call():
    rng = np.random.default_rng(3)
    xp = np.cumsum(rng.uniform(0.1, 1.0, 5000))
    fp = np.cos(xp)
    x = rng.uniform(xp[0], xp[-1], 400_000)
    f = nevtabd.Interpolator(xp, fp, 5)
    whole = f(x)
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        parts = list(pool.map(f, np.array_split(x, 16)))
    assert_same_bits(np.concatenate(parts), whole)


def test_the_engine_lets_other_threads_run():
    rng = np.random.default_rng(5)
    xp = np.cumsum(rng.uniform(0.1, 1.0, 100_000))
    f = nevtabd.Interpolator(xp, np.sin(xp), 9)
    x = rng.uniform(xp[0], xp[-1], 3_000_000)
    span, done = [], threading.Event()

    def work():
        span.append(time.perf_counter())
        f(x)
        span.append(time.perf_counter())
        done.set()

    seen = []
    worker = threading.Thread(target=work)
    worker.start()
    while not done.is_set():
        seen.append(time.perf_counter())
    worker.join()
    # Held through the call, the GIL would keep this thread out of its
    # middle half.
    start, end = span
    middle = [t for t in seen if start + (end - start) / 4 < t < end - (end - start) / 4]
    assert end - start > 0.02 and middle


def test_the_docstrings_examples():
    for module in (nevtabd, nevtabd._interface):
        failed, tried = doctest.testmod(module, optionflags=doctest.NORMALIZE_WHITESPACE)
        assert tried and not failed


def test_every_thread_count_gives_the_bits_of_one_thread():
    # Ranges of 65536 points: the batch spans four, the last one short.
    rng = np.random.default_rng(7)
    xp = np.cumsum(rng.uniform(0.1, 1.0, 3000))
    fp = np.stack([np.sin(xp), np.cos(xp) * 1e3], axis=1)
    x = rng.uniform(xp[0] - 50, xp[-1] + 50, 3 * 65536 + 1234)
    x[::977] = rng.choice(xp, len(x[::977]))
    x[5] = np.nan
    for order, deriv, outside in [(0, 0, ("nearest", "nan")), (3, 1, ("extrapolate", -7.5)),
                                  (9, 2, "extrapolate"), (1, 0, (2.5, "nearest"))]:
        f = nevtabd.Interpolator(xp, fp, order, outside=outside)
        # Pieces that no range boundary lines up with.
        pieces = [f(p, deriv, estimate=True) for p in np.array_split(x, 7)]
        want = [np.concatenate([p[k] for p in pieces]) for k in range(2)]
        for threads in (1, 2, 3, 8, -1):
            got = f(x, deriv, estimate=True, threads=threads)
            for k in range(2):
                assert_same_bits(got[k], want[k])
            # A column alone, through interp.
            assert_same_bits(nevtabd.interp(x, xp, fp[:, 1], order, deriv=deriv,
                                            outside=outside, threads=threads), want[0][:, 1])


def test_threads_refuse_the_first_refused_point():
    xp = np.arange(100.0)
    x = np.linspace(0.0, 99.0, 4 * 65536)
    x[[65536 + 9, 3 * 65536 + 1]] = 150.0
    x[65536 + 7] = -1.0
    for threads in (1, 2, 4):
        with pytest.raises(nevtabd.RefusedError) as e:
            nevtabd.interp(x, xp, xp, 3, threads=threads)
        assert (e.value.code, e.value.point) == ("OUT_OF_RANGE", 65536 + 7)
        assert e.value.message.startswith(f"x0[{65536 + 8}] = -1 ")


@pytest.mark.parametrize("threads, error, words", [
    (0, ValueError, "threads must not be 0"), (1.0, TypeError, "threads must be an integer"),
    (True, TypeError, "threads must be an integer"), ("2", TypeError, "threads must be"),
])
def test_wrong_threads(threads, error, words):
    with pytest.raises(error, match=words):
        nevtabd.interp(2.0, [1, 2, 3], [1, 2, 3], threads=threads)
    assert nevtabd.interp(2.0, [1, 2, 3], [1, 2, 3], threads=-10**6) == 2.0


INTERRUPTED = """
import os, signal, threading
import numpy as np
import nevtabd
rng = np.random.default_rng(0)
xp = np.cumsum(rng.uniform(0.1, 1.0, 100_000))
f = nevtabd.Interpolator(xp, np.sin(xp), 9)
x = rng.uniform(xp[0], xp[-1], 8_000_000)
threading.Timer(0.02, os.kill, (os.getpid(), signal.SIGINT)).start()
try:
    f(x, 3, estimate=True, threads={threads})
    print("finished")
except KeyboardInterrupt:
    print("interrupted")
"""


@pytest.mark.parametrize("threads", [1, 4])
def test_ctrl_c_stops_a_long_call(threads):
    out = subprocess.run([sys.executable, "-c", INTERRUPTED.format(threads=threads)],
                         capture_output=True, text=True, timeout=120)
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["interrupted"]
