"""One batch on 1 thread; cut into 4 chunks on 4 threads of a pool (the
engine runs without the GIL, so the chunks run side by side); and one call
with threads=k, which splits the batch itself.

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
    counts = [k for k in (2, 4, 8) if k <= len(os.sched_getaffinity(0))]
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        parts = list(pool.map(f, chunks))
        assert np.array_equal(np.concatenate(parts).view(np.uint64), whole.view(np.uint64))
        for k in counts:
            assert np.array_equal(f(x, threads=k).view(np.uint64), whole.view(np.uint64))
        # Alternating, so that a change in the machine's load falls on all.
        times = {"one": [], "pool": [], **{k: [] for k in counts}}
        for _ in range(turns):
            times["one"].append(best(lambda: f(x), 1))
            times["pool"].append(best(lambda: list(pool.map(f, chunks)), 1))
            for k in counts:
                times[k].append(best(lambda: f(x, threads=k), 1))
    one = min(times["one"])
    print(f"{points} drawn points, {knots} knots, order {order}, fastest of {turns}, "
          f"{len(os.sched_getaffinity(0))} CPUs")
    print(f"1 thread:            {one * 1e3:8.2f} ms  {one / points * 1e9:6.2f} ns/point")
    four = min(times["pool"])
    print(f"4 chunks, 4 threads: {four * 1e3:8.2f} ms  {four / points * 1e9:6.2f} ns/point  "
          f"speed-up {one / four:.2f}")
    for k in counts:
        t = min(times[k])
        print(f"threads={k}:{' ' * (11 - len(str(k)))}{t * 1e3:8.2f} ms  "
              f"{t / points * 1e9:6.2f} ns/point  speed-up {one / t:.2f}")


if __name__ == "__main__":
    main()
