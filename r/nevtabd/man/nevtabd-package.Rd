\name{nevtabd-package}
\alias{nevtabd-package}
\alias{nevtabd}
\docType{package}
\title{Polynomial Interpolation in Monotonic Tables by Neville's Algorithm}
\description{
  Interpolates a table of a function, \code{y} at abscissas \code{x} that
  rise or fall, with the polynomial of a chosen degree through the table
  points around each point, and tells each value's likely error.
}
\section{Functions}{
  \describe{
    \item{\code{\link{nevtab}(x, y, x0, order)}}{the values at \code{x0}:
      the interpolation itself, where \code{approx()} or \code{spline()}
      would be used. Beyond the table it refuses, gives \code{NA}, the end
      ordinate, the end polynomial or a number; with \code{error = TRUE}
      each value comes with its error estimate, and \code{deriv = k}
      gives the \code{k}-th derivatives of the same polynomials.}
    \item{\code{\link{nevtabfun}(x, y, order)}}{a function of \code{x0}
      made from a checked table, where \code{approxfun()} or
      \code{splinefun()} would be used: for \code{integrate()},
      \code{optimize()}, \code{curve()}, or many calls on one table.}
    \item{\code{\link{huntf}(xx, x)}}{the bracket of each value in a
      monotonic table, by the search that \code{nevtab} uses.}
    \item{\code{\link{polint}(xa, ya, x)}}{the polynomial through up to ten
      points, with the estimate of its error: the step \code{nevtab} takes
      on each point's window.}
  }
}
\section{The contract}{
  Each point's value is that of the polynomial of degree \code{order}
  through the \code{order + 1} consecutive table points around it (the
  window moved inwards at the ends of the table), evaluated by Neville's
  algorithm with every operation rounded to binary64, so the results are
  the same, bit for bit, on every platform. A point's value and estimate
  do not depend on the other points of the call; at a knot every order
  gives that knot's ordinate, and the derivatives there are those of the
  piece that starts at the knot (they jump at the knots). Abscissas may be numbers, dates or times;
  repeated abscissas are merged and incomplete pairs dropped only when
  asked (\code{ties}, \code{na.rm}). Every argument is checked in R and a
  mistake is an ordinary R error naming the argument: nothing ends the
  session.
}
\seealso{
  \code{vignette("choosing-an-order", "nevtabd")} on the error estimate
  and the choice of an order, with \code{approx()} and \code{spline()}
  beside \code{nevtab()}, and on derivatives; \code{\link{approx}}, \code{\link{spline}}.
}
\examples{
x <- c(0, 0.5, 1.2, 2, 3.1, 4)
nevtab(x, sin(x), c(0.8, 2.5), order = 3)
f <- nevtabfun(x, sin(x), order = 4)
integrate(f, 0, 4)$value - (1 - cos(4))
}
\keyword{package}
