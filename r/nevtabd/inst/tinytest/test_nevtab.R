library(nevtabd)

sq_x <- c(1, 2, 3, 4, 5)
sq_y <- sq_x^2

## Known values, bit for bit: the library's worked cases that hold here too
## (the file's "package" column).
golden <- read.delim(system.file("extdata", "golden.tsv", package = "nevtabd"),
                     comment.char = "#", quote = "", colClasses = "character")
numbers <- function(s) as.numeric(strsplit(s, " ", fixed = TRUE)[[1]])
cases <- golden[golden$routine == "nevtab" & golden$package == "yes", ]
expect_true(nrow(cases) > 0)
for (k in seq_len(nrow(cases))) {
    cs <- cases[k, ]
    expect_identical(nevtab(numbers(cs$x), numbers(cs$y), numbers(cs$at),
                            order = as.numeric(cs$arg)),
                     numbers(cs$value), info = paste("x0", cs$at, "order", cs$arg))
}
expect_identical(nevtab(1:5, (1:5)^2, 2.5, order = 1L), 6.5)  # integers are taken as reals

## Polynomials of the window's degree are reproduced wherever it lies.
xt <- seq(-2, 3, by = 0.25)
xe <- seq(-2, 3, length.out = 301)
for (ord in 0:5) {
    p <- function(t) (t + 0.5)^ord - 2 * t
    if (ord == 1) p <- function(t) 3 * t - 1
    if (ord == 0) next
    expect_equal(nevtab(xt, p(xt), xe, order = ord), p(xe), tolerance = 1e-12,
                 info = paste("order", ord))
}
expect_identical(nevtab(xt, xt^2, xt, order = 0), xt^2)  # at the knots, order 0 is the table

## Order 1 is linear interpolation, as approx().
set.seed(7)
xr <- cumsum(runif(200, 0.1, 1))
yr <- sin(xr)
x0 <- runif(1000, min(xr), max(xr))
expect_equal(nevtab(xr, yr, x0, order = 1), approx(xr, yr, x0)$y, tolerance = 1e-14)

## NA and NaN points give NA; the others are the batch without them.
x0na <- c(2.5, NA, 4.5, NaN, 1)
expect_identical(nevtab(sq_x, sq_y, x0na, order = 2), c(6.25, NA, 20.25, NA, 1))
expect_identical(nevtab(sq_x, sq_y, c(NA_real_, NaN), order = 2), c(NA_real_, NA_real_))
expect_identical(nevtab(sq_x, sq_y, numeric(0)), numeric(0))

## outside = "NA", as approx() does; the ends are in the table.
expect_identical(nevtab(sq_x, sq_y, c(0, 1, 2.5, 5, 5.000000000000001, -Inf, Inf),
                        order = 2, outside = "NA"),
                 c(NA, 1, 6.25, 25, NA, NA, NA))
expect_identical(nevtab(rev(sq_x), rev(sq_y), c(0.5, 2.5, 6), order = 2, outside = "NA"),
                 c(NA, 6.25, NA))

## Beyond the checking entry's limits (100000 table points, 750000 points):
## y = 2x on whole numbers at multiples of 1/8 is exact at order 1.
big_x <- as.double(0:100000)
big_x0 <- seq(0, 100000, length.out = 800001)
expect_identical(nevtab(big_x, 2 * big_x, big_x0, order = 1), 2 * big_x0)
expect_identical(nevtab(big_x, 2 * big_x, rev(big_x0), order = 3), 2 * rev(big_x0))

## Abscissas in the subnormal range give the table's values: as the same
## table scaled up by a power of two gives them, derivatives scaled back.
for (s in c(1e-310, 1e-315, 1e-320)) for (ord in 1:3)
    expect_equal(nevtab((1:4) * s, 1:4, 2.5 * s, order = ord), 2.5, tolerance = 1e-9,
                 info = sprintf("%g, order %d", s, ord))
u <- c(1, 2.5, 4, 6, 9)
k <- 2^-1040
expect_identical(nevtab(u * k, sin(u), c(3, 5, 10) * k, order = 3, outside = "extrapolate",
                        error = TRUE),
                 nevtab(u, sin(u), c(3, 5, 10), order = 3, outside = "extrapolate", error = TRUE))
expect_identical(nevtab(u * 2^-600, sin(u), 3 * 2^-600, order = 3, deriv = 1),
                 nevtab(u, sin(u), 3, order = 3, deriv = 1) * 2^600)
expect_equal(nevtab(c(0, 1e-310, 0.5, 1), 1:4, 5e-311, order = 2), 1.5)
