"""Shared by the tests: the repository's files they read, and bit-for-bit
comparison."""

import pathlib

import numpy as np
import pytest

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]


def bits(a):
    """The bits of float64 values, NaN of any sign and payload as one NaN."""
    a = np.array(a, np.float64)
    a[np.isnan(a)] = np.nan
    return a.view(np.uint64)


def assert_same_bits(got, want):
    got, want = np.asarray(got), np.asarray(want)
    assert got.shape == want.shape
    np.testing.assert_array_equal(bits(got), bits(want))


@pytest.fixture(scope="session")
def golden():
    """The worked cases of tests/data/golden.tsv, each a dict by column."""
    path = REPOSITORY / "tests" / "data" / "golden.tsv"
    lines = [line for line in path.read_text().splitlines() if line and not line.startswith("#")]
    header = lines[0].split("\t")
    return [dict(zip(header, line.split("\t"))) for line in lines[1:]]
