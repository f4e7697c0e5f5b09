library(nevtabd)

## Classed numbers are read as the numbers their class says they are,
## through as.double(), never as their raw bits. bit64 is only suggested:
## the repository's suite requires it (NEVTABD_REQUIRE_SUGGESTS), elsewhere
## these tests need it installed.
need <- function(pkg) {
    ok <- requireNamespace(pkg, quietly = TRUE)
    if (!ok && nzchar(Sys.getenv("NEVTABD_REQUIRE_SUGGESTS")))
        stop(pkg, " is not installed, and the suite requires it")
    ok
}
if (need("bit64")) {
    i64 <- bit64::as.integer64
    sq <- c(1, 4, 9, 16, 25)
    expect_identical(nevtab(1:5, i64(sq), 2.5, order = 1), 6.5)
    expect_identical(nevtab(i64(1:5), sq, c(2.5, 4), order = 1), c(6.5, 16))
    expect_identical(nevtab(1:5, sq, i64(3), order = 1), 9)
    expect_identical(nevtab(c(1, 2, 2, 3), i64(c(10, 20, 30, 40)), 2.5, order = 1, ties = mean),
                     32.5)
    expect_identical(nevtab(c(1, NA, 3), i64(c(10, 20, 30)), 2, order = 1, na.rm = TRUE), 20)
    m <- i64(c(sq, 2 * sq))
    dim(m) <- c(5L, 2L)
    expect_identical(nevtab(1:5, m, 2.5, order = 1), matrix(c(6.5, 13), 1))
    expect_identical(nevtabfun(i64(1:5), i64(sq), order = 2)(i64(3)), 9)
    expect_identical(polint(i64(c(0, 1)), i64(c(0, 2)), 0.25)$y, 0.5)
    expect_identical(huntf(i64(c(1, 2, 3)), 2.5), 2L)
}

## Any class with its own as.double method.
as.double.tenths <- function(x, ...) unclass(x) / 10
registerS3method("as.double", "tenths", as.double.tenths)
tenths <- function(v) structure(v, class = "tenths")
expect_identical(nevtab(tenths(c(10, 20, 30)), c(1, 2, 3), 1.5, order = 1), 1.5)
expect_identical(nevtab(1:3, tenths(c(10, 20, 30)), 2.5, order = 1), 2.5)

## integer64 without its method (bit64 never loaded): refused, named.
script <- tempfile(fileext = ".R")
writeLines(c(sprintf(".libPaths(c('%s', .libPaths()))", dirname(system.file(package = "nevtabd"))),
             "library(nevtabd)",
             "v <- structure(c(1, 2, 3), class = 'integer64')",
             "cat(tryCatch(nevtab(1:3, v, 2, order = 1), error = conditionMessage))"), script)
said <- system2(file.path(R.home("bin"), "Rscript"), c("--vanilla", script), stdout = TRUE,
                stderr = TRUE)
expect_true(any(grepl("y is of class integer64, and its as.double\\(\\) method is not loaded",
                      said)), info = paste(said, collapse = "\n"))
