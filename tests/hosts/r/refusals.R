# A refused call inside R: an Rscript child loads the built library, makes
# one .C call that the library refuses, and the parent sees the library's
# contract unchanged: the records on standard output, the stop line on
# standard error, and the stop code as exit status (modulo 256).
lib <- Sys.getenv("NEVTABD_LIB")
rscript <- file.path(R.home("bin"), "Rscript")

refused <- function(call) {
    code <- sprintf("dyn.load('%s'); invisible(%s)", lib, call)
    out <- tempfile()
    err <- tempfile()
    on.exit(unlink(c(out, err)))
    status <- system2(rscript, c("--vanilla", "-e", shQuote(code)), stdout = out, stderr = err)
    bytes <- function(f) rawToChar(readBin(f, "raw", max(file.size(f), 1)))
    list(out = if (file.size(out) > 0) bytes(out) else "",
         err = if (file.size(err) > 0) bytes(err) else "", status = status)
}

reals <- function(...) paste0(" ", c(...), collapse = "")
sq <- "c(1, 2, 3, 4, 5), c(1, 4, 9, 16, 25)"
nev <- function(entry, table, x0, nxy, nx0y0, order)
    sprintf(".C('%s', %s, %s, double(%d), %dL, %dL, %dL)", entry, table, x0,
            max(nx0y0, 1L), nxy, nx0y0, order)

# list(call, records on standard output, stop code)
cases <- list(
    list(".C('polint_', c(1, 2, 2), c(5, 6, 7), 3L, 1.5, 0)",
         paste0(" failure in polint / dup points\n",
                " i, n, m           2           3           1  xa=",
                reals("  1.0000000000000000     ", "  2.0000000000000000     ",
                      "  2.0000000000000000     "),
                "  ya=",
                reals("  5.0000000000000000     ", "  6.0000000000000000     ",
                      "  7.0000000000000000     "), "\n"),
         99L),
    list(".C('polint_', c(1e-20, 2e-20, 1), c(1, 2, 3), 3L, 1, 0)",
         paste0(" failure in polint / dup points\n",
                " i, n, m           1           3           1  xa=",
                reals(" 9.99999999999999945E-021", " 1.99999999999999989E-020",
                      "  1.0000000000000000     "),
                "  ya=",
                reals("  1.0000000000000000     ", "  2.0000000000000000     ",
                      "  3.0000000000000000     "), "\n"),
         99L),
    list(".C('polint_', as.double(1:11), as.double(1:11), 11L, 2.5, 0)",
         "          11 too many points in polint: error\n", 98L),
    list(nev("nevtab_", sq, "c(2.5, 6)", 5L, 2L, 2L),
         paste0("x0 out of range  6.0000E+00  5.0000E+00  1.0000E+00\n",
                "           5           2 =dimensions\n"), 991L),
    list(nev("nevtabd_", "c(5, 4, 3, 2, 1), c(25, 16, 9, 4, 1)", "c(2.5, 0.5)", 5L, 2L, 2L),
         paste0("x0 out of range  5.0000E-01  5.0000E+00  1.0000E+00\n",
                "           5           2 =dimensions\n"), 991L),
    list(nev("nevtab_", sq, "2.5", 5L, 0L, 1L),
         "           0 negative subscript in nevtab: error\n", 94L),
    list(nev("nevtab_", "1, 1", "1", 1L, 1L, 0L),
         "           1 dimension < 2 in nevtab: error\n", 92L),
    list(nev("nevtabd_", sq, "2.5", 5L, 1L, 5L),
         "           5           5 order too big in nevtab: error\n", 93L),
    list(nev("nevtabd_", "0, 0", "0", 100001L, 1L, 1L),
         " nxy too big       100001 >      100000  or nx0y0 too big            1 >      750000\n",
         91L)
)
for (cs in cases) {
    r <- refused(cs[[1]])
    expect_identical(r$out, cs[[2]], info = cs[[1]])
    expect_identical(r$err, sprintf("STOP %d\n", cs[[3]]), info = cs[[1]])
    expect_identical(r$status, cs[[3]] %% 256L, info = cs[[1]])
}

# The same child with a valid call ends normally and writes nothing.
ok <- refused(nev("nevtabd_", sq, "2.5", 5L, 1L, 2L))
expect_identical(ok, list(out = "", err = "", status = 0L))
