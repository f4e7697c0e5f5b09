library(nevtabd)

## Tables as R users have them: dates and times, ties, NA pairs, and
## numbers beyond the ends, each against the plain table it stands for.

## Dates and times are compared as their numbers, bit for bit; a difftime
## in the table's own units.
day <- as.Date("2020-01-01") + c(0, 1, 3, 4, 7, 9)
secs <- as.POSIXct("2020-03-29 00:30", tz = "Europe/Berlin") + 3600 * c(0, 1, 2, 4, 5, 8)
gaps <- as.difftime(c(0, 1.5, 2, 4, 4.5, 6), units = "days")
vals <- c(3, 1, 4, 1, 5, 9)
timed <- list(
    list(day, day[1] + c(2.5, 0, 9, NA), as.double(day[1] + c(2.5, 0, 9, NA))),
    list(secs, secs[1] + c(90, 7200, 25000), as.double(secs[1] + c(90, 7200, 25000))),
    list(as.POSIXlt(secs), as.POSIXlt(secs[1] + 90), as.double(secs[1] + 90)),
    list(gaps, as.difftime(c(30, 100), units = "hours"),
         as.double(as.difftime(c(30, 100), units = "hours"), units = "days")),
    list(day, c(18262.5, 18265), c(18262.5, 18265))   # numbers beside dates, as approx()
)
for (k in seq_along(timed)) {
    t <- timed[[k]]
    plain <- as.double(if (inherits(t[[1]], "POSIXlt")) as.POSIXct(t[[1]]) else t[[1]])
    for (ord in c(0, 2, 3)) {
        expect_identical(nevtab(t[[1]], vals, t[[2]], order = ord, error = TRUE),
                         nevtab(plain, vals, t[[3]], order = ord, error = TRUE),
                         info = paste("case", k, "order", ord))
        expect_identical(nevtabfun(t[[1]], vals, order = ord)(t[[2]]),
                         nevtab(plain, vals, t[[3]], order = ord), info = paste("case", k))
    }
}
expect_equal(nevtab(day, vals, day[1] + 0:9, order = 1), approx(day, vals, day[1] + 0:9)$y)
## Two kinds of time cannot be compared; the message names both.
mixed <- list(
    list(quote(nevtab(day, vals, secs[2])), "x is Date and x0 is POSIXct"),
    list(quote(nevtab(secs, vals, day[2])), "x is POSIXct and x0 is Date"),
    list(quote(nevtabfun(gaps, vals)(day[2])), "x is difftime and x0 is Date"),
    list(quote(nevtab(factor(1:6), vals, 2)), "x must be numeric, or dates or times"),
    list(quote(nevtab(day, vals, as.Date("2020-01-11"))),
         "x0\\[1\\] = 2020-01-11 lies outside the table \\[2020-01-01, 2020-01-10\\]"),
    list(quote(nevtab(as.POSIXct("2020-03-29", tz = "UTC") + 0:3, 1:4,
                      as.POSIXct("2020-03-28 23:59:59.5", tz = "UTC"))),
         paste("x0\\[1\\] = 2020-03-28 23:59:59.500000 UTC lies outside the table",
               "\\[2020-03-29 00:00:00 UTC, 2020-03-29 00:00:03 UTC\\]")),
    list(quote(nevtab(gaps, vals, as.difftime(c(1, -1e300), units = "days"), order = 1,
                      outside = "extrapolate")),
         paste("x0\\[2\\] = -1e\\+300 days is too far from the table \\[0 days, 6 days\\]",
               "to extrapolate: its differences from x\\[1\\] = 0 days and x\\[2\\] = 1.5 days"))
)
for (r in mixed) expect_error(eval(r[[1]]), pattern = r[[2]], info = deparse(r[[1]]))
f <- nevtabfun(day, vals, order = 1)
expect_identical(environment(f)$x, day)
expect_true(any(grepl("x from 2020-01-01 to 2020-01-10", capture.output(print(f)))))

## ties: the table sorted and each run of equal x merged, as approx(ties =)
## does; bit for bit the merged table given by hand, per column.
set.seed(5)
tx <- sample(c(1:12, 3, 3, 7, 12, 12, 12))
ty <- cbind(a = sin(tx) + seq_along(tx) / 10, b = tx^2 - seq_along(tx))
ux <- sort(unique(tx))
by_hand <- function(f) sapply(c("a", "b"), function(j) tapply(ty[, j], tx, f)[as.character(ux)])
tx0 <- c(runif(50, 1, 12), ux)
for (f in list(mean, median, "max", function(v) v[length(v)])) {
    h <- by_hand(f)
    dimnames(h) <- list(NULL, c("a", "b"))
    expect_identical(nevtab(tx, ty, tx0, order = 2, ties = f),
                     nevtab(ux, h, tx0, order = 2), info = deparse(f)[1])
    expect_identical(nevtab(tx, ty[, "b"], tx0, order = 3, ties = f, error = TRUE),
                     nevtab(ux, h[, "b"], tx0, order = 3, error = TRUE), info = deparse(f)[1])
}
expect_equal(nevtab(tx, ty[, "a"], tx0, order = 1, ties = mean),
             approx(tx, ty[, "a"], tx0, ties = mean)$y)
## A table that needs no merging is used as it is, its direction kept: at
## an even order the reversed table gives other values (see ?nevtab).
dx <- rev(cumsum(runif(20)))
dy <- exp(dx)
d0 <- runif(200, min(dx), max(dx))
expect_identical(nevtab(dx, dy, d0, order = 2, ties = mean), nevtab(dx, dy, d0, order = 2))
## Runs in a falling table are merged where they are, the fall kept.
wx <- c(9, 8, 8, 6, 5, 5, 5, 2)
wy <- c(1, 2, 4, 3, 1, 2, 6, 0)
expect_identical(nevtab(wx, wy, c(8.5, 5.5, 2.5), order = 2, ties = mean),
                 nevtab(c(9, 8, 6, 5, 2), c(1, 3, 3, 3, 0), c(8.5, 5.5, 2.5), order = 2))
expect_identical(nevtabfun(wx, wy, order = 1, ties = min)(7), nevtab(c(9, 8, 6, 5, 2), c(1, 2, 3, 1, 0), 7, order = 1))
ties_refused <- list(
    list(quote(nevtab(wx, wy, 3, ties = "no_such_function")), "ties must be \"error\", \"ordered\", a function"),
    list(quote(nevtab(wx, wy, 3, ties = 2)), "ties must be"),
    list(quote(nevtab(wx, wy, 3, ties = range)), "ties must give one number for each group of equal x, not c\\(1, 1\\) \\(at x = 9\\)"),
    list(quote(nevtab(wx, wy, 3, ties = function(v) NA)), "ties must give one number"),
    list(quote(nevtab(c(1, 1, 1, 2), 1:4, 1.5, order = 2, ties = mean)), "order 2 needs 3 table points, the table has 2"),
    list(quote(nevtab(c(1, NA, 1, 2), 1:4, 1.5, ties = mean)), "x\\[2\\] is NA")
)
for (r in ties_refused) expect_error(eval(r[[1]]), pattern = r[[2]], info = deparse(r[[1]]))

## na.rm = TRUE drops the pairs with NA in x or in y (a row of a matrix y
## with NA in any column), then the table is as if given without them.
nx <- c(1, 2, NA, 4, 5, 6, 7)
ny <- cbind(c(1, 4, 9, NaN, 25, 36, 49), c(1, 2, 3, 4, 5, NA, 7))
keep <- c(1, 2, 5, 7)
expect_identical(nevtab(nx, ny, c(1.5, 6.5), order = 2, na.rm = TRUE),
                 nevtab(nx[keep], ny[keep, ], c(1.5, 6.5), order = 2))
expect_identical(nevtab(nx, ny[, 1], 3.5, order = 1, na.rm = TRUE),
                 nevtab(nx[-c(3, 4)], ny[-c(3, 4), 1], 3.5, order = 1))
expect_equal(nevtab(c(3, NA, 1, 3, 2), c(1, 2, NA, 5, 4), c(2.5, 3), order = 1,
                    ties = mean, na.rm = TRUE),
             approx(c(3, NA, 1, 3, 2), c(1, 2, NA, 5, 4), c(2.5, 3), ties = mean, na.rm = TRUE)$y)
expect_error(nevtab(nx, ny, 1.5, na.rm = NA), "na.rm must be TRUE or FALSE")
expect_error(nevtab(c(1, NA, 3), c(1, 2, NA), 1.5, order = 0, na.rm = TRUE), "at least 2 points, not 1")

## A number beyond an end is the value there, as approx()'s yleft and
## yright; its estimate is NA, in every column. The low end is min(x)
## whichever way the table runs.
cx <- c(1, 2, 3, 4, 5)
cy <- cx^2
c0 <- c(-Inf, 0, 2.5, NA, 7)
ends <- list(
    list(0, c(0, 0, 6.25, NA, 0)),
    list(c(-1, 1), c(-1, -1, 6.25, NA, 1)),
    list(list("nearest", 7), c(1, 1, 6.25, NA, 7)),
    list(list(5, "extrapolate"), c(5, 5, 6.25, NA, 49)),
    list(list(-2L, "NA"), c(-2, -2, 6.25, NA, NA))
)
for (e in ends) for (flip in c(FALSE, TRUE)) {
    info <- paste(deparse(e[[1]]), if (flip) "falling" else "rising")
    x <- if (flip) rev(cx) else cx
    y <- if (flip) rev(cy) else cy
    r <- nevtab(x, cbind(y, y, deparse.level = 0), c0, order = 2, outside = e[[1]], error = TRUE)
    expect_identical(r$y, cbind(e[[2]], e[[2]]), info = info)
    number <- vapply(rep_len(as.list(e[[1]]), 2L), is.numeric, NA)
    at_number <- c(number[1], number[1], FALSE, FALSE, number[2])
    expect_true(all(is.na(r$dy[at_number, ])), info = info)
    expect_identical(r$dy[3, ], c(0.75, 0.75), info = info)
    expect_identical(nevtabfun(x, y, order = 2, outside = e[[1]])(c0), e[[2]], info = info)
}
expect_equal(nevtab(cx, sqrt(cx), c(0, 1.5, 9), order = 1, outside = c(-3, 8)),
             approx(cx, sqrt(cx), c(0, 1.5, 9), yleft = -3, yright = 8)$y)
g <- nevtabfun(cx, cy, outside = list("nearest", 0))
expect_identical(environment(g)$outside, list("nearest", 0))
expect_true(any(grepl("outside the table: \"nearest\" below, 0 above", capture.output(print(g)))))
expect_true(any(grepl("outside the table: 0$", capture.output(print(nevtabfun(cx, cy, outside = 0))))))

## approx()'s ties: f on every group, single ones included; "ordered"
## takes the table as it is; list("ordered", f) merges without sorting.
tx4 <- c(1, 2, 2, 3)
ty4 <- c(10, 20, 30, 40)
at4 <- c(1, 1.5, 2.5)
twice <- function(v) 2 * mean(v)
expect_identical(nevtab(tx4, ty4, at4, order = 1, ties = twice),
                 approx(tx4, ty4, at4, ties = twice)$y)
expect_identical(nevtab(tx4, ty4, at4, order = 1, ties = list("ordered", twice)),
                 approx(tx4, ty4, at4, ties = list("ordered", twice))$y)
expect_identical(nevtab(1:3, c(1, 4, 9), 2.5, order = 1, ties = "ordered"), 6.5)
expect_error(nevtab(tx4, ty4, 2.5, order = 1, ties = "ordered"), "x\\[3\\] repeats x\\[2\\]")
expect_error(nevtab(c(3, 2, 2, 5), ty4, 2.5, order = 1, ties = list("ordered", mean)),
             "strictly increasing or decreasing")
