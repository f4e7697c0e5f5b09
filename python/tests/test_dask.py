"""A batch split into chunks on a cluster of worker processes gives the
bits of one call."""

import numpy as np
import pytest

import nevtabd
from conftest import assert_same_bits

da = pytest.importorskip("dask.array")
distributed = pytest.importorskip("distributed")


def test_chunks_on_two_worker_processes_give_the_bits_of_one_call():
    rng = np.random.default_rng(4)
    xp = np.cumsum(rng.uniform(0.1, 1.0, 2000))
    fp = np.stack([np.sin(xp), np.cos(xp)], axis=1)
    x = rng.uniform(xp[0] - 10, xp[-1] + 10, 200_000)
    f = nevtabd.Interpolator(xp, fp, 7, outside=("extrapolate", "nearest"))
    whole = f(x)
    chunks = da.from_array(x, chunks=23_456)
    lazy = chunks.map_blocks(f, new_axis=1, chunks=(chunks.chunks[0], (2,)), dtype=np.float64)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        got = client.compute(lazy).result(timeout=120)
        # A refusal in a worker arrives whole.
        refused = da.from_array(np.array([xp[0], xp[0] - 1.0]), chunks=1).map_blocks(
            nevtabd.Interpolator(xp, fp[:, 0]), dtype=np.float64)
        with pytest.raises(nevtabd.RefusedError) as e:
            client.compute(refused).result(timeout=120)
    assert_same_bits(got, whole)
    assert (e.value.code, e.value.point) == ("OUT_OF_RANGE", 0)
