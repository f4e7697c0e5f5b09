library(nevtabd)

## The bracket's boundary cases: list(x, guess, expected) on xx = 1..8.
xx <- as.double(1:8)
brackets <- list(
    list(4.5, c(1, 4, 5, 8, 0, -1, 9), 4),
    list(4, 4, 4), list(4, 0, 3),
    list(1, 0, 0), list(1, 1, 1),
    list(8, 0, 7), list(8, 8, 8),
    list(0.5, c(0, 1, 5, 8), 0), list(9, c(0, 1, 5, 8), 8)
)
for (b in brackets) for (g in b[[2]])
    expect_identical(huntf(xx, b[[1]], guess = g), as.integer(b[[3]]),
                     info = sprintf("x %g guess %g", b[[1]], g))
expect_identical(huntf(xx, c(4.5, NA, NaN, 0)), c(4L, NA, NA, 0L))
expect_identical(huntf(8:1, 4.5), 4L)
expect_identical(huntf(c(1, 1, 1), 2), 0L)   # equal ends count as descending
expect_identical(huntf(c(1, 2, 2, 3), 2.5), 3L)  # repeats are searched through
expect_identical(huntf(numeric(0), 1), 0L)   # no bracket exists
expect_identical(huntf(2, c(1, 3), guess = 1), c(1L, 0L))  # one entry: descending

## polint: value and last correction.
expect_identical(polint(c(0, 1), c(0, 2), 0.25), list(y = 0.5, dy = 0.5))
expect_identical(polint(3, 7, c(-1, 100)), list(y = c(7, 7), dy = c(NA_real_, NA_real_)))
expect_identical(polint(c(0, 1), c(0, 2), c(NA, 0.25)), list(y = c(NA, 0.5), dy = c(NA, 0.5)))
## through 10 points a polynomial of degree 9 is reproduced; the estimate is small
xa <- seq(0, 4.5, by = 0.5)
p <- function(t) 1 + t - t^3 / 7 + t^9 / 5e4
r <- polint(xa, p(xa), c(0.3, 2.2, 4.4))
expect_equal(r$y, p(c(0.3, 2.2, 4.4)), tolerance = 1e-12)
## the order of the points changes the path (dy), not the value
s <- polint(rev(xa), rev(p(xa)), c(0.3, 2.2, 4.4))
expect_equal(s$y, r$y, tolerance = 1e-12)
## dy is the last correction: the value at 9 points plus dy at 10
x9 <- polint(xa[1:9], sin(xa[1:9]), 2.2)$y
expect_true(abs(polint(xa, sin(xa), 2.2)$dy) < 1e-3)
expect_true(abs(x9 - sin(2.2)) < 1e-3)

## nevtab's window matches polint on the same points.
tx <- seq(0, 2, by = 0.1)
ty <- exp(tx)
j <- huntf(tx, 1.234)                      # 13: tx[13] = 1.2
k <- j - 1L                                # order 3: points j-1 .. j+2
expect_identical(nevtab(tx, ty, 1.234, order = 3),
                 polint(tx[k:(k + 3)], ty[k:(k + 3)], 1.234)$y)
