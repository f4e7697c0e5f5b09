library(nevtabd)

## Each point's window, as nevtab() places it, for points off the knots of a
## strictly monotonic table (there the bracket does not depend on the guess).
window_of <- function(x, x0, order) {
    m <- order + 1L
    k <- huntf(x, x0) - order %/% 2L
    pmin(pmax(k, 1L), length(x) - m + 1L)
}
## polint() on each point's window: list(y, dy).
by_polint <- function(x, y, x0, order) {
    k <- window_of(x, x0, order)
    r <- lapply(seq_along(x0), function(i) {
        w <- k[i]:(k[i] + order)
        polint(x[w], y[w], x0[i])
    })
    list(y = vapply(r, `[[`, 0, "y"), dy = vapply(r, `[[`, 0, "dy"))
}

set.seed(12)
xt <- cumsum(runif(60, 0.05, 1))
yt <- cbind(sin = sin(xt), cube = xt^3 / 100, step = as.double(xt > 20))
inside <- runif(700, min(xt), max(xt))   # past one block of 256 points

## error = TRUE: the values are nevtab()'s and polint()'s, the estimates
## polint()'s dy, bit for bit, on either table direction and batch order.
for (ord in 0:9) for (flip in c(FALSE, TRUE)) for (sorted in c(FALSE, TRUE)) {
    x <- if (flip) rev(xt) else xt
    y <- if (flip) rev(yt[, "sin"]) else yt[, "sin"]
    x0 <- if (sorted) sort(inside) else inside
    info <- sprintf("order %d flip %s sorted %s", ord, flip, sorted)
    r <- nevtab(x, y, x0, order = ord, error = TRUE)
    expect_identical(names(r), c("y", "dy"), info = info)
    expect_identical(r$y, nevtab(x, y, x0, order = ord), info = info)
    expect_identical(r, by_polint(x, y, x0, order = ord), info = info)
}

## NA points, and points outside given NA, leave the others as they were.
x0 <- c(inside[1:300], NA, max(xt) + 1, inside[301:700], min(xt) - 1)
r <- nevtab(xt, yt[, 1], x0, order = 4, outside = "NA", error = TRUE)
keep <- c(1:300, 303:702)
expect_identical(lapply(r, `[`, keep), nevtab(xt, yt[, 1], inside, order = 4, error = TRUE))
expect_identical(lapply(r, `[`, -keep), list(y = rep(NA_real_, 3), dy = rep(NA_real_, 3)))

## A matrix y: each column is nevtab() on that column, names kept; with the
## estimates, each column is polint()'s.
for (ord in c(0, 1, 3, 9)) {
    rm <- nevtab(xt, yt, x0, order = ord, outside = "extrapolate", error = TRUE)
    expect_identical(dim(rm$y), c(length(x0), 3L))
    expect_identical(colnames(rm$dy), colnames(yt))
    for (j in 1:3) {
        one <- nevtab(xt, yt[, j], x0, order = ord, outside = "extrapolate", error = TRUE)
        expect_identical(rm$y[, j], one$y, info = paste("order", ord, "column", j))
        expect_identical(rm$dy[, j], one$dy, info = paste("order", ord, "column", j))
    }
    expect_identical(nevtab(xt, yt, x0, order = ord, outside = "extrapolate"), rm$y)
}
expect_identical(nevtab(1:4, matrix(1:8, 4), c(1.5, 3.5), order = 1),
                 matrix(c(1.5, 3.5, 5.5, 7.5), 2))
expect_identical(nevtab(1:4, matrix(0, 4, 0), c(1.5, 3.5)), matrix(0, 2, 0))

## Beyond the table: each rule at each end, ascending and descending.
sq_x <- c(1, 2, 3, 4, 5)
sq_y <- c(1, 4, 9, 16, 25)
x0 <- c(0, 2.5, 7)
ends <- list(
    list("NA", c(NA, 6.25, NA)),
    list("nearest", c(1, 6.25, 25)),
    list("extrapolate", c(0, 6.25, 49)),           # x^2 through 3 points is x^2
    list(c("nearest", "NA"), c(1, 6.25, NA)),
    list(c("NA", "extrapolate"), c(NA, 6.25, 49)),
    list(c("extrapolate", "nearest"), c(0, 6.25, 25)),
    list(c("n", "ex"), c(1, 6.25, 49))              # abbreviated, as match.arg takes
)
for (e in ends) {
    info <- paste(e[[1]], collapse = " ")
    expect_identical(nevtab(sq_x, sq_y, x0, order = 2, outside = e[[1]]), e[[2]], info = info)
    ## The low end is min(x) whichever way the table runs.
    expect_identical(nevtab(rev(sq_x), rev(sq_y), x0, order = 2, outside = e[[1]]), e[[2]],
                     info = paste(info, "descending"))
}
## Extrapolation is the end window's polynomial, bit for bit polint()'s.
far <- c(-3.7, 0.2, 5.9, 12.25)
for (ord in 0:4) {
    lo <- 1:(ord + 1)
    hi <- (5 - ord):5
    p <- lapply(far, function(t) polint(if (t < 1) sq_x[lo] else sq_x[hi],
                                        if (t < 1) sqrt(sq_y[lo]) else sqrt(sq_y[hi]), t))
    expect_identical(nevtab(sq_x, sqrt(sq_y), far, order = ord, outside = "extrapolate",
                            error = TRUE),
                     list(y = vapply(p, `[[`, 0, "y"), dy = vapply(p, `[[`, 0, "dy")),
                     info = paste("order", ord))
}
## "nearest" has no tableau: no estimate. Order 0 has none anywhere.
expect_identical(nevtab(sq_x, sq_y, c(0, 9), order = 3, outside = "nearest", error = TRUE),
                 list(y = c(1, 25), dy = c(NA_real_, NA_real_)))
expect_identical(nevtab(sq_x, sq_y, c(-Inf, Inf), order = 2, outside = "nearest"), c(1, 25))
## Only the side whose rule is "error" refuses.
expect_identical(nevtab(sq_x, sq_y, 0, outside = c("NA", "error")), NA_real_)
expect_error(nevtab(sq_x, sq_y, c(0, 6), outside = c("NA", "error")), "x0\\[2\\] = 6 lies outside")
expect_error(nevtab(sq_x, sq_y, c(6, 0), outside = c("error", "NA")), "x0\\[2\\] = 0 lies outside")

## nevtabfun: the same results as nevtab(), bit for bit, from a function that
## keeps its own table.
xs <- xt
ys <- yt
f <- nevtabfun(xs, ys, order = 5, outside = c("nearest", "extrapolate"))
xs[] <- 0
ys[] <- 0                            # the caller's copies change, the table does not
x0 <- c(min(xt) - 2, inside, NA, max(xt) + 0.5)
expect_identical(f(x0), nevtab(xt, yt, x0, order = 5, outside = c("nearest", "extrapolate")))
expect_identical(f(x0, error = TRUE),
                 nevtab(xt, yt, x0, order = 5, outside = c("nearest", "extrapolate"),
                        error = TRUE))
expect_identical(f(sort(x0)), nevtab(xt, yt, sort(x0), order = 5,
                                     outside = c("nearest", "extrapolate")))
expect_identical(environment(f)$x, xt)
expect_identical(environment(f)$y, yt)
expect_identical(environment(f)$order, 5L)
expect_true(is.function(f))
expect_identical(f(numeric(0)), matrix(0, 0, 3, dimnames = list(NULL, colnames(yt))))
## A long table's function keeps an index of its knots for scattered points:
## the same bits as nevtab(), which keeps none, at knots and between them,
## in short calls and long ones, on one thread or two; an index edited in
## the function's environment changes nothing but the speed.
set.seed(11)
xl <- cumsum(runif(20000, 0.01, 1))^3
yl <- cos(xl)
xl0 <- sample(c(xl[sample.int(20000, 3000)], runif(40000, min(xl), max(xl)), NaN))
fl <- nevtabfun(xl, yl, order = 2)
expect_true(is.integer(environment(fl)$tab$index))
for (part in list(xl0[1:300], xl0))
    expect_identical(fl(part), nevtab(xl, yl, part, order = 2))
expect_identical(fl(xl0, threads = 2L), fl(xl0))
e <- environment(fl)
e$tab$index <- rev(e$tab$index)
expect_identical(fl(xl0), nevtab(xl, yl, xl0, order = 2))

g <- nevtabfun(sq_x, sq_y, order = 2)
expect_identical(g(c(2.5, 4.5)), c(6.25, 20.25))
shown <- capture.output(print(g))
expect_true(any(grepl("order 2 in a table of 5 points, x from 1 to 5", shown)))
expect_true(any(grepl("1 function; outside the table: \"error\"", shown)))
expect_true(any(grepl("\"nearest\" below, \"extrapolate\" above", capture.output(print(f)))))
expect_true(any(grepl("3 functions", capture.output(print(f)))))
## Its refusals name the made function's call and argument.
expect_error(g(7), "x0\\[1\\] = 7 lies outside the table \\[1, 5\\]")
expect_error(g("a"), "x0 must be numeric, or dates or times .*, not character")
expect_error(g(2, error = NA), "error must be TRUE or FALSE")
expect_identical(conditionCall(tryCatch(g(7), error = identity)), quote(g(7)))

## Refusals of the new arguments, each naming the argument.
refused <- list(
    list(quote(nevtab(sq_x, sq_y, 2, outside = "zero")), "outside must be one value, or two"),
    list(quote(nevtab(sq_x, sq_y, 2, outside = "e")), "\"e\" is ambiguous: it begins \"error\" and \"extrapolate\""),
    list(quote(nevtab(sq_x, sq_y, 2, outside = c("NA", "NA", "NA"))), "outside must be"),
    list(quote(nevtab(sq_x, sq_y, 2, outside = NA)), "outside must be"),
    list(quote(nevtab(sq_x, sq_y, 2, outside = NA_character_)), "not NA_character_"),
    list(quote(nevtab(sq_x, sq_y, 2, outside = c(0, NA))), "outside must be"),
    list(quote(nevtab(sq_x, sq_y, 2, outside = c("nearest", "0"))), "list\\(\"nearest\", 0\\)"),
    list(quote(nevtab(sq_x, sq_y, 2, outside = list("NA", 1:2))), "outside must be"),
    list(quote(nevtab(sq_x, sq_y, 2, outside = TRUE)), "outside must be"),
    list(quote(nevtab(sq_x, sq_y, 2, outside = character(0))), "outside must be"),
    list(quote(nevtabfun(sq_x, sq_y, outside = "up")), "outside must be"),
    list(quote(nevtab(sq_x, sq_y, 2, error = "yes")), "error must be TRUE or FALSE"),
    list(quote(nevtab(sq_x, sq_y, 2, error = c(TRUE, FALSE))), "error must be TRUE or FALSE"),
    list(quote(nevtab(sq_x, matrix(1, 4, 2), 2)), "y must have a row for each of x: nrow\\(y\\) is 4"),
    list(quote(nevtab(sq_x, cbind(sq_y, c(1, NA, 3, 4, 5)), 2)), "y\\[2, 2\\] is NA"),
    list(quote(polint(1:3, matrix(1:6, 3), 2)), "xa and ya must have the same length, not 3 and 6"),
    list(quote(nevtabfun(sq_x, sq_y, order = 7)), "order 7 needs 8 table points"),
    list(quote(nevtabfun(c(1, 3, 2), 1:3)), "strictly increasing or decreasing"),
    ## The end window's tableau collapses far away: the point is to blame.
    list(quote(nevtab(1:3, 1:3, 1e300, order = 1, outside = "extrapolate")),
         paste("x0\\[1\\] = 1e\\+300 is too far from the table \\[1, 3\\] to extrapolate:",
               "its differences from x\\[2\\] = 2 and x\\[3\\] = 3 round to the same value")),
    list(quote(nevtabfun(1:3, 1:3, order = 2, outside = "extrapolate")(c(2, -1e300))),
         "x0\\[2\\] = -1e\\+300 is too far from the table .* from x\\[1\\] = 1 and x\\[2\\] = 2")
)
for (r in refused) expect_error(eval(r[[1]]), pattern = r[[2]], info = deparse(r[[1]]))

## What approx() users reach for: n points over the table with no x0, a
## table as xy.coords() takes it, NA as an end's value, x0's names kept.
sx <- c(1, 2, 4, 7)
sy <- sx^2
r <- nevtab(sx, sy, n = 7, order = 1)
expect_identical(r, list(x = seq(1, 7, length.out = 7), y = approx(sx, sy, n = 7)$y))
expect_identical(names(nevtab(sx, sy, n = 3, order = 2, error = TRUE)), c("x", "y", "dy"))
expect_identical(nevtab(rev(sx), rev(sy), n = 4, order = 1)$x, seq(1, 7, length.out = 4))
day <- as.Date("2024-01-01") + c(0, 10, 20)
expect_identical(nevtab(day, 1:3, n = 3, order = 1)$x, day)
expect_error(nevtab(sx, sy, n = 0), "n must be a single whole number of points, 1 or more, not 0")
expect_identical(nevtab(pressure, x0 = 150), nevtab(pressure$temperature, pressure$pressure, 150))
expect_identical(nevtabfun(pressure, order = 1)(c(150, 250)),
                 approx(pressure, xout = c(150, 250))$y)
expect_identical(nevtab(cbind(sx, sy), x0 = 3, order = 1), 10)
expect_identical(nevtab(sx, sy, c(0, 3, 9), order = 1, outside = list("nearest", NA)),
                 c(1, 10, NA))
expect_identical(nevtab(sx, sy, c(a = 3, b = 5), order = 1), c(a = 10, b = 27))
expect_identical(rownames(nevtab(sx, cbind(p = sy, q = sx), c(a = 3, b = 5), order = 1)),
                 c("a", "b"))
expect_error(nevtab(sx, sy, 3, order = 12), "from 0 to 9, not 12")
expect_error(nevtab(sx, sy, 3, deriv = 1 + 1e-15), "not 1.0000000000000011")
