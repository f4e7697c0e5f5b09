import numpy as np
import numpy.typing as npt

codes: dict[int, str]
max_knots: int

def interpolate(
    xp: npt.NDArray[np.float64],
    fp: npt.NDArray[np.float64],
    x: npt.NDArray[np.float64],
    order: int,
    deriv: int,
    rule_lo: int,
    rule_hi: int,
    constant_lo: float,
    constant_hi: float,
    estimate: bool,
    /,
) -> tuple[npt.NDArray[np.float64] | None, npt.NDArray[np.float64] | None,
           tuple[int, int, str] | None]: ...
def check_table(xp: npt.NDArray[np.float64], /) -> int: ...
