from typing import Literal, Sequence, Union, overload

import numpy as np
import numpy.typing as npt

__version__: str
__all__ = ["interp", "Interpolator", "RefusedError"]

_Rule = Union[Literal["raise", "nan", "nearest", "extrapolate"], float]
_Outside = Union[_Rule, tuple[_Rule, _Rule], Sequence[_Rule]]
_Result = Union[npt.NDArray[np.float64], float]

class RefusedError(ValueError):
    code: str
    point: int | None
    message: str
    def __init__(self, code: str, point: int | None, message: str) -> None: ...

@overload
def interp(x: npt.ArrayLike, xp: npt.ArrayLike, fp: npt.ArrayLike, order: int = ..., *,
           deriv: int = ..., outside: _Outside = ..., estimate: Literal[False] = ...,
           axis: int = ...) -> _Result: ...
@overload
def interp(x: npt.ArrayLike, xp: npt.ArrayLike, fp: npt.ArrayLike, order: int = ..., *,
           deriv: int = ..., outside: _Outside = ..., estimate: Literal[True],
           axis: int = ...) -> tuple[_Result, _Result]: ...

class Interpolator:
    def __init__(self, xp: npt.ArrayLike, fp: npt.ArrayLike, order: int = ..., *,
                 outside: _Outside = ..., axis: int = ...) -> None: ...
    @property
    def order(self) -> int: ...
    @overload
    def __call__(self, x: npt.ArrayLike, deriv: int = ...,
                 estimate: Literal[False] = ...) -> _Result: ...
    @overload
    def __call__(self, x: npt.ArrayLike, deriv: int = ..., *,
                 estimate: Literal[True]) -> tuple[_Result, _Result]: ...
