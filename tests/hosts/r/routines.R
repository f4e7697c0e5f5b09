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

# The worked cases, from tests/data/golden.tsv, bit for bit.
golden <- read.delim(Sys.getenv("NEVTABD_GOLDEN"), comment.char = "#", quote = "",
                     colClasses = "character")
numbers <- function(s) as.numeric(strsplit(s, " ", fixed = TRUE)[[1]])
nev <- golden[golden$routine == "nevtab", ]
expect_true(nrow(nev) > 0)
for (entry in c("nevtabd_", "nevtab_")) {
    for (k in seq_len(nrow(nev))) {
        cs <- nev[k, ]
        expect_identical(nevtab_call(entry, numbers(cs$x), numbers(cs$y), numbers(cs$at),
                                     as.integer(cs$arg)),
                         numbers(cs$value), info = paste(entry, "x0", cs$at, "order", cs$arg))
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

# polint_: its value is the function result, which .C discards; dy comes back,
# or stays as it was ("kept": one point makes no correction).
polint_call <- function(xa, ya, n, x, dy) {
    args <- list(as.double(xa), as.double(ya), as.integer(n), as.double(x), as.double(dy))
    out <- do.call(.C, c(list("polint_"), args, list(PACKAGE = pkg)))
    expect_identical(out[-5], args[-5], info = "polint_ inputs unchanged")
    out[[5]]
}
pol <- golden[golden$routine == "polint", ]
expect_true(nrow(pol) > 0)
for (k in seq_len(nrow(pol))) {
    cs <- pol[k, ]
    expect_identical(polint_call(numbers(cs$x), numbers(cs$y), cs$arg, numbers(cs$at), -999),
                     if (cs$dy == "kept") -999 else numbers(cs$dy),
                     info = paste("polint_ xa", cs$x, "x", cs$at))
}

# huntf_: the bracket is the function result, lost through .C; the call
# must return and leave every argument, the guess included, as it was.
for (guess in c(-1L, 0L, 1L, 4L, 8L, 9L)) {
    args <- list(as.double(1:8), 8L, 4, guess)
    out <- do.call(.C, c(list("huntf_"), args, list(PACKAGE = pkg)))
    expect_identical(out, args, info = paste("huntf_ guess", guess))
}

dyn.unload(lib)
