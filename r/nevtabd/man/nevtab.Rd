\name{nevtab}
\alias{nevtab}
\title{Interpolate a Monotonic Table by Neville's Algorithm}
\description{
  Values at \code{x0} of the polynomial of degree \code{order} through the
  \code{order + 1} consecutive table points around each point.
}
\usage{
nevtab(x, y, x0, order = 3, outside = c("error", "NA"))
}
\arguments{
  \item{x}{numeric abscissas of the table, finite and strictly increasing or
    strictly decreasing, at least \code{order + 1} of them.}
  \item{y}{numeric ordinates, as many as \code{x}, without \code{NA}.}
  \item{x0}{numeric points at which to interpolate, in any order; a sorted
    batch is located fastest.}
  \item{order}{degree of the polynomial, a whole number from 0 to 9. Order 0
    gives the ordinate at the first index of the point's bracket, order 1 is
    linear interpolation.}
  \item{outside}{what a point outside \code{range(x)} gives: an error (the
    default) or \code{NA}, as \code{\link{approx}} does.}
}
\details{
  Each point is located by a hunting search that starts from the bracket of
  the previous point (see \code{\link{huntf}}). The window of
  \code{order + 1} table points starts \code{order \%/\% 2} points before the
  bracket's first index and is shifted inwards at the ends of the table; the
  polynomial through it is evaluated by \code{\link{polint}}. At a table
  abscissa, order 0 depends on how the bracket was reached, so the same point
  can give two values in one batch.

  \code{NA} and \code{NaN} points give \code{NA} and are left out of the
  batch handed to the library, as are points outside the table when
  \code{outside = "NA"}. There is no limit on the size of the table or the
  batch beyond R's own.

  Every argument is checked before the work, and anything the compiled
  library would refuse by ending the process (lengths that differ, a table
  too short for the order, an order above 9, points outside the table,
  \code{NA} in the table, a table that is not strictly monotonic, or
  abscissas so close that the tableau cannot tell them apart at a point) is
  an ordinary R error instead.
}
\value{
  A numeric vector as long as \code{x0}.
}
\seealso{\code{\link{approx}}, \code{\link{spline}}, \code{\link{polint}},
  \code{\link{huntf}}.}
\examples{
x <- 1:5
nevtab(x, x^2, c(2.5, 4.5, 1, 5), order = 2)  # 6.25 20.25 1 25
nevtab(x, x^2, 2.5, order = 1)                # 6.5, as approx()
nevtab(x, x^2, c(0, 2.5, NA), order = 2, outside = "NA")

## Vapour pressure of mercury on a fine grid
t <- seq(0, 360, by = 0.5)
p <- nevtab(pressure$temperature, pressure$pressure, t, order = 3)
range(p)

## A mistake is an R error, not the end of the session
try(nevtab(x, x^2, 6))
}
\keyword{math}
