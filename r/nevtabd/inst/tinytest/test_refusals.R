library(nevtabd)

## Every input the library would refuse by ending the process is an R error
## here; reaching the next line proves the session went on.
sq_x <- c(1, 2, 3, 4, 5)
sq_y <- sq_x^2
refused <- list(
    list(quote(nevtab(sq_x, sq_y[-1], 2)), "same length, not 5 and 4"),
    list(quote(nevtab(1, 1, 1, order = 0)), "at least 2 points, not 1"),
    list(quote(nevtab(numeric(0), numeric(0), 1, order = 0)), "at least 2 points, not 0"),
    list(quote(nevtab(sq_x, sq_y, 2.5, order = 5)), "order 5 needs 6 table points, the table has 5"),
    list(quote(nevtab(1:20, 1:20, 2.5, order = 10)), "order must be a single whole number from 0 to 9"),
    list(quote(nevtab(sq_x, sq_y, 2.5, order = -1)), "order must be"),
    list(quote(nevtab(sq_x, sq_y, 2.5, order = 1.5)), "order must be"),
    list(quote(nevtab(sq_x, sq_y, 2.5, order = NA)), "order must be"),
    list(quote(nevtab(sq_x, sq_y, 2.5, order = 1:2)), "order must be"),
    list(quote(nevtab(sq_x, sq_y, c(2.5, 6))), "x0\\[2\\] = 6 lies outside the table \\[1, 5\\]"),
    list(quote(nevtab(sq_x, sq_y, 0.5)), "x0\\[1\\] = 0.5 lies outside"),
    list(quote(nevtab(sq_x, sq_y, 5.000000000000001)), "x0\\[1\\] = 5.0000000000000009 lies outside"),
    list(quote(nevtab(sq_x, sq_y, -Inf)), "outside"),
    list(quote(nevtab(rev(sq_x), sq_y, 0x1.fffffffffffffp-1)), "outside the table"),
    list(quote(nevtab(sq_x, sq_y, "2.5")), "x0 must be numeric, or dates or times \\(Date, POSIXct, difftime\\), not character"),
    list(quote(nevtab(as.character(sq_x), sq_y, 2.5)), "x must be numeric"),
    list(quote(nevtab(sq_x, factor(sq_y), 2.5)), "y must be numeric, not factor"),
    list(quote(nevtab(sq_x, sq_y, NULL)), "x0 must be numeric, or dates or times .*, not NULL"),
    list(quote(nevtab(c(1, 2, NA, 4, 5), sq_y, 2.5)), "must not contain NA or NaN: x\\[3\\] is NA"),
    list(quote(nevtab(sq_x, c(1, 4, NaN, 16, 25), 2.5)), "y\\[3\\] is NaN"),
    list(quote(nevtab(c(1, 2, 3, 4, Inf), sq_y, 2.5)), "x must be finite: x\\[5\\] is Inf"),
    list(quote(nevtab(c(1, 2, 2, 4, 5), sq_y, 2.5)), "strictly monotonic: x\\[3\\] repeats x\\[2\\] = 2"),
    list(quote(nevtab(c(5, 4, 4, 2, 1), sq_y, 2.5)), "x\\[3\\] repeats x\\[2\\] = 4"),
    list(quote(nevtab(c(1, 3, 2, 4, 5), sq_y, 2.5)), "strictly increasing or decreasing"),
    list(quote(nevtab(c(1, 2, 3, 4, 1), sq_y, 1.5)), "strictly increasing or decreasing"),
    list(quote(nevtab(c(1, 1), c(1, 2), 1, order = 0)), "repeats"),
    ## The first step against the table's direction, and the ways out
    list(quote(nevtab(c(3, 1, 2, 5, 4), 1:5, 2)),
         paste("it rises from x\\[1\\] = 3 to x\\[5\\] = 4 but falls from x\\[1\\] = 3 to x\\[2\\] = 1;",
               "sort the table first .*or give ties = mean")),
    list(quote(nevtab(c(9, 8, 8.5, 7), 1:4, 8)),
         "it falls from x\\[1\\] = 9 to x\\[4\\] = 7 but rises from x\\[2\\] = 8 to x\\[3\\] = 8.5"),
    list(quote(nevtab(c(1, 2, 3, 4, 1), sq_y, 1.5)),
         "it rises from x\\[1\\] = 1 to x\\[2\\] = 2 but falls from x\\[4\\] = 4 to x\\[5\\] = 1"),
    list(quote(nevtab(c(1, 2, 2, 4, 5), sq_y, 2.5)), "repeats x\\[2\\] = 2; ties = mean merges"),
    list(quote(nevtab(c(1, 2, NA, 4, 5), sq_y, 2.5)), "x\\[3\\] is NA \\(na.rm = TRUE drops"),
    ## Distinct abscissas that the tableau's subtraction rounds together
    list(quote(nevtab(c(1e-20, 2e-20, 1), c(1, 2, 3), 1, order = 2)),
         "x\\[1\\] = 1e-20 and x\\[2\\] = 2e-20 are too close to be told apart at x0\\[1\\] = 1"),
    list(quote(nevtab(c(1e-20, 2e-20, 1), c(1, 2, 3), c(NA, 0.5, 1), order = 2)), "at x0\\[2\\] = 0.5"),
    list(quote(nevtab(sq_x, sq_y, 2.5, outside = "zero")), "outside must be one"),
    list(quote(polint(c(1, 2, 2), c(5, 6, 7), 1.5)), "xa\\[3\\] repeats an earlier abscissa, 2"),
    list(quote(polint(1:11, 1:11, 2.5)), "1 to 10 points, not 11"),
    list(quote(polint(numeric(0), numeric(0), 2.5)), "1 to 10 points, not 0"),
    list(quote(polint(c(1e-20, 2e-20, 1), c(1, 2, 3), c(0, 1))),
         "xa\\[1\\] = 1e-20 and xa\\[2\\] = 2e-20 are too close to be told apart at x\\[2\\] = 1"),
    list(quote(polint(1:3, 1:2, 1)), "same length"),
    list(quote(polint(c(1, NA), 1:2, 1)), "NA"),
    list(quote(polint(1:3, 1:3, "a")), "x must be numeric"),
    list(quote(huntf(1:8, "a")), "x must be numeric"),
    list(quote(huntf(c(1, NA, 3, 4), 2.5)), "xx must not contain NA or NaN: xx\\[2\\] is NA"),
    list(quote(huntf(c(1, 5, 1), 2)),
         "xx must rise or fall throughout: it rises from xx\\[1\\] = 1 to xx\\[2\\] = 5 but falls"),
    list(quote(huntf(c(4, 3, 3, 3.5), 2)), "it falls from xx\\[1\\] = 4 to xx\\[4\\] = 3.5 but rises"),
    list(quote(huntf(1:8, 4, guess = 1.5)), "guess must be a single whole number"),
    list(quote(huntf(1:8, 4, guess = NA)), "guess must be"),
    list(quote(huntf(1:8, 4, guess = 2^31)), "guess must be")
)
for (r in refused) {
    expect_error(eval(r[[1]]), pattern = r[[2]], info = deparse(r[[1]]))
}
## polint has neither na.rm nor ties to suggest.
expect_false(grepl("na.rm", tryCatch(polint(c(1, NA), 1:2, 1), error = conditionMessage)))

## The near-collapse table is served where its differences stay apart.
expect_identical(nevtab(c(1e-20, 2e-20, 1), c(1, 2, 3), 1e-20, order = 2), 1)
expect_identical(nevtab(c(1e-20, 2e-20, 1), c(1, 2, 3), 1, order = 1), 3)
## A log-spaced table over many decades, at every order.
lx <- 10^seq(-12, 0, by = 0.5)
for (ord in 0:9) expect_true(all(is.finite(nevtab(lx, log10(lx), c(1e-12, 3e-7, 0.5, 1), order = ord))))

## A function whose table was edited behind its back is refused by the
## compiled entry, never read beyond its vectors.
edits <- list(
    function(tab) { tab$x <- c(1, 2); tab },
    function(tab) { tab$y <- tab$y[1:3]; tab },
    function(tab) { tab$y <- as.character(tab$y); tab },
    function(tab) { tab$order <- 20L; tab },
    function(tab) { tab$rules <- c(0L, 7L); tab },
    function(tab) { tab$constants <- 0; tab },
    function(tab) { tab$x <- integer(0); tab }
)
for (k in seq_along(edits)) {
    f <- nevtabfun(1:6, (1:6)^2, order = 2)
    e <- environment(f)
    e$tab <- edits[[k]](e$tab)
    expect_error(f(2.5), pattern = "nevtabd:", info = paste("edit", k))
}
