"""One batch on 1 thread, then cut into 4 chunks on 4 threads: the engine
runs without the GIL, so the chunks run side by side.

    python3 python/bench/threads.py [points] [knots] [order] [turns]
"""

import concurrent.futures
import os
import sys
import time

import numpy as np

import nevtabd


def best(f, turns):
    times = []
    for _ in range(turns):
        t = time.perf_counter()
        f()
        times.append(time.perf_counter() - t)
    return min(times)


def main():
    args = [int(a) for a in sys.argv[1:]]
    points, knots, order, turns = args + [4_000_000, 100_000, 3, 5][len(args):]
    rng = np.random.default_rng(0)
    xp = np.cumsum(rng.uniform(0.5, 1.5, knots))
    f = nevtabd.Interpolator(xp, np.sin(xp), order)
    x = rng.uniform(xp[0], xp[-1], points)
    chunks = np.array_split(x, 4)
    whole = f(x)
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        parts = list(pool.map(f, chunks))
        assert np.array_equal(np.concatenate(parts).view(np.uint64), whole.view(np.uint64))
        one = best(lambda: f(x), turns)
        four = best(lambda: list(pool.map(f, chunks)), turns)
    print(f"{points} drawn points, {knots} knots, order {order}, best of {turns}, "
          f"{os.cpu_count()} CPUs")
    print(f"1 thread:  {one * 1e3:8.2f} ms  {one / points * 1e9:6.2f} ns/point")
    print(f"4 threads: {four * 1e3:8.2f} ms  {four / points * 1e9:6.2f} ns/point  "
          f"speed-up {one / four:.2f}")


if __name__ == "__main__":
    main()
