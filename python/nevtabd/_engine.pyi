from typing import Any, Callable

import numpy as np
import numpy.typing as npt

codes: dict[int, str]
max_knots: int
RefusedError: type[ValueError]

def prepare(
    xp: npt.NDArray[np.float64],
    fp: npt.NDArray[np.float64],
    columns: tuple[int, ...] | None,
    order: int,
    rule_lo: int,
    rule_hi: int,
    constant_lo: float,
    constant_hi: float,
    index: bool,
    /,
) -> Any: ...
def call(prepared: Any, x: Any, deriv: Any, estimate: Any, threads: Any, /) -> Any: ...
