\name{nevtabfun}
\alias{nevtabfun}
\alias{print.nevtabfun}
\title{A Function Interpolating a Monotonic Table}
\description{
  Checks a table once and returns a function of \code{x0} that interpolates
  it as \code{\link{nevtab}} does, in the way of \code{\link{approxfun}}
  and \code{\link{splinefun}}.
}
\usage{
nevtabfun(x, y = NULL, order = 3, outside = "error", ties = "error", na.rm = FALSE)

## a function f it makes is called as
## f(x0, error = FALSE, deriv = 0, threads = getOption("nevtabd.threads", 1L))

\method{print}{nevtabfun}(x, \dots)
}
\arguments{
  \item{x}{abscissas of the table, numbers or dates or times, or with
    \code{y} omitted a table that \code{\link{xy.coords}} takes, as in
    \code{\link{nevtab}}; for \code{print}, a function made by
    \code{nevtabfun}.}
  \item{y}{numeric ordinates: a vector as long as \code{x}, or a matrix with
    a row for each abscissa and a column for each function.}
  \item{order}{degree of the polynomial, a whole number from 0 to 9.}
  \item{outside}{what a point beyond the table gives, for both ends or (two
    values) for the low and the high end: \code{"error"}, \code{"NA"},
    \code{"nearest"}, \code{"extrapolate"} or a number, as in
    \code{\link{nevtab}}.}
  \item{ties}{\code{"error"}, or a function (or its name) that merges each
    run of equal abscissas, as in \code{\link{nevtab}}.}
  \item{na.rm}{\code{TRUE} to drop the pairs with \code{NA}, as in
    \code{\link{nevtab}}.}
  \item{\dots}{ignored.}
}
\details{
  The table is checked when the function is made (lengths, \code{NA},
  strict monotonicity, the order), and merged and cleaned as \code{ties}
  and \code{na.rm} say, so a call checks only its points and makes no pass
  over the table. Whether two abscissas are too close for the tableau to
  tell apart depends on the point, so it is found at the call, for the
  points of the call, as \code{\link{nevtab}} finds it: a function of
  \code{c(1e-20, 2e-20, 1, 2)} at order 3 is made, and refuses
  \code{f(1.5)}.

  The function keeps its own checked copy of the table: changing the
  vectors it was made from later does not change it, and nor does editing
  its environment. That environment holds \code{x} (after \code{ties}
  and \code{na.rm}, in the class it was given, a \code{POSIXlt} table as
  \code{POSIXct}, the class its messages show), \code{y}, \code{order}
  and \code{outside} (two rules, a list when an end is a number), as
  \code{approxfun}'s holds its table, for reading: the calls use the copy.
  From 4096 knots on, the copy comes with an index of the knots (4 bytes
  a knot), from which calls of points in no useful order find their
  places faster; the results are the same.

  The made function has the arguments \code{x0}, the points,
  \code{error = FALSE}, \code{deriv = 0} (as a function from
  \code{splinefun} has \code{deriv}) and \code{threads}, as in
  \code{\link{nevtab}}; its results are bit for bit those of
  \code{nevtab(x, y, x0, order, outside, error, ties, na.rm, deriv)}, and,
  as there, a point's result does not depend on the other points of the
  call. \code{f(x0, deriv = k)} is the \code{k}-th derivative of the
  polynomial whose value \code{f(x0)} is, with the rules of
  \code{\link{nevtab}}'s \sQuote{Derivatives}: it jumps at the knots, and
  beyond the table a constant's is 0.
}
\value{
  A function of class \code{"nevtabfun"}: \code{f(x0)} gives the values,
  \code{f(x0, error = TRUE)} the list \code{(y, dy)} of values and error
  estimates, each a vector, or a matrix for a matrix \code{y};
  \code{f(x0, deriv = k)} the \code{k}-th derivatives instead.
  \code{print} shows the table's size, range, order and rules.
}
\seealso{\code{\link{nevtab}}, \code{\link{approxfun}}, \code{\link{splinefun}}.}
\examples{
f <- nevtabfun(pressure$temperature, pressure$pressure, order = 3,
               outside = c("nearest", "extrapolate"))
f
f(c(25, 150, 400))
f(c(25, 150), error = TRUE)
curve(f(x), 0, 360, log = "y", ylab = "pressure (mm Hg)")
points(pressure)
environment(f)$order
## The slope; the pieces join, so it integrates back to the rise
f(c(100, 300), deriv = 1)
c(integrate(function(t) f(t, deriv = 1), 100, 300)$value, f(300) - f(100))

## A time series, zero before it starts
at <- as.POSIXct("2024-06-01 06:00", tz = "UTC") + 3600 * c(0, 1, 2, 4, 7)
g <- nevtabfun(at, c(12, 15, 19, 24, 22), order = 2, outside = list(0, "nearest"))
g
g(as.POSIXct("2024-06-01 09:30", tz = "UTC") + 3600 * c(-5, 0, 8))
## Its rate per hour (the derivative is per second); 0 where it is constant
3600 * g(as.POSIXct("2024-06-01 09:30", tz = "UTC") + 3600 * c(-5, 0, 8), deriv = 1)
}
\keyword{math}
