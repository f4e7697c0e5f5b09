\name{polint}
\alias{polint}
\title{Neville's Algorithm Through Up to Ten Points}
\description{
  The value at each \code{x} of the polynomial through the points
  \code{(xa, ya)}, with an estimate of its error.
}
\usage{
polint(xa, ya, x)
}
\arguments{
  \item{xa}{numeric abscissas, 1 to 10 of them, finite and distinct, in any
    order.}
  \item{ya}{numeric ordinates, as many as \code{xa}, without \code{NA}.}
  \item{x}{numeric points at which to evaluate.}
}
\details{
  The tableau is walked from the abscissa nearest to \code{x} (the lowest
  index on ties), adding the correction that keeps the path near its middle;
  the last correction added is returned as \code{dy}, an estimate of the
  error. In exact arithmetic the value does not depend on the order of the
  points; in floating point it does, through rounding, and on abscissas out
  of order that rounding can be many times what it is on the same points
  sorted (the tableau then subtracts values of very different size). Give
  the points sorted for the tightest value; \code{dy} depends on their
  order in any case.
}
\value{
  A list with the numeric vectors \code{y}, the values, and \code{dy}, the
  last corrections, both as long as \code{x}. \code{dy} is \code{NA} for a
  single point, which makes no correction; both are \code{NA} where \code{x}
  is \code{NA} or \code{NaN}.
}
\seealso{\code{\link{nevtab}}.}
\examples{
polint(c(0, 1), c(0, 2), 0.25)          # y 0.5, dy 0.5
xa <- seq(0, 1.5, by = 0.5)
r <- polint(xa, sin(xa), 0.7)
c(r$y, sin(0.7), r$dy)
}
\keyword{math}
