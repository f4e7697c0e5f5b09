\name{huntf}
\alias{huntf}
\title{Bracket of a Value in a Monotonic Table}
\description{
  The bracket \code{j} of each \code{x} in \code{xx}: \code{x} lies between
  \code{xx[j]} and \code{xx[j + 1]}, \code{0} standing for a value before
  \code{xx[1]} and \code{length(xx)} for one beyond the last entry.
}
\usage{
huntf(xx, x, guess = 0L)
}
\arguments{
  \item{xx}{numeric table without \code{NA}, rising or falling throughout
    (repeated entries are searched through); the direction is taken from
    its two ends.}
  \item{x}{numeric values to locate.}
  \item{guess}{a whole number, the bracket to hunt from; one outside
    \code{1:length(xx)} means no guess (plain bisection). The same guess is
    used for every value of \code{x}.}
}
\details{
  The search hunts outward from the guess with steps that double, then
  bisects. At a table entry the answer depends on the path: hunting upward
  tests \code{x >= xx[j]}, bisection \code{x > xx[j]}. This is the
  library's routine as it is; \code{\link{nevtab}} gives a point equal to
  a knot the bracket that starts there, whatever the path.
}
\value{
  An integer vector as long as \code{x}, \code{NA} where \code{x} is
  \code{NA} or \code{NaN}.
}
\seealso{\code{\link{nevtab}}, \code{\link{findInterval}}.}
\examples{
xx <- 1:8
huntf(xx, 4.5)                # 4
huntf(xx, 4)                  # 3: bisection
huntf(xx, 4, guess = 4)       # 4: the hunt from 4
huntf(xx, c(0, 9, NA))        # 0 8 NA
huntf(8:1, 4.5)               # 4, descending
}
\keyword{math}
