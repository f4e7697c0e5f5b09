"""Neville interpolation in a table, bit for bit the same everywhere.

`interp` interpolates a table at points; `Interpolator` checks a table once
for many calls; a refused call raises `RefusedError`. Each point gets the
value of the polynomial of degree `order` (0 to 9) through the order + 1
knots around it, every operation rounded to binary64, so that results are
the same on every platform, whatever the batch they come in.

Examples
--------
>>> import nevtabd
>>> nevtabd.interp([2.5, 4.5], [1, 2, 3, 4, 5], [1, 4, 9, 16, 25], order=2)
array([ 6.25, 20.25])
"""

from importlib.metadata import version as _version

from ._interface import Interpolator, RefusedError, interp

__all__ = ["interp", "Interpolator", "RefusedError"]
__version__ = _version("nevtabd")
