from typing import Callable, Literal, Sequence, Union, overload

import numpy as np
import numpy.typing as npt

__version__: str
__all__ = ["interp", "Interpolator", "RefusedError"]

_Rule = Union[Literal["raise", "nan", "nearest", "extrapolate"], float]
_Outside = Union[_Rule, tuple[_Rule, _Rule], Sequence[_Rule]]
_Result = Union[npt.NDArray[np.float64], float]
_Ties = Union[Literal["raise"], Callable[[npt.NDArray[np.float64]], float]]
_NanPolicy = Literal["propagate", "raise", "omit"]

class RefusedError(ValueError):
    code: str
    point: int | None
    message: str
    def __init__(self, code: str, point: int | None, message: str) -> None: ...

@overload
def interp(x: npt.ArrayLike, xp: npt.ArrayLike, fp: npt.ArrayLike, order: int = ..., *,
           deriv: int = ..., outside: _Outside = ..., estimate: Literal[False] = ...,
           axis: int = ..., ties: _Ties = ..., nan_policy: _NanPolicy = ...,
           threads: int = ...) -> _Result: ...
@overload
def interp(x: npt.ArrayLike, xp: npt.ArrayLike, fp: npt.ArrayLike, order: int = ..., *,
           deriv: int = ..., outside: _Outside = ..., estimate: Literal[True],
           axis: int = ..., ties: _Ties = ..., nan_policy: _NanPolicy = ...,
           threads: int = ...) -> tuple[_Result, _Result]: ...

class Interpolator:
    def __init__(self, xp: npt.ArrayLike, fp: npt.ArrayLike, order: int = ..., *,
                 outside: _Outside = ..., axis: int = ..., ties: _Ties = ...,
                 nan_policy: _NanPolicy = ...) -> None: ...
    @property
    def order(self) -> int: ...
    def __reduce__(self) -> tuple[Callable[..., Interpolator], tuple[object, ...]]: ...
    @overload
    def __call__(self, x: npt.ArrayLike, deriv: int = ...,
                 estimate: Literal[False] = ..., *, threads: int = ...) -> _Result: ...
    @overload
    def __call__(self, x: npt.ArrayLike, deriv: int = ..., *,
                 estimate: Literal[True], threads: int = ...) -> tuple[_Result, _Result]: ...
