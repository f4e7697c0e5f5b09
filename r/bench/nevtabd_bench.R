## The package's costs that the tests do not measure: the error estimates
## and the first derivatives beside the values alone, and a matrix of
## columns beside one call per column. Not run by the tests; run it on a quiet machine:
##
##   Rscript r/bench/nevtabd_bench.R [library folder] [repetitions]
##
## Each figure is the median of the repetitions' elapsed times; the ratios
## are of medians taken in the same run, the cases interleaved, so that a
## machine's slow phase hits both sides.
args <- commandArgs(trailingOnly = TRUE)
if (length(args) >= 1L && nzchar(args[1L])) .libPaths(c(args[1L], .libPaths()))
reps <- if (length(args) >= 2L) as.integer(args[2L]) else 15L
suppressPackageStartupMessages(library(nevtabd))

set.seed(2026)
nxy <- 10000L
x <- cumsum(runif(nxy, 0.5, 1.5))
y <- sin(x / 50)
x0 <- sort(runif(750000L, x[1L], x[nxy]))      # sorted batch of 750000 points
Y <- sapply(1:10, function(j) sin(x / (20 + 5 * j)))

## Seconds for one call of f, finer than system.time()'s milliseconds.
elapsed <- function(f) {
    invisible(gc(FALSE))
    t0 <- Sys.time()
    f()
    as.numeric(Sys.time() - t0, units = "secs")
}
## Repetitions of every case in turn, in a new order each time (the first
## call after a pause pays more for its memory); the medians.
measure <- function(cases) {
    t <- matrix(NA_real_, reps, length(cases), dimnames = list(NULL, names(cases)))
    for (r in seq_len(reps))
        for (k in sample(seq_along(cases))) t[r, k] <- elapsed(cases[[k]])
    apply(t, 2L, median)
}

cat(sprintf("R %s, %d repetitions, table of %d points, %d sorted points\n\n",
            getRversion(), reps, nxy, length(x0)))

for (order in c(1L, 3L, 5L, 9L)) {
    m <- measure(list(
        values = function() nevtab(x, y, x0, order = order),
        with_error = function() nevtab(x, y, x0, order = order, error = TRUE)))
    cat(sprintf("order %d: values %6.1f ms, values and estimates %6.1f ms, ratio %.2f\n",
                order, 1e3 * m[["values"]], 1e3 * m[["with_error"]],
                m[["with_error"]] / m[["values"]]))
}
cat("\n")
for (order in c(1L, 3L, 9L)) {
    m <- measure(list(
        values = function() nevtab(x, y, x0, order = order),
        slopes = function() nevtab(x, y, x0, order = order, deriv = 1)))
    cat(sprintf("order %d: values %6.1f ms, first derivatives %6.1f ms, ratio %.2f\n",
                order, 1e3 * m[["values"]], 1e3 * m[["slopes"]],
                m[["slopes"]] / m[["values"]]))
}
cat("\n")
for (order in c(1L, 3L, 9L)) {
    m <- measure(list(
        matrix = function() nevtab(x, Y, x0, order = order),
        calls = function() for (j in 1:10) nevtab(x, Y[, j], x0, order = order)))
    cat(sprintf("order %d: 10 columns %6.1f ms, 10 calls %6.1f ms, ratio %.2f\n",
                order, 1e3 * m[["matrix"]], 1e3 * m[["calls"]], m[["matrix"]] / m[["calls"]]))
}
cat("\n")
## nevtab() beside R's own, in one block so that they compare: the
## vignette shows these.
f <- nevtabfun(x, y, order = 3)
m <- measure(list(
    approx = function() approx(x, y, x0),
    spline = function() spline(x, y, xout = x0),
    order1 = function() nevtab(x, y, x0, order = 1),
    order3 = function() nevtab(x, y, x0, order = 3),
    order3_dy = function() nevtab(x, y, x0, order = 3, error = TRUE),
    made = function() f(x0),
    order9 = function() nevtab(x, y, x0, order = 9)))
cat(sprintf("approx() %.1f ms, spline() %.1f ms\n", 1e3 * m[["approx"]], 1e3 * m[["spline"]]))
cat(sprintf("nevtab(): order 1 %.1f ms, order 3 %.1f ms, with estimates %.1f ms, order 9 %.1f ms\n",
            1e3 * m[["order1"]], 1e3 * m[["order3"]], 1e3 * m[["order3_dy"]], 1e3 * m[["order9"]]))
cat(sprintf("nevtabfun()'s function, order 3: %.1f ms\n", 1e3 * m[["made"]]))
cat("\n")
## threads =: 10^7 drawn points, the cases interleaved. The thread counts
## beyond the machine's cores are left out.
big <- runif(1e7, x[1L], x[nxy])
counts <- c(1L, 2L, 4L, 8L)
counts <- counts[counts <= max(1L, parallel::detectCores())]
for (order in c(1L, 9L)) {
    cases <- lapply(counts, function(th) function() nevtab(x, y, big, order = order, threads = th))
    names(cases) <- paste0("t", counts)
    m <- measure(cases)
    cat(sprintf("order %d, 10^7 drawn points: %s\n", order,
                paste(sprintf("%d threads %.0f ms (%.2fx)", counts, 1e3 * m,
                              m[[1L]] / m), collapse = ", ")))
}
