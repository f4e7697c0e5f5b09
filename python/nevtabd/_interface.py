"""The package's functions: arguments checked and shaped here, the work done
by the library's engine in nevtabd._engine."""

import math
import numbers
import operator

import numpy as np

from . import _engine

__all__ = ["interp", "Interpolator", "RefusedError"]


class RefusedError(ValueError):
    """A call the engine refused.

    Attributes
    ----------
    code : str
        The refusal's name: ``"OUT_OF_RANGE"`` (a point beyond the table on a
        side whose rule is ``"raise"``), ``"DUPLICATE_POINTS"`` (two knots
        whose differences from a point round to the same value),
        ``"SHORT_TABLE"`` (fewer than 2 knots), ``"WINDOW_TOO_BIG"`` (an order
        outside 0 to 9 or with more knots than the table has) or
        ``"BAD_ARGUMENT"``.
    point : int or None
        For ``"OUT_OF_RANGE"`` and ``"DUPLICATE_POINTS"``, the index of the
        refused point in the flattened points (``np.ravel(x)``, 0-based);
        otherwise None.
    message : str
        The engine's message, which names points and knots 1-based.

    Examples
    --------
    >>> import nevtabd
    >>> try:
    ...     nevtabd.interp([1.5, 7.0], [1, 2, 3], [1, 4, 9])
    ... except nevtabd.RefusedError as e:
    ...     print(e.code, e.point)
    OUT_OF_RANGE 1
    """

    def __init__(self, code, point, message):
        super().__init__(message)
        self.code = code
        self.point = point
        self.message = message

    def __reduce__(self):
        # Raised in a worker process, it must arrive whole in the caller.
        return (type(self), (self.code, self.point, self.message))


_RULES = {"raise": 0, "nan": 1, "nearest": 2, "extrapolate": 3}
_CONSTANT = 4


def _one_side(v):
    if isinstance(v, str):
        if v in _RULES:
            return _RULES[v], np.nan
        raise ValueError(
            "outside must be 'raise', 'nan', 'nearest', 'extrapolate' or a number, "
            f"or a pair of these, not {v!r}")
    if isinstance(v, numbers.Real) and not isinstance(v, (bool, np.bool_)):
        return _CONSTANT, float(v)
    raise TypeError(
        "outside must be 'raise', 'nan', 'nearest', 'extrapolate' or a number, "
        f"or a pair of these, not {type(v).__name__}")


def _outside(outside):
    """(rule below, rule above, constant below, constant above)."""
    if isinstance(outside, (tuple, list)):
        if len(outside) != 2:
            raise ValueError(f"outside as a pair (left, right) has 2 items, not {len(outside)}")
        left, right = outside
    else:
        left = right = outside
    (rule_lo, lo), (rule_hi, hi) = _one_side(left), _one_side(right)
    return rule_lo, rule_hi, lo, hi


def _whole(v, name, lo=None, hi=None):
    if isinstance(v, (bool, np.bool_)):
        raise TypeError(f"{name} must be an integer, not bool")
    try:
        v = operator.index(v)
    except TypeError:
        raise TypeError(f"{name} must be an integer, not {type(v).__name__}") from None
    if lo is not None and not lo <= v <= hi:
        raise ValueError(f"{name} must be from {lo} to {hi}, not {v}")
    return v


def _flag(v, name):
    if not isinstance(v, (bool, np.bool_)):
        raise TypeError(f"{name} must be True or False, not {type(v).__name__}")
    return bool(v)


def _abscissas(v, name):
    """The float64 numbers of abscissas, and their dtype if they are times."""
    a = np.asarray(v)
    kind = a.dtype.kind
    if kind in "Mm":
        numbers_ = a.view(np.int64).astype(np.float64)
        numbers_[np.isnat(a)] = np.nan
        return numbers_, a.dtype
    if kind in "biuf":
        return a.astype(np.float64, copy=False), None
    raise TypeError(
        f"{name} must hold real numbers, datetime64 or timedelta64, not {a.dtype}")


def _same_kind(table, points):
    if table != points:
        def what(k):
            return "numbers" if k is None else str(k)
        raise TypeError(
            f"xp holds {what(table)} and x {what(points)}: give both as the same kind "
            "and unit (astype)")


def _shown(v, kind):
    return str(v) if kind is None else str(np.array(v, np.int64).view(kind))


def _table(xp, fp, axis, own=False):
    """The checked table: xp as float64, its kind, fp as (columns, n)
    float64 and the shape of one point's columns; with `own`, arrays of its
    own that nothing else can change."""
    x, kind = _abscissas(xp, "xp")
    if x.ndim != 1:
        raise ValueError(f"xp must be 1-D, not of shape {x.shape}")
    f = np.asarray(fp)
    if f.dtype.kind not in "biuf":
        raise TypeError(f"fp must hold real numbers, not {f.dtype}")
    if f.ndim == 0:
        raise ValueError("fp must have at least 1 dimension, not 0")
    axis = _whole(axis, "axis")
    if not -f.ndim <= axis < f.ndim:
        raise ValueError(f"axis {axis} is out of range for fp of {f.ndim} dimensions")
    axis %= f.ndim
    n = x.shape[0]
    if f.shape[axis] != n:
        raise ValueError(
            f"fp must have len(xp) = {n} values along axis {axis}, not {f.shape[axis]}")
    columns = f.shape[:axis] + f.shape[axis + 1:]
    f = np.moveaxis(f, axis, -1).reshape(math.prod(columns), n)
    f, x = (np.array(a, np.float64, order="C") if own else np.ascontiguousarray(a, np.float64)
            for a in (f, x))
    i = _engine.check_table(x)
    if i >= 0:
        if not np.isfinite(x[i]):
            raise ValueError(f"xp must be finite: xp[{i}] is {_shown(x[i], kind)}")
        way = "increasing" if x[-1] > x[0] else "decreasing"
        raise ValueError(
            f"xp must be strictly increasing or decreasing: it is {way} from xp[0] to "
            f"xp[{n - 1}] but xp[{i - 1}] = {_shown(x[i - 1], kind)}, "
            f"xp[{i}] = {_shown(x[i], kind)}")
    return x, kind, f, columns


def _evaluate(table, x, order, deriv, rules, estimate):
    xp, kind, fp, columns = table
    # The common arguments take no step they do not need: a call of one
    # point costs little beyond the engine's.
    if type(x) is np.ndarray and x.dtype == np.float64 and kind is None:
        points = x
    else:
        points, points_kind = _abscissas(x, "x")
        _same_kind(kind, points_kind)
    if type(deriv) is not int or not 0 <= deriv <= 9:
        deriv = _whole(deriv, "deriv", 0, 9)
    if estimate is not False and estimate is not True:
        estimate = _flag(estimate, "estimate")
    shape = points.shape
    values, estimates, refusal = _engine.interpolate(
        xp, fp, points.reshape(-1), order, deriv, *rules, estimate)
    if refusal is not None:
        code, point, message = refusal
        raise RefusedError(_engine.codes.get(code, str(code)), point if point >= 0 else None,
                           message)

    def shaped(v):
        # (columns, points) to the points' shape followed by the columns'.
        if not columns:
            return v[0, 0] if not shape else v.reshape(shape)
        v = v.T.reshape(shape + columns)
        return v[()] if v.ndim == 0 else v

    return (shaped(values), shaped(estimates)) if estimate else shaped(values)


def _order(order):
    # The engine refuses an order outside 0 to 9, once it is a C int.
    order = _whole(order, "order")
    if not -2**31 <= order < 2**31:
        raise ValueError(f"order must be from 0 to 9, not {order}")
    return order


def interp(x, xp, fp, order=1, *, deriv=0, outside="raise", estimate=False, axis=0):
    """Interpolate a table at points with the polynomial through the knots
    around each.

    Each point gets, in every column of `fp`, the value at it of the
    polynomial of degree `order` through the ``order + 1`` consecutive knots
    around it (Neville's algorithm, every operation rounded to binary64), or
    that polynomial's `deriv`-th derivative. A point's result depends on
    nothing but the point and the table: any split of a batch gives the same
    bits.

    Parameters
    ----------
    x : array_like
        The points, of any shape (0-d too). Real numbers, or datetime64 or
        timedelta64 of the same unit as `xp`, taken as the numbers they are.
        NaN (and NaT) points give NaN.
    xp : array_like, 1-D
        The knots' abscissas, strictly increasing or decreasing and finite.
    fp : array_like
        The knots' ordinates: ``len(xp)`` of them along `axis`, one column of
        the table for each index of the other axes.
    order : int, default 1
        The polynomials' degree, 0 to 9, at most ``len(xp) - 1``. The
        window of a point between knots ``j`` and ``j + 1`` starts
        ``order // 2`` knots before ``j``, shifted inwards near the ends; a
        point equal to a knot takes that knot's window.
    deriv : int, default 0
        0 for values, 1 to 9 for that derivative of each point's polynomial.
    outside : str, float or (left, right), default "raise"
        What a point beyond the table gives: ``"raise"`` (a `RefusedError`
        before any work), ``"nan"``, ``"nearest"`` (the end knot's ordinate),
        ``"extrapolate"`` (the end window's polynomial) or a number (a
        constant). A pair gives the rule below the smaller end of `xp`, then
        the one above the larger. A derivative is 0 where the rule is
        ``"nearest"`` or a number.
    estimate : bool, default False
        Also return, for each value, the tableau's last correction (the change
        the window's last knot made), an estimate of its error; NaN where
        there is none (order 0, and beyond the table except by
        ``"extrapolate"``).
    axis : int, default 0
        The axis of `fp` along which the knots lie.

    Returns
    -------
    values : ndarray or float
        Of shape ``x.shape`` followed by the shape of `fp` without `axis`;
        a float when that is ``()``.
    estimates : ndarray or float
        With ``estimate=True``, the estimates, of the same shape.

    Raises
    ------
    RefusedError
        A point beyond the table where the rule is ``"raise"``, a point at
        which two knots of its window cannot be told apart, a table of
        fewer than 2 knots, or an order outside 0 to 9 or too large for the
        table.
    TypeError, ValueError
        Arguments of the wrong type, shape or length, a table that is not
        strictly monotonic and finite, points of another kind than `xp`.

    See Also
    --------
    Interpolator : the same, the table checked once for many calls.
    numpy.interp : order 1 with constants beyond the table.

    Examples
    --------
    >>> import numpy as np
    >>> import nevtabd
    >>> xp = np.arange(1.0, 6.0)
    >>> nevtabd.interp([2.5, 4.5], xp, xp**2, order=2)
    array([ 6.25, 20.25])
    >>> nevtabd.interp(2.5, xp, xp**2, order=2, deriv=1)
    5.0
    >>> nevtabd.interp([0.0, 7.0], xp, xp**2, outside=("nearest", np.nan))
    array([ 1., nan])

    Several columns, with estimates:

    >>> fp = np.stack([xp**2, xp**3], axis=1)
    >>> values, estimates = nevtabd.interp([2.5], xp, fp, order=1, estimate=True)
    >>> values
    array([[ 6.5, 17.5]])
    >>> estimates
    array([[2.5, 9.5]])
    """
    order = _order(order)
    table = _table(xp, fp, axis)
    return _evaluate(table, x, order, deriv, _outside(outside), estimate)


class Interpolator:
    """A checked table, called at points as `interp` would be.

    The table is checked and copied once, at construction; each call then
    makes no pass over it.

    Parameters
    ----------
    xp, fp, order, outside, axis
        As for `interp`.

    Examples
    --------
    >>> import numpy as np
    >>> import nevtabd
    >>> xp = np.linspace(0.0, 1.0, 11)
    >>> f = nevtabd.Interpolator(xp, np.exp(xp), order=3, outside="extrapolate")
    >>> f
    Interpolator(order=3, knots=11 from 0.0 to 1.0, columns=(), outside=('extrapolate', 'extrapolate'))
    >>> print(f"{f(0.55):.7f} {np.exp(0.55):.7f}")
    1.7332490 1.7332530
    >>> slope, estimate = f([0.55, 1.2], deriv=1, estimate=True)
    >>> slope.round(5), estimate.round(5)
    (array([1.73325, 3.30371]), array([-0.00072,  0.10151]))
    """

    def __init__(self, xp, fp, order=1, *, outside="raise", axis=0):
        order = _order(order)
        self._rules = _outside(outside)
        self._table = _table(xp, fp, axis, own=True)
        xp_, kind, fp_, columns = self._table
        # Refuses a short table or a bad order now rather than at each call.
        _evaluate(self._table, np.empty(0, kind or np.float64), order, 0, self._rules, False)
        self._order = order
        for a in (xp_, fp_):
            a.flags.writeable = False
        self._shown_outside = outside if isinstance(outside, (tuple, list)) else (outside,) * 2

    @property
    def order(self):
        """The polynomials' degree."""
        return self._order

    def __call__(self, x, deriv=0, estimate=False):
        """Interpolate the table at points.

        Parameters
        ----------
        x, deriv, estimate
            As for `interp`.

        Returns
        -------
        values : ndarray or float
            As `interp` returns them, and with ``estimate=True`` the
            estimates too.
        """
        return _evaluate(self._table, x, self._order, deriv, self._rules, estimate)

    def __repr__(self):
        xp, kind, _, columns = self._table
        return (f"Interpolator(order={self._order}, knots={xp.shape[0]} from "
                f"{_shown(xp[0], kind)} to {_shown(xp[-1], kind)}, columns={columns}, "
                f"outside={tuple(self._shown_outside)!r})")
