\name{nevtab}
\alias{nevtab}
\title{Interpolate a Monotonic Table by Neville's Algorithm}
\description{
  Values at \code{x0} of the polynomial of degree \code{order} through the
  \code{order + 1} consecutive table points around each point, or its
  derivatives, and on request each one's error estimate.
}
\usage{
nevtab(x, y = NULL, x0, order = 3, outside = "error", error = FALSE,
       ties = "error", na.rm = FALSE, deriv = 0, n = 50,
       threads = getOption("nevtabd.threads", 1L))
}
\arguments{
  \item{x}{abscissas of the table, finite and strictly increasing or
    strictly decreasing (see \code{ties} for others), at least
    \code{order + 1} of them: numbers, or dates or times (\code{Date},
    \code{POSIXct} or \code{POSIXlt}, \code{difftime}), compared as the
    numbers they hold, as \code{\link{approx}} compares them. With
    \code{y} omitted, anything \code{\link{xy.coords}} takes (a list or
    data frame with \code{x} and \code{y}, a two-column matrix), as
    \code{approx(pressure)} takes it. Numbers of another class (such as
    \pkg{bit64}'s \code{integer64}) are read through their
    \code{as.double} method, here and in \code{y} and \code{x0}; an
    \code{integer64} whose method is not loaded is refused.}
  \item{y}{numeric ordinates without \code{NA}: a vector as long as
    \code{x}, or a matrix with a row for each abscissa and a column for
    each function of the same table.}
  \item{x0}{points at which to interpolate, in any order: numbers, or
    dates or times of the same class as \code{x} (a \code{difftime} is
    taken in \code{x}'s units). Plain numbers are compared with the
    numbers of dates or times, and dates or times with a table of plain
    numbers as their numbers, as \code{\link{approx}} does. Their names
    are kept on the result (as its row names for a matrix \code{y}).
    Omitted: \code{n} points evenly spaced over the table, returned with
    them as \code{list(x, y)} (and \code{dy} with \code{error = TRUE}),
    as \code{approx(x, y, n = 50)} returns them, so that
    \code{lines(nevtab(x, y, n = 200))} draws the curve.}
  \item{order}{degree of the polynomial, a whole number from 0 to 9. Order 0
    gives the ordinate at the first index of the point's bracket (at a knot,
    that knot's), order 1 is linear interpolation.}
  \item{outside}{what a point beyond the table gives: \code{"error"} (the
    default) refuses it, \code{"NA"} gives \code{NA} as
    \code{\link{approx}} does, \code{"nearest"} the ordinate at the nearer
    end of the table (as \code{approx(rule = 2)}), \code{"extrapolate"}
    the value of the end window's polynomial, Neville's algorithm continued
    past the end, and a number that number (as \code{approx}'s
    \code{yleft} and \code{yright}), in every column. One value for both
    ends, or two: the first for points below \code{min(x)}, the second for
    points above \code{max(x)}, whichever way the table runs. A rule and a
    number together are a list, \code{list("nearest", 0)}; in a list,
    \code{NA} is the rule \code{"NA"} (\code{approx}'s natural
    \code{yleft} or \code{yright}). Abbreviations are taken, and one that
    fits two rules (\code{"e"}) is refused as ambiguous.}
  \item{error}{\code{TRUE} for each value's error estimate beside it.}
  \item{ties}{\code{"error"} (the default) refuses a table whose abscissas
    are not strictly monotonic, naming the first pair out of order. A
    function of a vector, such as \code{mean}, or its name, merges each run
    of equal abscissas into one point whose ordinate is that function of
    the group's ordinates (column by column for a matrix \code{y}), as
    \code{approx(ties = mean)} does: once a table has a tie, the function
    is applied to every group, single abscissas included. A table that is
    not monotonic is sorted into increasing \code{x} first;
    \code{list("ordered", f)} merges without sorting, and the table must
    then be monotonic; \code{"ordered"} alone takes the table as it is,
    as the default does. A table already strictly
    monotonic is used as it is, and a monotonic one with runs keeps its
    direction, so \code{ties} changes no result of a table that the default
    takes.}
  \item{na.rm}{\code{FALSE} (the default) refuses \code{NA} and \code{NaN}
    in \code{x} and \code{y}; \code{TRUE} drops the incomplete pairs (for
    a matrix \code{y}, each row with an \code{NA}) before anything else,
    as \code{approx(na.rm = TRUE)} does.}
  \item{deriv}{a whole number from 0 to 9: 0 (the default) for the
    values, \code{k} for the \code{k}-th derivative in \code{x} of the
    same polynomials, as \code{splinefun(deriv = k)} gives; see
    \sQuote{Derivatives}.}
  \item{n}{with \code{x0} omitted, how many points.}
  \item{threads}{how many threads share a large batch, a whole number from
    1 to 1024. The default is the option \code{nevtabd.threads}, and one
    thread without it: calls are often made inside workers that already
    share the machine's cores (\pkg{parallel}, \pkg{future}), where more
    threads by default would oversubscribe them. Set
    \code{options(nevtabd.threads = n)} for a session. Every count gives
    the same bits; a batch is split into ranges of 65536 points, so smaller
    batches run on one thread. Between two ranges the call answers an
    interrupt (Ctrl-C, Esc), whatever the count, and an interrupted call
    gives no result.}
}
\details{
  Each point is located by a hunting search that starts from the bracket of
  the previous point (see \code{\link{huntf}}). The window of
  \code{order + 1} table points starts \code{order \%/\% 2} points before the
  bracket's first index and is shifted inwards at the ends of the table; the
  polynomial through it is evaluated by Neville's algorithm, exactly as
  \code{\link{polint}} does on the window.

  \subsection{The batch changes no point's answer}{
    Each point's value and estimate are, bit for bit, those of the point
    alone, with or without \code{error = TRUE}: the other points of the
    call, their number, their order and the threads change nothing.
    Between two knots the bracket is the one that holds the point. A point
    equal to a knot takes the bracket that starts at that knot, the last
    knot included, and its result is the tableau's on that window, exactly
    as \code{\link{polint}} gives it. Where the window's ordinates are
    finite and its tableau does not overflow, that is the knot's ordinate,
    with an estimate of zero from order 1 on; where they are not, the
    tableau's rule wins: the sign of a zero ordinate can come out as
    \code{+0}, and \code{nevtab(1:3, c(1e308, -1e308, 1e308), 2, order =
    2)} is \code{NaN}.

    This is where \code{nevtab} differs from the library's routine
    \code{nevtab_}: there a point equal to a knot takes the bracket its
    search reaches, which depends on where the search started, so order 0
    can give the previous knot's ordinate, and the same point two values in
    one batch. From order 1 on the values agree where the ordinates are
    finite, up to the sign of a zero.

    At an even order the window has one point more on the side of the
    table's lower index than on the other. The same data stored in reverse
    (\code{rev(x)}, \code{rev(y)}) therefore can give other values between
    the knots at even orders: this is the routines' rule, and it is kept.
  }

  The error estimate \code{dy} is the last correction that Neville's
  tableau adds to the value, the \code{dy} that \code{\link{polint}} gives
  for the point's window: the difference between the value and that of a
  polynomial one degree lower through all but one of the window's points.
  It is a guide to the size of the error, not a bound (see the vignette
  \dQuote{Choosing an order}). Order 0 makes no correction, and a point
  given \code{"nearest"} or a number has no tableau: their \code{dy} is
  \code{NA}.

  With a matrix \code{y} the brackets and windows are found once for all
  its columns, and each column of the result is, bit for bit, what
  \code{nevtab} gives for that column alone.

  \subsection{Derivatives}{
    With \code{deriv = k}, each point's result is the \code{k}-th
    derivative at the point of the very polynomial whose value
    \code{deriv = 0} gives there: the same window, the same rule at knots,
    so that no result depends on the other points of the call either. The
    polynomial has degree \code{order}, so every derivative beyond it is
    0, and the \code{order}-th is constant over each window. \code{deriv
    = 0} is the values, bit for bit.

    Each window's polynomial is a separate piece, and where the window
    moves, at a knot, the pieces meet with the same value but in general
    not with the same slope: the derivative jumps at the knots (for
    \code{order = 1}, from one segment's slope to the next). At a knot
    itself the result is the derivative of the window of the bracket that
    starts there, the piece on the side of the table's next index (for an
    increasing table, the piece to the right of the knot; at the last
    knot, the last piece). To see the size of a jump, compare the knot's
    result with that just before it.

    A derivative of an interpolant is less accurate than its values: each
    derivative loses about one power of the table's spacing, and the
    loss is largest near the ends of the window, and so near the ends of
    the table and beyond them.

    With \code{error = TRUE} the estimate is built as the value's is:
    the same derivative of the last correction of the tableau, that is,
    the derivative of the window's polynomial less that of the polynomial
    one degree lower through all but one of its end points. It tells how
    much the window's last point changed the derivative, a guide to its
    error like the value's estimate, and weak where that one is and more:
    \itemize{
      \item near the ends of the table and beyond them, where the window
        is one-sided, the derivative's error is at its largest, and the
        estimate can be several times too small or too large there;
      \item the estimate and the error both pass through zero between
        the knots, but not at the same places: near the estimate's zeros
        it understates the error;
      \item it speaks of one window's polynomial only: at a knot, where
        the derivative jumps, the piece on the other side can differ from
        the result by more than the estimate, and the jump is no part of
        it;
      \item at \code{deriv = order} the lower polynomial's derivative is
        0, so the estimate is the derivative itself and tells nothing;
        beyond the order both are 0, and order 0 has no estimate.
    }
    Beyond the table, \code{"NA"} gives \code{NA}, \code{"nearest"} and
    a number are constants, whose derivatives are 0 (with an \code{NA}
    estimate, as their values have), \code{"extrapolate"} gives the
    derivative of the end window's polynomial with its estimate, and
    \code{"error"} refuses the point as for the values.

    For dates and times the derivative is per unit of the numbers they
    hold: per day for \code{Date}, per second for \code{POSIXct} and
    \code{POSIXlt}, per the table's unit for \code{difftime}; divide by
    3600 for a rate per hour of a \code{POSIXct} table, for instance.
    With a matrix \code{y}, each column's derivatives are those of that
    column alone.
  }

  \code{NA} and \code{NaN} points give \code{NA}, whatever \code{outside}
  says. A table holds at most \eqn{2^{31} - 1}{2^31 - 1} points, which the
  engine indexes in 32 bits; the batch may be a long vector, for a vector
  \code{y}; for a matrix \code{y}, whose result is a matrix, at most
  \eqn{2^{31} - 1}{2^31 - 1} points. Larger arguments are refused by name.
  A window whose abscissas are all of tiny magnitude (below
  \eqn{2^{-511}}{2^-511}), down to the subnormal range, is interpolated as
  the same window scaled by a power of two would be, which is exact: the
  same values, and derivatives scaled back. So is a window with a gap in
  the subnormal range beside a far larger width (0, 1e-310 and 0.5, say),
  by the power that brings the gap and the width to either side of 1;
  the tableau can still overflow where the width over the gap, times the
  ordinates' differences, is beyond what a double holds, as in any
  table.

  A matrix \code{y} of no columns gives a matrix of no columns: no
  tableau is built, so only \code{outside = "error"} can refuse its
  points. Extrapolating to \code{-Inf} or \code{Inf} gives \code{NaN} from
  order 1 on, as the tableau's arithmetic does.

  Every argument is checked before the work, and anything the compiled
  library would refuse by ending the process (lengths that differ, a table
  too short for the order, an order above 9, points outside the table,
  \code{NA} in the table, a table that is not strictly monotonic, or
  abscissas so close that the tableau cannot tell them apart at a point)
  is an ordinary R error instead, naming the argument. Far beyond the
  table, extrapolation meets the same limit for any table: the point's
  distance rounds its differences from two knots together, and the error
  says the point is too far for \code{"extrapolate"}.
}
\value{
  With \code{error = FALSE}, the values (or with \code{deriv = k} the
  \code{k}-th derivatives): a numeric vector as long as \code{x0}, or for
  a matrix \code{y} a matrix with a row for each point and \code{y}'s
  columns and column names. With \code{error = TRUE}, a list of two such
  vectors or matrices, \code{y} the values (or derivatives) and \code{dy}
  their estimates, as \code{\link{polint}} gives. With \code{x0}
  omitted, \code{list(x, y)}, or \code{list(x, y, dy)}, \code{x} the
  points in the class of the table's abscissas.
}
\seealso{\code{\link{nevtabfun}} for a function of \code{x0};
  \code{\link{nevtabd-package}} for an overview;
  \code{vignette("choosing-an-order", "nevtabd")}, on the estimates and
  the derivatives;
  \code{\link{approx}}, \code{\link{spline}}, \code{\link{splinefun}},
  \code{\link{polint}}, \code{\link{huntf}}.}
\examples{
x <- 1:5
nevtab(x, x^2, c(2.5, 4.5, 1, 5), order = 2)  # 6.25 20.25 1 25
nevtab(x, x^2, 2.5, order = 1)                # 6.5, as approx()
nevtab(pressure, x0 = 150)                    # a table as approx() takes it
plot(pressure)
lines(nevtab(pressure, n = 200, order = 3))   # the curve through the table

## Beyond the table: NA, the end ordinate, the end polynomial, a number
nevtab(x, x^2, c(0, 2.5, NA), order = 2, outside = "NA")
nevtab(x, x^2, c(0, 7), order = 2, outside = "nearest")      # 1 25
nevtab(x, x^2, c(0, 7), order = 2, outside = "extrapolate")  # 0 49
nevtab(x, x^2, c(0, 7), order = 2, outside = list("nearest", 0))  # 1 0

## Each value's error estimate, polint()'s dy on its window
nevtab(x, sqrt(x), c(1.5, 2.5), order = 2, error = TRUE)

## Derivatives: of x^2, exact at order 2; beyond the order, 0
nevtab(x, x^2, c(1.5, 4.5), order = 2, deriv = 1)  # 3 9
nevtab(x, x^2, 1.5, order = 2, deriv = 3)          # 0
## The slope of sin at order 4, its estimate beside the true error: at
## 2.5, the middle of the window, the estimate passes through zero
r <- nevtab(x, sin(x), c(1.5, 2.5), order = 4, deriv = 1, error = TRUE)
cbind(r$dy, r$y - cos(c(1.5, 2.5)))
## At a knot the slope jumps: the piece that starts there is taken
nevtab(c(0, 1, 3), c(0, 2, 3), c(0.999, 1, 1.001), order = 1, deriv = 1)  # 2 0.5 0.5

## Several functions of one table: one column each
nevtab(x, cbind(square = x^2, root = sqrt(x)), c(1.5, 4.5), order = 2)

## Dates, and a table with a repeated and a missing reading
day <- as.Date("2024-03-01") + c(0, 2, 2, 5, 9, 12)
level <- c(4.1, 3.8, 4.0, NA, 5.2, 5.9)
nevtab(day, level, as.Date("2024-03-08"), order = 2, ties = mean, na.rm = TRUE)

## Vapour pressure of mercury on a fine grid
t <- seq(0, 360, by = 0.5)
p <- nevtab(pressure$temperature, pressure$pressure, t, order = 3)
range(p)
## and its slope in mm Hg per degree Celsius
nevtab(pressure$temperature, pressure$pressure, c(100, 300), order = 3, deriv = 1)

## A mistake is an R error, not the end of the session
try(nevtab(x, x^2, 6))
try(nevtab(c(3, 1, 2, 5, 4), x^2, 2))
}
\keyword{math}
