library(nevtabd)

## The k-th derivative at t of the polynomial through (xa, ya), from the
## Lagrange form rather than the tableau: the k-th derivative of the product
## of the n - 1 factors (t - xa[j]) of a basis polynomial is k! times their
## elementary symmetric sum of degree n - 1 - k.
elementary <- function(h, r) {
    e <- c(1, numeric(length(h)))
    for (v in h) e[-1L] <- e[-1L] + v * e[-length(e)]
    e[r + 1L]
}
lagrange <- function(xa, ya, t, k, size = FALSE) {
    n <- length(xa)
    if (k > n - 1) return(0)
    ## With `size`, the sum of the terms' magnitudes, which bounds what
    ## rounding can change.
    a <- if (size) abs else identity
    sum(vapply(seq_len(n), function(i)
        a(ya[i]) * factorial(k) * elementary(a(t - xa[-i]), n - 1 - k) /
            a(prod(xa[i] - xa[-i])), 0))
}
## Each point's window: the bracket that holds it, or at a knot the one
## that starts there, moved inwards at the ends (extrapolated points take
## the end window).
window_of <- function(x, x0, order) {
    j <- ifelse(x0 %in% x, match(x0, x), huntf(x, x0))
    pmin(pmax(j - order %/% 2L, 1L), length(x) - order)
}
## The reference derivative of each point's polynomial, and that of its last
## correction: the full window's polynomial less the one through all but an
## end point of the window, the end whose difference is polint()'s dy.
reference <- function(x, y, x0, order, k) {
    w <- window_of(x, x0, order)
    r <- vapply(seq_along(x0), function(i) {
        p <- w[i]:(w[i] + order)
        t <- x0[i]
        v <- lagrange(x[p], y[p], t, k)
        size <- lagrange(x[p], y[p], t, k, size = TRUE)
        if (order == 0) return(c(v, NA, size))
        ## Told apart off the knots, where both ends' differences vanish; the
        ## end does not change so near the point.
        s <- if (t %in% x) t + 1e-3 * min(abs(diff(x[p]))) else t
        dy <- polint(x[p], y[p], s)$dy
        drop <- c(1L, order + 1L)
        cand <- vapply(drop, function(e) lagrange(x[p], y[p], s, 0) -
                                           lagrange(x[p][-e], y[p][-e], s, 0), 0)
        e <- drop[which.min(abs(cand - dy))]
        c(v, v - lagrange(x[p][-e], y[p][-e], t, k), size)
    }, numeric(3))
    list(y = r[1L, ], dy = r[2L, ], size = r[3L, ])
}
close_to <- function(a, b, size) all(abs(a - b) <= 1e-13 * size)

## Against the reference on uneven tables, rising and falling, at points
## between knots, on knots (the knot's own window) and extrapolated; every
## order and derivative. The two computations round differently, so they
## agree to a tolerance, relative to the size of the Lagrange form's terms.
set.seed(31)
xt <- cumsum(runif(30, 0.2, 0.6))
yt <- sin(xt) + xt / 3
lo <- min(xt)
hi <- max(xt)
x0 <- c(runif(40, lo, hi), xt[c(1, 2, 15, 29, 30)], lo - 0.3, hi + 0.4)
for (ord in 0:9) for (k in unique(c(1:3, ord, ord + 1))) for (flip in c(FALSE, TRUE)) {
    if (k < 1 || k > 9) next
    x <- if (flip) rev(xt) else xt
    y <- if (flip) rev(yt) else yt
    info <- sprintf("order %d deriv %d%s", ord, k, if (flip) " falling" else "")
    r <- nevtab(x, y, x0, order = ord, outside = "extrapolate", error = TRUE, deriv = k)
    ref <- reference(x, y, x0, ord, k)
    expect_true(close_to(r$y, ref$y, ref$size), info = info)
    if (ord == 0) expect_true(all(is.na(r$dy)), info = info)
    else expect_true(close_to(r$dy, ref$dy, ref$size), info = paste(info, "dy"))
    ## Beyond the order the polynomial's derivative is zero, exactly.
    if (k > ord) {
        expect_true(all(r$y == 0), info = info)
        expect_true(ord == 0 || all(r$dy == 0), info = paste(info, "dy"))
    }
}

## Polynomials of degree up to the order are reproduced with their
## derivatives; their last correction and its derivatives vanish up to
## rounding, where the order exceeds the degree.
xp <- c(-1.5, -0.9, -0.2, 0.4, 1.1, 1.7, 2.6, 3)
tp <- seq(-2, 3.5, by = 0.125)
p <- function(t) 2 - t + 0.5 * t^2 - 0.25 * t^3
dp <- list(function(t) -1 + t - 0.75 * t^2, function(t) 1 - 1.5 * t, function(t) -1.5 + 0 * t)
for (ord in 3:6) for (k in 1:3) {
    r <- nevtab(xp, p(xp), tp, order = ord, outside = "extrapolate", error = TRUE, deriv = k)
    expect_equal(r$y, dp[[k]](tp), tolerance = 1e-11, info = sprintf("order %d deriv %d", ord, k))
    if (ord > 3) expect_true(all(abs(r$dy) < 1e-10), info = sprintf("order %d deriv %d dy", ord, k))
}
expect_identical(nevtab(xp, p(xp), tp, order = 3, deriv = 4, outside = "extrapolate"),
                 numeric(length(tp)))

## At a knot the derivative of a local polynomial jumps: order 1 gives the
## slope of the segment that starts at the knot, in the direction of the
## table's index, whichever way the table runs; the last knot takes the
## last segment.
xk <- c(0, 1, 3, 4)
yk <- c(0, 2, 3, 7)
expect_identical(nevtab(xk, yk, xk, order = 1, deriv = 1), c(2, 0.5, 4, 4))
expect_identical(nevtab(rev(xk), rev(yk), xk, order = 1, deriv = 1), c(2, 2, 0.5, 4))

## deriv = 0 is the values, bit for bit, with every rule and the estimates.
set.seed(5)
xm <- cumsum(runif(50, 0.1, 1))
ym <- cbind(a = sin(xm), b = log(xm), c = xm^2 / 10)
pts <- c(runif(300, min(xm), max(xm)), xm[c(1, 7, 50)], min(xm) - 1, max(xm) + 1, NA)
for (ord in c(0, 1, 4, 9)) {
    rules <- list("NA", c("nearest", "extrapolate"), list(-1, "extrapolate"))
    for (o in rules) {
        info <- sprintf("order %d outside %s", ord, paste(deparse(o), collapse = ""))
        expect_identical(nevtab(xm, ym, pts, order = ord, outside = o, error = TRUE, deriv = 0),
                         nevtab(xm, ym, pts, order = ord, outside = o, error = TRUE), info = info)
        ## A matrix y: each column is the call on that column alone, names kept.
        for (k in c(1, 2, 5)) {
            r <- nevtab(xm, ym, pts, order = ord, outside = o, error = TRUE, deriv = k)
            expect_identical(dimnames(r$y), list(NULL, colnames(ym)), info = info)
            for (j in 1:3)
                expect_identical(lapply(r, function(v) v[, j]),
                                 nevtab(xm, ym[, j], pts, order = ord, outside = o,
                                        error = TRUE, deriv = k),
                                 info = paste(info, "deriv", k, "column", j))
            expect_identical(nevtab(xm, ym, pts, order = ord, outside = o, deriv = k), r$y,
                             info = info)
        }
    }
}

## Beyond the table: NA stays NA, the end ordinate and a number are
## constants, with no estimate, and extrapolation differentiates the end
## window's polynomial. A quadratic at order 3: slope 2 t - 3, estimate 0.
q <- function(t) t^2 - 3 * t
sx <- c(1, 2, 3, 4, 5, 6)
at <- c(-1, 3.5, 8)
slope <- 2 * at - 3
beyond <- list(
    list("NA", c(NA, slope[2], NA), c(NA, 0, NA)),
    list("nearest", c(0, slope[2], 0), c(NA, 0, NA)),
    list(list(5, -2), c(0, slope[2], 0), c(NA, 0, NA)),
    list("extrapolate", slope, c(0, 0, 0)),
    list(list("nearest", "extrapolate"), c(0, slope[2:3]), c(NA, 0, 0)),
    list(list(-7, "NA"), c(0, slope[2], NA), c(NA, 0, NA))
)
for (b in beyond) for (flip in c(FALSE, TRUE)) {
    info <- paste(deparse(b[[1]]), collapse = "")
    x <- if (flip) rev(sx) else sx
    r <- nevtab(x, q(x), at, order = 3, outside = b[[1]], error = TRUE, deriv = 1)
    expect_equal(r$y, b[[2]], tolerance = 1e-12, info = info)
    expect_identical(is.na(r$dy), is.na(b[[3]]), info = info)
    expect_true(all(abs(r$dy) < 1e-12, na.rm = TRUE), info = info)
    ## The constants' zeros are exact.
    expect_true(all(r$y[is.na(b[[3]]) & !is.na(b[[2]])] == 0), info = info)
}
expect_error(nevtab(sx, q(sx), c(3, 7), deriv = 1), "x0\\[2\\] = 7 lies outside the table")

## Dates and times: per unit of their numbers, per day for Date, per second
## for POSIXct (and so for POSIXlt).
day <- as.Date("2024-03-01") + c(0, 2, 5, 9, 12, 20)
level <- c(4.1, 3.8, 4.4, 5.2, 5.9, 5.1)
when <- as.Date("2024-03-01") + c(3.5, 10, 20)
expect_identical(nevtab(day, level, when, order = 2, deriv = 1, error = TRUE),
                 nevtab(as.numeric(day), level, as.numeric(when), order = 2, deriv = 1,
                        error = TRUE))
stamp <- as.POSIXct("2024-06-01 06:00", tz = "UTC") + 3600 * c(0, 1, 2, 4, 7)
temp <- c(12, 15, 19, 24, 22)
expect_identical(nevtab(as.POSIXlt(stamp), temp, stamp[2] + 1800, order = 1, deriv = 1),
                 4 / 3600)

## The argument: one whole number from 0 to 9, in nevtab() and in a made
## function, which name their own calls.
g <- nevtabfun(sx, q(sx), order = 2)
for (bad in list(NA, NA_real_, 1.5, -1, 10, 1:2, numeric(0), "1", TRUE, NULL, Inf,
                 as.Date("2024-01-01"))) {
    info <- paste(deparse(bad), collapse = "")
    expect_error(nevtab(sx, q(sx), 2.5, deriv = bad),
                 "deriv must be a single whole number from 0 to 9", info = info)
    e <- tryCatch(g(2.5, deriv = bad), error = identity)
    expect_true(inherits(e, "error") && grepl("^deriv must be a single whole number", conditionMessage(e)),
                info = info)
    expect_identical(conditionCall(e), quote(g(2.5, deriv = bad)), info = info)
}
expect_error(nevtab(sx, q(sx), 2.5, deriv = 1.5), "from 0 to 9, not 1.5")
expect_identical(nevtab(sx, q(sx), 2.5, order = 2, deriv = 1L), nevtab(sx, q(sx), 2.5, order = 2, deriv = 1))

## nevtabfun(): the same bits as nevtab(), derivatives and estimates included.
f <- nevtabfun(xm, ym, order = 5, outside = list(0.5, "extrapolate"))
for (k in 0:6)
    expect_identical(f(pts, error = TRUE, deriv = k),
                     nevtab(xm, ym, pts, order = 5, outside = list(0.5, "extrapolate"),
                            error = TRUE, deriv = k), info = paste("deriv", k))
expect_identical(f(pts, deriv = 2), nevtab(xm, ym, pts, order = 5,
                                           outside = list(0.5, "extrapolate"), deriv = 2))
