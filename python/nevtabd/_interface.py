"""The package's functions: arguments checked and shaped here, the work done
by the library's engine in nevtabd._engine."""

import math
import numbers
import operator
import os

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


# The engine raises it for a refusal.
_engine.RefusedError = RefusedError
_call = _engine.call
_FLOAT = np.dtype(np.float64)

_RULES = {"raise": 0, "nan": 1, "nearest": 2, "extrapolate": 3}
_CONSTANT = 4
_RAISE = (0, 0, np.nan, np.nan)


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


def _threads(v):
    """A count of threads as scipy's `workers` counts them: negative from
    the end of the processors this process may use."""
    v = _whole(v, "threads")
    if v >= 1:
        return min(v, 1 << 16)
    if v == 0:
        raise ValueError("threads must not be 0: give 1 or more, or -1 for every processor")
    try:
        cpus = len(os.sched_getaffinity(0))
    except AttributeError:
        cpus = os.cpu_count() or 1
    return max(cpus + 1 + v, 1)


_NAN_POLICIES = ("propagate", "raise", "omit")


def _merge_ties(x, f, ties):
    """The table with each run of equal abscissas merged into one knot whose
    ordinates are ties(run's ordinates), column by column; a table that is
    not monotonic is sorted into increasing x first (a stable sort), one
    that is keeps its direction."""
    d = np.diff(x)
    if (d > 0).all() or (d < 0).all():
        return x, f
    if not ((d >= 0).all() or (d <= 0).all()):
        order = np.argsort(x, kind="stable")
        x, f = x[order], f[:, order]
        d = np.diff(x)
    first = np.flatnonzero(np.concatenate([[True], d != 0]))
    ends = np.append(first[1:], len(x))
    merged = f[:, first].copy()
    for r in np.flatnonzero(ends - first > 1):
        for c in range(f.shape[0]):
            v = ties(f[c, first[r]:ends[r]])
            try:
                v = float(np.asarray(v, np.float64).reshape(()))
            except (TypeError, ValueError):
                v = np.nan
            if np.isnan(v):
                raise ValueError(
                    f"ties must give one number for each run of equal xp, not "
                    f"{ties(f[c, first[r]:ends[r]])!r} (at xp = {x[first[r]]!r})")
            merged[c, r] = v
    return x[first], merged


def _table(xp, fp, axis, own=False, order=1, rules=(0, 0, np.nan, np.nan), ties="raise",
           nan_policy="propagate"):
    """The checked table: (the engine's prepared table, xp's kind, the
    shape of one point's columns, xp as float64 and fp as (columns, n)
    float64); with `own`, of arrays of
    its own that nothing else can change, and with the engine's index of
    the knots, which every later call of scattered points gains from."""
    x, kind = _abscissas(xp, "xp")
    if x.ndim != 1:
        raise ValueError(f"xp must be 1-D, not of shape {x.shape}")
    f = np.asarray(fp)
    if f.dtype.kind not in "biuf":
        raise TypeError(f"fp must hold real numbers, not {f.dtype}")
    if f.ndim == 0:
        raise ValueError("fp must have at least 1 dimension, not 0")
    if type(axis) is not int:
        axis = _whole(axis, "axis")
    if not -f.ndim <= axis < f.ndim:
        raise ValueError(f"axis {axis} is out of range for fp of {f.ndim} dimensions")
    axis %= f.ndim
    n = x.shape[0]
    if f.shape[axis] != n:
        raise ValueError(
            f"fp must have len(xp) = {n} values along axis {axis}, not {f.shape[axis]}")
    columns = f.shape[:axis] + f.shape[axis + 1:]
    if columns:
        f = np.moveaxis(f, axis, -1).reshape(math.prod(columns), n)
    else:
        f = f.reshape(1, n)
    if nan_policy != "propagate":
        if nan_policy not in _NAN_POLICIES:
            raise ValueError(f"nan_policy must be 'propagate', 'raise' or 'omit', not "
                             f"{nan_policy!r}")
        holes = np.isnan(x) | np.isnan(f).any(axis=0)
        if nan_policy == "omit":
            x, f = x[~holes], f[:, ~holes]
        elif holes.any():
            i = int(np.argmax(holes))
            raise ValueError(f"xp and fp must not hold NaN where nan_policy='raise': knot {i} "
                             f"has xp = {_shown(x[i], kind)}")
    if ties != "raise":
        if not callable(ties):
            raise TypeError(f"ties must be 'raise' or a function such as numpy.mean, not "
                            f"{ties!r}")
        if np.isfinite(x).all():
            x, f = _merge_ties(x, f, ties)
    f, x = (np.array(a, np.float64, order="C") if own else np.ascontiguousarray(a, np.float64)
            for a in (f, x))
    if own:
        f.flags.writeable = x.flags.writeable = False
    state = _engine.prepare(x, f, columns or None, order, *rules, own)
    if type(state) is int:
        i = state
        n = x.shape[0]
        if not np.isfinite(x[i]):
            raise ValueError(f"xp must be finite: xp[{i}] is {_shown(x[i], kind)}")
        way = "increasing" if x[-1] > x[0] else "decreasing"
        hint = "; ties=numpy.mean merges each run of equal xp" if x[i] == x[i - 1] else ""
        raise ValueError(
            f"xp must be strictly increasing or decreasing: it is {way} from xp[0] to "
            f"xp[{n - 1}] but xp[{i - 1}] = {_shown(x[i - 1], kind)}, "
            f"xp[{i}] = {_shown(x[i], kind)}{hint}")
    return state, kind, columns, x, f


def _evaluate(table, x, deriv, estimate, threads):
    state, kind = table[0], table[1]
    if kind is None:
        # A float or a float64 array, as they are: a call of one point costs
        # little beyond the engine's.
        r = _engine.call(state, x, deriv, estimate, threads)
        if r is not NotImplemented:
            return r
    points, points_kind = _abscissas(x, "x")
    _same_kind(kind, points_kind)
    deriv = _whole(deriv, "deriv", 0, 9)
    estimate = _flag(estimate, "estimate")
    threads = _threads(threads)
    return _engine.call(state, points, deriv, estimate, threads)


def _order(order):
    # The engine refuses an order outside 0 to 9, once it is a C int.
    if type(order) is int and 0 <= order <= 9:
        return order
    order = _whole(order, "order")
    if not -2**31 <= order < 2**31:
        raise ValueError(f"order must be from 0 to 9, not {order}")
    return order


def interp(x, xp, fp, order=1, *, deriv=0, outside="raise", estimate=False, axis=0,
           ties="raise", nan_policy="propagate", threads=1):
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
        and no result), ``"nan"``, ``"nearest"`` (the end knot's ordinate),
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
    ties : "raise" or callable, default "raise"
        ``"raise"`` refuses a table whose abscissas are not strictly
        monotonic. A function of a 1-D array, such as `numpy.mean`, merges
        each run of equal abscissas into one knot whose ordinate is that
        function of the run's ordinates, column by column; a table that is
        not monotonic is first sorted into increasing `xp` (a stable sort),
        and one already strictly monotonic is left as it is.
    nan_policy : {"propagate", "raise", "omit"}, default "propagate"
        NaN in the table: ``"propagate"`` lets a NaN ordinate give NaN
        wherever its knot is in a window (a NaN abscissa is refused in any
        case), ``"raise"`` refuses NaN in `xp` and `fp` alike, ``"omit"``
        drops every knot whose abscissa or any ordinate is NaN, before
        anything else.
    threads : int, default 1
        The threads a large batch is split over (a batch of 65536 points or
        fewer runs on one); negative counts back from the processors this
        process may use, -1 being all of them. The results are the same bits
        for every count. 1 by default, as numpy's functions use one: a
        program that already runs its own threads or processes (a thread
        pool, Dask) would otherwise run more threads than the machine has.

    Returns
    -------
    values : ndarray or float
        Of shape ``x.shape`` followed by the shape of `fp` without `axis`;
        a float when that is ``()``.
    estimates : ndarray or float
        With ``estimate=True``, the estimates, of the same shape.

    Raises
    ------
    KeyboardInterrupt
        Ctrl-C during a long call: it is seen between ranges of 65536
        points, and the call returns nothing.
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

    A table with repeated or unsorted abscissas, merged as numpy.mean says:

    >>> nevtabd.interp(1.5, [2.0, 1.0, 2.0], [5.0, 1.0, 7.0], ties=np.mean)
    3.5
    """
    # One column of float64 arrays with the default table options goes to
    # the engine's checks without a step here: a call of one point costs
    # little more than numpy.interp's.
    if (type(xp) is np.ndarray and type(fp) is np.ndarray and xp.dtype == _FLOAT
            and fp.dtype == _FLOAT and xp.ndim == 1 and xp.shape == fp.shape
            and type(order) is int and 0 <= order <= 9 and type(axis) is int and axis == 0
            and type(ties) is str and ties == "raise"
            and type(nan_policy) is str and nan_policy == "propagate"):
        rules = _RAISE if type(outside) is str and outside == "raise" else _outside(outside)
        state = _engine.prepare(xp, fp, None, order, *rules, False)
        if type(state) is not int:
            r = _call(state, x, deriv, estimate, threads)
            if r is not NotImplemented:
                return r
            return _evaluate((state, None, (), xp, fp), x, deriv, estimate, threads)
    table = _table(xp, fp, axis, False, _order(order), _outside(outside), ties, nan_policy)
    return _evaluate(table, x, deriv, estimate, threads)


class Interpolator:
    """A checked table, called at points as `interp` would be.

    The table is checked and copied once, at construction; each call then
    makes no pass over it. From 4096 knots on, an index of the knots is
    kept beside it (4 bytes a knot), from which calls of points in no
    useful order find their places faster; the results are the same.

    Parameters
    ----------
    xp, fp, order, outside, axis, ties, nan_policy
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

    def __init__(self, xp, fp, order=1, *, outside="raise", axis=0, ties="raise",
                 nan_policy="propagate"):
        self._order = _order(order)
        self._table = _table(xp, fp, axis, True, self._order, _outside(outside), ties,
                             nan_policy)
        self._state, self._kind = self._table[:2]
        self._rules = _outside(outside)
        # Refuses a short table or a bad order now rather than at each call.
        _evaluate(self._table, np.empty(0, self._kind or np.float64), 0, False, 1)
        self._shown_outside = outside if isinstance(outside, (tuple, list)) else (outside,) * 2

    @property
    def order(self):
        """The polynomials' degree."""
        return self._order

    def __call__(self, x, deriv=0, estimate=False, *, threads=1):
        """Interpolate the table at points.

        Parameters
        ----------
        x, deriv, estimate, threads
            As for `interp`.

        Returns
        -------
        values : ndarray or float
            As `interp` returns them, and with ``estimate=True`` the
            estimates too.
        """
        if self._kind is None:
            r = _call(self._state, x, deriv, estimate, threads)
            if r is not NotImplemented:
                return r
        return _evaluate(self._table, x, deriv, estimate, threads)

    def __reduce__(self):
        # The engine's table is not an object pickle knows: sent to another
        # process (a Dask worker), the table is made there again.
        _, kind, columns, xp, fp = self._table
        return (_rebuilt, (xp, fp, kind, columns, self._order, self._rules,
                           self._shown_outside))

    def __repr__(self):
        _, kind, columns, xp, _ = self._table
        return (f"Interpolator(order={self._order}, knots={xp.shape[0]} from "
                f"{_shown(xp[0], kind)} to {_shown(xp[-1], kind)}, columns={columns}, "
                f"outside={tuple(self._shown_outside)!r})")


def _rebuilt(xp, fp, kind, columns, order, rules, shown_outside):
    f = Interpolator.__new__(Interpolator)
    xp, fp = np.array(xp, np.float64), np.array(fp, np.float64)
    xp.flags.writeable = fp.flags.writeable = False
    state = _engine.prepare(xp, fp, columns or None, order, *rules, True)
    f._table = (state, kind, columns, xp, fp)
    f._state, f._kind, f._order, f._rules = state, kind, order, rules
    f._shown_outside = shown_outside
    return f
