\name{nevtab}
\alias{nevtab}
\title{Interpolate a Monotonic Table by Neville's Algorithm}
\description{
  Values at \code{x0} of the polynomial of degree \code{order} through the
  \code{order + 1} consecutive table points around each point, and on
  request each value's error estimate.
}
\usage{
nevtab(x, y, x0, order = 3, outside = "error", error = FALSE)
}
\arguments{
  \item{x}{numeric abscissas of the table, finite and strictly increasing or
    strictly decreasing, at least \code{order + 1} of them.}
  \item{y}{numeric ordinates without \code{NA}: a vector as long as
    \code{x}, or a matrix with a row for each abscissa and a column for
    each function of the same table.}
  \item{x0}{numeric points at which to interpolate, in any order; a sorted
    batch is located fastest.}
  \item{order}{degree of the polynomial, a whole number from 0 to 9. Order 0
    gives the ordinate at the first index of the point's bracket, order 1 is
    linear interpolation.}
  \item{outside}{what a point beyond the table gives: \code{"error"} (the
    default) refuses it, \code{"NA"} gives \code{NA} as
    \code{\link{approx}} does, \code{"nearest"} the ordinate at the nearer
    end of the table (as \code{approx(rule = 2)}), and
    \code{"extrapolate"} the value of the end window's polynomial, Neville's
    algorithm continued past the end. One value for both ends, or two: the
    first for points below \code{min(x)}, the second for points above
    \code{max(x)}, whichever way the table runs. Abbreviations are taken.}
  \item{error}{\code{TRUE} for each value's error estimate beside it.}
}
\details{
  Each point is located by a hunting search that starts from the bracket of
  the previous point (see \code{\link{huntf}}). The window of
  \code{order + 1} table points starts \code{order \%/\% 2} points before the
  bracket's first index and is shifted inwards at the ends of the table; the
  polynomial through it is evaluated by Neville's algorithm, exactly as
  \code{\link{polint}} does on the window. At a table abscissa, order 0
  depends on how the bracket was reached, so the same point can give two
  values in one batch.

  The error estimate \code{dy} is the last correction that Neville's
  tableau adds to the value, the \code{dy} that \code{\link{polint}} gives
  for the point's window: the difference between the value and that of a
  polynomial one degree lower through all but one of the window's points.
  It is a guide to the size of the error, not a bound (see the vignette
  \dQuote{Choosing an order}). Order 0 makes no correction and a
  \code{"nearest"} point no tableau: their \code{dy} is \code{NA}.

  With a matrix \code{y} the brackets and windows are found once for all
  its columns, and each column of the result is, bit for bit, what
  \code{nevtab} gives for that column alone.

  \code{NA} and \code{NaN} points give \code{NA}, whatever \code{outside}
  says, and are left out of the batch, as are points beyond the table;
  the others are located one after the other as in one call. There is no
  limit on the size of the table or the batch beyond R's own. Extrapolating
  to \code{-Inf} or \code{Inf} gives \code{NaN} from order 1 on, as the
  tableau's arithmetic does.

  Every argument is checked before the work, and anything the compiled
  library would refuse by ending the process (lengths that differ, a table
  too short for the order, an order above 9, points outside the table,
  \code{NA} in the table, a table that is not strictly monotonic, or
  abscissas so close that the tableau cannot tell them apart at a point,
  which can also happen far beyond the table when extrapolating) is an
  ordinary R error instead, naming the argument.
}
\value{
  With \code{error = FALSE}, the values: a numeric vector as long as
  \code{x0}, or for a matrix \code{y} a matrix with a row for each point and
  \code{y}'s columns and column names. With \code{error = TRUE}, a list of
  two such vectors or matrices, \code{y} the values and \code{dy} the
  estimates, as \code{\link{polint}} gives.
}
\seealso{\code{\link{nevtabfun}} for a function of \code{x0};
  \code{\link{approx}}, \code{\link{spline}}, \code{\link{polint}},
  \code{\link{huntf}}.}
\examples{
x <- 1:5
nevtab(x, x^2, c(2.5, 4.5, 1, 5), order = 2)  # 6.25 20.25 1 25
nevtab(x, x^2, 2.5, order = 1)                # 6.5, as approx()

## Beyond the table: NA, the end ordinate, or the end polynomial
nevtab(x, x^2, c(0, 2.5, NA), order = 2, outside = "NA")
nevtab(x, x^2, c(0, 7), order = 2, outside = "nearest")      # 1 25
nevtab(x, x^2, c(0, 7), order = 2, outside = "extrapolate")  # 0 49
nevtab(x, x^2, c(0, 7), order = 1, outside = c("NA", "extrapolate"))

## Each value's error estimate, polint()'s dy on its window
nevtab(x, sqrt(x), c(1.5, 2.5), order = 2, error = TRUE)

## Several functions of one table: one column each
nevtab(x, cbind(square = x^2, root = sqrt(x)), c(1.5, 4.5), order = 2)

## Vapour pressure of mercury on a fine grid
t <- seq(0, 360, by = 0.5)
p <- nevtab(pressure$temperature, pressure$pressure, t, order = 3)
range(p)

## A mistake is an R error, not the end of the session
try(nevtab(x, x^2, 6))
}
\keyword{math}
