library(nevtabd)

## No point's answer depends on the other points of the call. For random
## tables, orders, directions, rules beyond the ends and batches with knots
## among their points, each point's value and estimate, and a derivative of
## both, are bit for bit (the sign of a zero included) those of the point
## alone and those of any split of the batch.
same_bits <- function(a, b) identical(a, b, num.eq = FALSE)
## Results of several calls, one after the other, as one call's.
stacked <- function(parts) {
    join <- if (is.matrix(parts[[1]]$y)) function(k) do.call(rbind, lapply(parts, `[[`, k))
            else function(k) unlist(lapply(parts, `[[`, k), use.names = FALSE)
    list(y = join("y"), dy = join("dy"))
}

## A point equal to a knot x[j + 1] takes bracket j + 1 for its window, so
## that no result there (order 0's value, the sign of a zero) depends on the
## bracket the search reached it by.
set.seed(2027)
for (trial in 1:60) {
    n <- if (trial %% 10 == 0) sample(1000:3000, 1) else sample(10:80, 1)
    ord <- sample(0:9, 1)
    x <- cumsum(runif(n, 0.01, 1)^sample(1:3, 1))        # uneven spacing
    falling <- runif(1) < 0.5
    if (falling) x <- rev(x)
    y <- cbind(sin(x), x^2 / 50)
    if (runif(1) < 0.5) y <- y[, 1]
    outside <- sample(list("NA", "nearest", "extrapolate", -1), 1)[[1]]
    lo <- min(x)
    hi <- max(x)
    knots <- c(sample(x, 40, replace = TRUE), x[c(1, n, n)])
    x0 <- c(knots, runif(300 + n %/% 3, lo, hi), runif(10, lo - 3, hi + 3), NA)
    x0 <- if (runif(1) < 0.3) sort(x0, decreasing = runif(1) < 0.5) else sample(x0)
    ## Mostly a derivative within the order; at times one beyond it, all zeros.
    k <- if (trial %% 6 == 0) min(ord + 1, 9) else sample(seq_len(max(ord, 1)), 1)
    info <- sprintf("trial %d: %d knots%s, order %d, %d columns, outside %s", trial, n,
                    if (falling) " falling" else "", ord, NCOL(y), format(outside))
    agree <- function(a, b, what) expect_true(same_bits(a, b), info = paste(info, what))

    for (d in c(0, k)) {
        r <- nevtab(x, y, x0, order = ord, outside = outside, error = TRUE, deriv = d)
        agree(r, stacked(lapply(x0, function(p)
            nevtab(x, y, p, order = ord, outside = outside, error = TRUE, deriv = d))),
            paste("alone, deriv", d))
        cuts <- sort(sample(length(x0) - 1L, sample(1:4, 1)))
        pieces <- split(x0, findInterval(seq_along(x0), cuts + 1L))
        agree(r, stacked(lapply(pieces, function(p)
            nevtab(x, y, p, order = ord, outside = outside, error = TRUE, deriv = d))),
            paste("split, deriv", d))
    }

    ## At the knots, every order gives the knot's ordinate; the estimate is
    ## zero from order 1 on, and order 0 has none.
    at <- nevtab(x, y, knots, order = ord, error = TRUE)
    expect_true(same_bits(at$y, if (is.matrix(y)) y[match(knots, x), ] else y[match(knots, x)]),
                info = paste(info, "knots"))
    expect_true(all(if (ord == 0) is.na(at$dy) else at$dy == 0), info = paste(info, "knots' dy"))
}

## The calls that showed order 0 at a knot taking the previous knot's ordinate.
f0 <- nevtabfun(c(0.5, 1.7, 2.2, 3.9, 5.1, 6.4), c(10, 20, 30, 40, 50, 60), order = 0)
expect_identical(f0(2.2), 30)
expect_identical(f0(c(1.7, 2.2)), c(20, 30))
expect_identical(f0(c(6.4, 3.9, 6.4, 0.5)), c(60, 40, 60, 10))
expect_identical(nevtab(c(5, 4, 3, 2, 1), c(25, 16, 9, 4, 1), c(3, 3, 1, 5), order = 0),
                 c(9, 9, 1, 25))
expect_identical(f0(c(2, 6, 0.6)), c(20, 50, 10))

## The values too take the knot's window, at every order: where a knot's two
## windows tell apart (a zero's sign, an ordinate that is not finite in the
## one below), a point's value is the same in any batch, alone, and with or
## without error = TRUE. The long batch goes through the lanes, whose NaN
## may differ in sign from the plain loop's: a zero's sign is compared, a
## NaN's is not.
same_value <- function(a, b) identical(a, b) && identical(1 / a, 1 / b)
kx <- c(1, 2, 3, 4, 5)
tables <- list(zeros = rep(-0, 5), inf_first = c(Inf, 1, 2, 3, 4), inf_last = c(0, 1, 2, 3, Inf))
batches <- list(c(3, 3), c(2.5, 3), c(3.5, 3, 2), c(5, 4, 3, 2, 1), rep(c(2.5, 3, 3.5, 3, 2, 4), 6))
for (nm in names(tables)) for (ord in 1:4) for (b in batches) for (flip in c(FALSE, TRUE)) {
    x <- if (flip) rev(kx) else kx
    y <- if (flip) rev(tables[[nm]]) else tables[[nm]]
    info <- sprintf("%s order %d at %s%s", nm, ord, paste(b[1:min(6, length(b))], collapse = " "),
                    if (flip) " falling" else "")
    v <- nevtab(x, y, b, order = ord)
    expect_true(same_value(v, vapply(b, function(p) nevtab(x, y, p, order = ord), 0)),
                info = paste(info, "alone"))
    expect_true(same_value(v, nevtab(x, y, b, order = ord, error = TRUE)$y),
                info = paste(info, "error = TRUE"))
}
## The knot's ordinate, though the window below it holds an infinity.
expect_identical(nevtab(kx, tables$inf_first, c(2.5, 3), order = 2)[2], 2)

## Values at knots as they were found to depend on the batch or on error =:
## each gives its own window's answer, alone, in a batch and with estimates.
x <- 1:5
expect_identical(1 / nevtab(x, rep(-0, 5), c(3, 3), order = 2),
                 rep(1 / polint(2:4, rep(-0, 3), 3)$y, 2))
expect_identical(nevtab(x, c(Inf, 1, 2, 3, 4), 3, order = 2), 2)
expect_identical(nevtab(x, c(Inf, 1, 2, 3, 4), 3, order = 2, error = TRUE)$y, 2)
expect_identical(nevtab(5:1 + 0, c(1, Inf, 3, 4, 5), c(3.5, 3), order = 1), c(NaN, 3))

## Hostile ordinates (signed zeros, infinities) at knots and between them:
## a point's bits are the same in a batch, alone and with error = TRUE.
set.seed(1500)
for (round in 1:150) {
    n <- sample(3:12, 1)
    ord <- sample(0:min(9, n - 1), 1)
    x <- cumsum(runif(n, 0.1, 1))
    if (runif(1) < 0.5) x <- rev(x)
    y <- sample(c(0, -0, Inf, -Inf, 1, -2.5), n, replace = TRUE)
    x0 <- sample(c(sample(x, 8, replace = TRUE), runif(4, min(x), max(x))))
    d <- if (runif(1) < 0.3) sample(0:2, 1) else 0
    info <- sprintf("round %d: %d knots, order %d, deriv %d", round, n, ord, d)
    batch <- nevtab(x, y, x0, order = ord, deriv = d)
    alone <- vapply(x0, function(p) nevtab(x, y, p, order = ord, deriv = d), 0)
    with_dy <- nevtab(x, y, x0, order = ord, deriv = d, error = TRUE)$y
    expect_true(same_bits(batch, alone) && same_bits(batch, with_dy), info = info)
}
