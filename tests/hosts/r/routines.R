# The four routines through .C, as R calls them: the built library loaded
# with dyn.load, every argument a double or integer vector passed by
# address. .C hands back a copy of every argument after the call, so an
# input that comes back different was written by the routine.
lib <- Sys.getenv("NEVTABD_LIB")
dll <- dyn.load(lib)
pkg <- dll[["name"]]

nevtab_call <- function(entry, x, y, x0, order) {
    args <- list(as.double(x), as.double(y), as.double(x0), rep(-999, length(x0)),
                 length(x), length(x0), as.integer(order))
    out <- do.call(.C, c(list(entry), args, list(PACKAGE = pkg)))
    expect_identical(out[-4], args[-4], info = paste(entry, "inputs unchanged"))
    out[[4]]
}

sq_x <- c(1, 2, 3, 4, 5)
sq_y <- sq_x^2
# list(x, y, x0, order, y0), bit for bit.
cases <- list(
    list(sq_x, sq_y, c(2.5, 4.5, 1, 5), 2, c(6.25, 20.25, 1, 25)),
    list(sq_x, sq_y, 2.5, 1, 6.5),
    list(sq_x, sq_y, c(2.5, 1), 0, c(4, 1)),
    list(sq_x, sq_y, c(3, 3), 0, c(4, 9)),
    list(sq_x, sq_y, c(4.5, 5), 0, c(16, 25)),
    list(sq_x, sq_y, 5, 0, 16),
    list(sq_x, sq_y, c(2.5, 1), -3, c(4, 1)),
    list(sq_x, sq_y, c(1.5, 4.75), 4, c(2.25, 22.5625)),
    list(rev(sq_x), rev(sq_y), c(2.5, 4.5, 1, 5), 2, c(6.25, 20.25, 1, 25)),
    list(rev(sq_x), rev(sq_y), 2.5, 0, 9),
    list(c(0, 0.5, 1, 1.5), c(1, 1.25, 2, 3.25), 0.625, 3, 1.390625)
)
for (entry in c("nevtabd_", "nevtab_")) {
    for (k in seq_along(cases)) {
        cs <- cases[[k]]
        expect_identical(nevtab_call(entry, cs[[1]], cs[[2]], cs[[3]], cs[[4]]), cs[[5]],
                         info = paste(entry, "case", k))
    }
}

# At the checking entry's limits, and past them through nevtab_: y = 2x on
# whole numbers at multiples of 1/8 is exact.
at_limit <- nevtab_call("nevtabd_", as.double(0:99999), 2 * (0:99999),
                        0.125 * (0:749999), 1)
expect_identical(at_limit, 0.25 * (0:749999))
past_limit <- nevtab_call("nevtab_", as.double(0:100000), 2 * (0:100000),
                          0.125 * (0:750000), 3)
expect_identical(past_limit, 0.25 * (0:750000))

# polint_: its value is the function result, which .C discards; dy comes back.
polint_call <- function(xa, ya, x, dy = -999) {
    args <- list(as.double(xa), as.double(ya), length(xa), as.double(x), as.double(dy))
    out <- do.call(.C, c(list("polint_"), args, list(PACKAGE = pkg)))
    expect_identical(out[-5], args[-5], info = "polint_ inputs unchanged")
    out[[5]]
}
expect_identical(polint_call(c(0, 1), c(0, 2), 0.25), 0.5)
expect_identical(polint_call(c(1, 2, 3), c(1, 4, 9), 2.5), 0.75)
expect_identical(polint_call(3, 7, 100, dy = 123), 123)  # one point: dy untouched
expect_identical(polint_call(1:10, (1:10)^2, 2.5), 0)

# huntf_: the bracket is the function result, lost through .C; the call
# must return and leave every argument, the guess included, as it was.
for (guess in c(-1L, 0L, 1L, 4L, 8L, 9L)) {
    args <- list(as.double(1:8), 8L, 4, guess)
    out <- do.call(.C, c(list("huntf_"), args, list(PACKAGE = pkg)))
    expect_identical(out, args, info = paste("huntf_ guess", guess))
}

dyn.unload(lib)
