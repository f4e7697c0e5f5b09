"""The interface: worked cases, the rules beyond the table, columns, shapes,
times, and every kind of wrong argument."""

import pickle

import numpy as np
import pytest

import nevtabd
from conftest import assert_same_bits

XP = np.arange(1.0, 6.0)
FP = XP**2


def numbers(field):
    return [float(v) for v in field.split()]


def test_golden_cases(golden):
    cases = [c for c in golden if c["routine"] == "nevtab" and c["package"] == "yes"]
    assert cases
    for c in cases:
        got = nevtabd.interp(numbers(c["at"]), numbers(c["x"]), numbers(c["y"]),
                             order=int(c["arg"]))
        assert_same_bits(got, numbers(c["value"]))
        # The same bits with the table made once.
        f = nevtabd.Interpolator(numbers(c["x"]), numbers(c["y"]), int(c["arg"]))
        assert_same_bits(f(numbers(c["at"])), numbers(c["value"]))


@pytest.mark.parametrize("xp", [XP, XP[::-1]], ids=["ascending", "descending"])
@pytest.mark.parametrize("outside, below, above", [
    ("nan", np.nan, np.nan),
    ("nearest", 1.0, 25.0),
    ("extrapolate", -2.0, 34.0),  # order 1: the end segments continued
    (-7.5, -7.5, -7.5),
    (("nearest", 100), 1.0, 100.0),
    ([np.nan, "extrapolate"], np.nan, 34.0),
    ((-1, 1), -1.0, 1.0),
])
def test_rules_per_side(xp, outside, below, above):
    fp = xp**2
    values, estimates = nevtabd.interp([0.0, 3.0, 6.0], xp, fp, outside=outside, estimate=True)
    assert_same_bits(values, [below, 9.0, above])
    # Only the polynomial continued has a correction to give.
    has = [o == "extrapolate" for o in (outside if isinstance(outside, (tuple, list))
                                        else (outside, outside))]
    assert [not np.isnan(estimates[0]), not np.isnan(estimates[2])] == has
    # A derivative of a constant is 0.
    slopes = nevtabd.interp([0.0, 6.0], xp, fp, outside=outside, deriv=1)
    for slope, rule in zip(slopes, (outside if isinstance(outside, (tuple, list))
                                    else (outside, outside))):
        if rule == "nearest" or not isinstance(rule, str) and not np.isnan(rule):
            assert slope == 0.0


def test_raise_names_the_first_point_beyond_its_side():
    x = np.array([[3.0, 0.0], [7.0, np.nan]])
    with pytest.raises(nevtabd.RefusedError) as e:
        nevtabd.interp(x, XP, FP, outside=("nan", "raise"))
    assert (e.value.code, e.value.point) == ("OUT_OF_RANGE", 2)
    assert str(e.value) == e.value.message == "x0[3] = 7 lies outside the table [1, 5]"
    # NaN points are never beyond the table: they give NaN.
    assert np.isnan(nevtabd.interp(np.nan, XP, FP))
    with pytest.raises(nevtabd.RefusedError, match="x0.1. = inf"):
        nevtabd.interp(np.inf, XP, FP, outside=("nan", "raise"))


def test_order_derivatives_and_estimates():
    xp = np.linspace(-1.0, 2.0, 13)
    for order in range(10):
        fp = xp**order
        x = np.array([-1.0, -0.3, 0.4, 1.1, 2.0])
        # Degree `order` is reproduced, its derivatives too, and the last
        # correction is 0 once the window holds it.
        assert np.allclose(nevtabd.interp(x, xp, fp, order), x**order, rtol=1e-12, atol=1e-12)
        if order >= 1:
            d = nevtabd.interp(x, xp, fp, order, deriv=1)
            assert np.allclose(d, order * x**(order - 1), rtol=1e-9, atol=1e-9)
        if order > 0:
            _, est = nevtabd.interp(x, xp, xp**(order - 1), order, estimate=True)
            assert np.allclose(est, 0, atol=1e-12)
    assert np.all(nevtabd.interp(x, xp, xp**3, 3, deriv=4) == 0)
    _, est = nevtabd.interp(x, xp, xp, 0, estimate=True)
    assert np.all(np.isnan(est))


def test_columns_along_any_axis():
    rng = np.random.default_rng(1)
    fp = rng.normal(size=(3, 7, 4))
    xp = np.cumsum(rng.uniform(0.1, 1, 7))
    x = rng.uniform(xp[0], xp[-1], size=(2, 5))
    got = nevtabd.interp(x, xp, fp, 3, axis=1)
    assert got.shape == (2, 5, 3, 4)
    for i in range(3):
        for k in range(4):
            assert_same_bits(got[..., i, k], nevtabd.interp(x, xp, fp[i, :, k], 3))
    assert_same_bits(nevtabd.interp(x, xp, np.moveaxis(fp, 1, -1), 3, axis=-1), got)
    # No columns at all: an empty result of the right shape.
    assert nevtabd.interp(x, xp, np.empty((7, 0))).shape == (2, 5, 0)


@pytest.mark.parametrize("x, shape", [
    (2.5, ()), ([2.5], (1,)), ([], (0,)), (np.full((2, 0, 3), 2.0), (2, 0, 3)),
    (np.full((2, 3, 4), 2.5), (2, 3, 4)),
])
def test_shapes(x, shape):
    got = nevtabd.interp(x, XP, FP)
    assert np.shape(got) == shape
    if shape == ():
        assert isinstance(got, np.float64)
    assert nevtabd.interp(x, XP, np.stack([FP] * 2, 1)).shape == shape + (2,)


def test_views_and_dtypes_give_the_same_bits():
    rng = np.random.default_rng(2)
    xp = np.cumsum(rng.uniform(0.5, 1.5, 40))
    fp = np.sin(xp)
    x = rng.uniform(xp[0], xp[-1], 60)
    want = nevtabd.interp(x, xp, fp, 4)
    big_endian = x.astype(">f8")
    read_only = x.copy()
    read_only.flags.writeable = False
    strided = np.empty(120)
    strided[::2] = x
    for view in (x[::-1][::-1], strided[::2], big_endian, read_only, list(x)):
        assert_same_bits(nevtabd.interp(view, xp, fp, 4), want)
    assert_same_bits(nevtabd.interp(x[::-1], xp, fp, 4), want[::-1])
    # Other real types are their float64 values.
    ints = np.arange(10)
    assert_same_bits(nevtabd.interp(ints.astype(np.float32), ints, ints * 3, 2),
                     nevtabd.interp(ints.astype(np.float64), ints, ints * 3.0, 2))
    assert nevtabd.interp(1, [0, 2], [True, False]) == 0.5


def test_times_are_their_numbers():
    days = np.array(["2024-01-01", "2024-01-11", "2024-01-31"], "datetime64[D]")
    x = np.array(["2024-01-06", "NaT", "2024-01-31"], "datetime64[D]")
    n = days.astype(np.int64).astype(float)
    got = nevtabd.interp(x, days, [0.0, 10.0, 50.0], 2)
    assert_same_bits(got, nevtabd.interp(
        [x[0].astype(np.int64), np.nan, x[2].astype(np.int64)], n, [0.0, 10.0, 50.0], 2))
    assert np.isnan(got[1])
    lags = np.array([0, 60, 120], "timedelta64[s]")
    assert nevtabd.interp(np.timedelta64(90, "s"), lags, [0.0, 1.0, 4.0]) == 2.5
    f = nevtabd.Interpolator(days, [0.0, 10.0, 50.0])
    assert "2024-01-01 to 2024-01-31" in repr(f)
    for wrong in (x.astype("datetime64[s]"), 3.0, lags):
        with pytest.raises(TypeError, match="same kind and unit"):
            f(wrong)
    with pytest.raises(TypeError, match="same kind and unit"):
        nevtabd.interp(x, n, [0.0, 10.0, 50.0])


def test_interpolator_checks_once_and_owns_its_table():
    xp, fp = XP.copy(), FP.copy()
    f = nevtabd.Interpolator(xp, fp, 2, outside="extrapolate")
    xp[:] = 0.0
    fp[:] = 0.0
    assert xp.flags.writeable
    assert_same_bits(f([2.5, 6.0]), nevtabd.interp([2.5, 6.0], XP, FP, 2, outside="extrapolate"))
    assert f.order == 2
    # Pickled (to a worker process), it is the same function.
    days = np.array(["2024-01-01", "2024-01-11", "2024-01-31"], "datetime64[D]")
    for g, x in [(f, [2.5, 6.0]), (nevtabd.Interpolator(days, np.eye(3), 2, outside=(0, "nan")),
                                   np.array(["2023-12-01", "2024-01-06", "2024-02-06"], days.dtype))]:
        h = pickle.loads(pickle.dumps(g))
        assert_same_bits(h(x), g(x))
        assert repr(h) == repr(g)
    with pytest.raises(nevtabd.RefusedError) as e:
        nevtabd.Interpolator(XP, FP, 5)
    assert e.value.code == "WINDOW_TOO_BIG" and e.value.point is None


def test_an_interpolators_index_changes_no_bit():
    # An Interpolator keeps an index of its knots for scattered points; its
    # answers are interp's, which keeps none, at the knots and between them,
    # in short calls and long ones, on one thread or several.
    rng = np.random.default_rng(7)
    for n in (3, 5000, 70001):
        xp = np.cumsum(rng.uniform(0.01, 1.0, n)) ** 3
        for table in (xp, xp[::-1].copy()):
            fp = np.cos(table)
            x = np.concatenate([table[rng.integers(0, n, 3000)],
                                rng.uniform(table.min(), table.max(), 150000), [np.nan]])
            rng.shuffle(x)
            for order in (0, 1, 2):
                f = nevtabd.Interpolator(table, fp, order)
                for part in (x[:300], x):
                    assert_same_bits(f(part), nevtabd.interp(part, table, fp, order))
                assert_same_bits(f(x, threads=3), f(x))


def test_points_too_close_to_tell_apart():
    # Far enough out, the differences from two knots round together.
    with pytest.raises(nevtabd.RefusedError) as e:
        nevtabd.interp([6.0, 1e300], XP, FP, 2, outside="extrapolate")
    assert (e.value.code, e.value.point) == ("DUPLICATE_POINTS", 1)
    assert "too far from the table" in e.value.message


def test_ties_merge_runs_of_equal_abscissas():
    x = np.array([0.5, 1.0, 1.7, 2.0, 2.9])
    # Unsorted, with runs: sorted (stably) into increasing xp, then merged.
    xp = np.array([3.0, 1.0, 2.0, 1.0, 3.0, 0.0])
    fp = np.stack([np.array([5.0, 1.0, 2.0, 4.0, 6.0, 0.0]), np.arange(6.0)], axis=1)
    merged = np.array([[0.0, 5.0], [2.5, 2.0], [2.0, 2.0], [5.5, 2.0]])
    for order in (1, 3):
        assert_same_bits(nevtabd.interp(x, xp, fp, order, ties=np.mean),
                         nevtabd.interp(x, [0.0, 1.0, 2.0, 3.0], merged, order))
    # The function sees one column's run at a time, in the table's order.
    first = nevtabd.Interpolator(xp, fp, 1, ties=lambda run: run[0])
    assert_same_bits(first([1.0, 3.0]), [[1.0, 1.0], [5.0, 0.0]])
    # Monotonic with runs keeps its direction; strictly monotonic is left
    # as it is.
    assert_same_bits(nevtabd.interp(x, [3.0, 2.0, 2.0, 1.0, 0.0], [9.0, 4.0, 6.0, 1.0, 0.0], 3,
                                    ties=max),
                     nevtabd.interp(x, [3.0, 2.0, 1.0, 0.0], [9.0, 6.0, 1.0, 0.0], 3))
    assert_same_bits(nevtabd.interp(x, XP[::-1], FP[::-1], 2, ties=np.mean, outside="nan"),
                     nevtabd.interp(x, XP[::-1], FP[::-1], 2, outside="nan"))
    for bad in (lambda run: run, lambda run: "a", lambda run: np.nan):
        with pytest.raises(ValueError, match=r"ties must give one number .*\(at xp = 1.0\)"):
            nevtabd.interp(x, xp, fp, ties=bad)
    with pytest.raises(TypeError, match="ties must be 'raise' or a function"):
        nevtabd.interp(x, xp, fp, ties="mean")
    with pytest.raises(ValueError, match="ties=numpy.mean merges"):
        nevtabd.interp(x, [1.0, 2.0, 2.0], [1.0, 2.0, 3.0])
    # The table's own checks still hold after merging.
    with pytest.raises(ValueError, match="finite"):
        nevtabd.interp(x, [1.0, np.nan, 1.0], [1.0, 2.0, 3.0], ties=np.mean)
    with pytest.raises(nevtabd.RefusedError, match="") as e:
        nevtabd.interp(x, [1.0, 1.0, 1.0], [1.0, 2.0, 3.0], ties=np.mean)
    assert e.value.code == "SHORT_TABLE"


def test_nan_policy():
    xp = np.array([1.0, 2.0, np.nan, 3.0, 4.0, 5.0])
    fp = np.stack([np.array([1.0, 4.0, 7.0, 9.0, 16.0, 25.0]),
                   np.array([1.0, 2.0, 3.0, 4.0, np.nan, 6.0])], axis=1)
    x = np.array([1.5, 2.5, 4.5])
    # omit: every knot with a NaN in xp or in any column goes.
    keep = [0, 1, 3, 5]
    assert_same_bits(nevtabd.interp(x, xp, fp, 2, nan_policy="omit"),
                     nevtabd.interp(x, xp[keep], fp[keep], 2))
    days = np.array(["2024-01-01", "NaT", "2024-01-03"], "datetime64[D]")
    assert nevtabd.interp(np.datetime64("2024-01-02"), days, [0.0, 5.0, 2.0],
                          nan_policy="omit") == 1.0
    # propagate (numpy's way): NaN where a NaN ordinate is in the window.
    got = nevtabd.interp(x, xp[keep], fp[keep], 1)
    assert_same_bits(got, nevtabd.interp(x, xp[keep], fp[keep], 1, nan_policy="propagate"))
    propagated = nevtabd.interp(x, [1.0, 2.0, 3.0, 4.0, 5.0], [1.0, np.nan, 9.0, 16.0, 25.0])
    assert_same_bits(propagated, [np.nan, np.nan, 20.5])
    for wrong_xp, wrong_fp, words in [(xp, fp, "knot 2 has xp = nan"),
                                      (XP, [1.0, 4.0, np.nan, 16.0, 25.0], "knot 2 has xp = 3.0")]:
        with pytest.raises(ValueError, match=f"nan_policy='raise': {words}"):
            nevtabd.interp(x, wrong_xp, wrong_fp, nan_policy="raise")
    with pytest.raises(ValueError, match="finite"):
        nevtabd.interp(x, xp, fp)
    with pytest.raises(ValueError, match="nan_policy must be"):
        nevtabd.Interpolator(XP, FP, nan_policy="skip")


@pytest.mark.parametrize("call, error, words", [
    (lambda: nevtabd.interp(["a"], XP, FP), TypeError, "x must hold real numbers"),
    (lambda: nevtabd.interp(np.array([1, None]), XP, FP), TypeError, "x must hold"),
    (lambda: nevtabd.interp([1j], XP, FP), TypeError, "x must hold"),
    (lambda: nevtabd.interp(2, XP.astype(object), FP), TypeError, "xp must hold"),
    (lambda: nevtabd.interp(2, XP, FP * 1j), TypeError, "fp must hold"),
    (lambda: nevtabd.interp(2, XP, FP.astype(object)), TypeError, "fp must hold"),
    (lambda: nevtabd.interp(2, [XP], FP), ValueError, "xp must be 1-D"),
    (lambda: nevtabd.interp(2, XP, FP[:4]), ValueError, "fp must have len.xp. = 5"),
    (lambda: nevtabd.interp(2, XP, 3.0), ValueError, "fp must have at least 1"),
    (lambda: nevtabd.interp(2, XP, FP, axis=1), ValueError, "axis 1 is out of range"),
    (lambda: nevtabd.interp(2, XP, FP, axis=0.0), TypeError, "axis must be an integer"),
    (lambda: nevtabd.interp(2, XP, FP, order=1.5), TypeError, "order must be an integer"),
    (lambda: nevtabd.interp(2, XP, FP, order=2**40), ValueError, "order must be from 0 to 9"),
    (lambda: nevtabd.interp(2, XP, FP, deriv=10), ValueError, "deriv must be from 0 to 9"),
    (lambda: nevtabd.interp(2, XP, FP, deriv=True), TypeError, "deriv must be an integer"),
    (lambda: nevtabd.interp(2, XP, FP, estimate=1), TypeError, "estimate must be True"),
    (lambda: nevtabd.interp(2, XP, FP, outside="clip"), ValueError, "not 'clip'"),
    (lambda: nevtabd.interp(2, XP, FP, outside=None), TypeError, "not NoneType"),
    (lambda: nevtabd.interp(2, XP, FP, outside=(1, 2, 3)), ValueError, "2 items, not 3"),
    (lambda: nevtabd.interp(2, [1, 3, 2, 4], [0] * 4), ValueError,
     r"increasing from xp\[0\] to xp\[3\] but xp\[1\] = 3.0, xp\[2\] = 2.0"),
    (lambda: nevtabd.interp(2, [1, 2, 2], [0] * 3), ValueError, "strictly"),
    (lambda: nevtabd.interp(2, [1, np.nan, 3], [0] * 3), ValueError, r"finite: xp\[1\] is nan"),
    (lambda: nevtabd.interp(2, [1, 2, np.inf], [0] * 3), ValueError, "finite"),
    (lambda: nevtabd.interp(2, [3, -np.inf, 1], [0] * 3), ValueError, r"xp\[1\] is -inf"),
])
def test_wrong_arguments(call, error, words):
    with pytest.raises(error, match=words):
        call()


@pytest.mark.parametrize("xp, order, code", [
    ([], 0, "SHORT_TABLE"), ([1.0], 0, "SHORT_TABLE"), ([1.0, 2.0], 2, "WINDOW_TOO_BIG"),
    (np.arange(20.0), 10, "WINDOW_TOO_BIG"), (np.arange(20.0), -1, "WINDOW_TOO_BIG"),
])
def test_tables_the_engine_refuses(xp, order, code):
    with pytest.raises(nevtabd.RefusedError) as e:
        nevtabd.interp([], xp, np.zeros(len(xp)), order)
    assert e.value.code == code and e.value.point is None and e.value.message


def test_the_engine_checks_what_it_is_given():
    from nevtabd import _engine
    good = (XP, FP[None, :], None, 1, 0, 0, 0.0, 0.0, False)
    state = _engine.prepare(*good)
    assert_same_bits(_engine.call(state, np.array([2.5]), 0, False, 1), [6.5])
    for k, wrong, error in [(0, XP.astype(np.float32), TypeError), (0, XP[None], ValueError),
                            (1, FP[:4], ValueError), (1, FP[None, :4], ValueError),
                            (1, FP[None, None], ValueError),
                            (2, (2,), ValueError), (2, (-1, -1), ValueError), (2, 5, ValueError)]:
        args = list(good)
        args[k] = wrong
        with pytest.raises(error):
            _engine.prepare(*args)
    # A table it cannot take comes back as the first index that says so.
    assert _engine.prepare(np.array([1.0, 2.0, 2.0]), np.zeros((1, 3)), None, 1, 0, 0, 0.0,
                           0.0, True) == 2
    # What it does not take as it is goes back to the Python layer, which
    # checks and converts it.
    for x, deriv, estimate, threads in [([2.5], 0, False, 1), (XP.astype(np.float32), 0, False, 1),
                                        (2.5, 10, False, 1), (2.5, True, False, 1),
                                        (2.5, 0, 1, 1), (2.5, 0, False, 0),
                                        (2.5, 0, False, 2**70)]:
        assert _engine.call(state, x, deriv, estimate, threads) is NotImplemented
    with pytest.raises(ValueError):
        _engine.call(XP, 2.5, 0, False, 1)  # not a prepared table
    with pytest.raises(TypeError):
        _engine.call(state, 2.5)
    # An unknown rule is the engine's own refusal.
    with pytest.raises(nevtabd.RefusedError) as e:
        _engine.call(_engine.prepare(XP, FP[None, :], None, 1, 7, 0, 0.0, 0.0, False), 0.0, 0, False, 1)
    assert e.value.code == "BAD_ARGUMENT"
