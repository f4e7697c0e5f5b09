library(nevtabd)

## A batch split over processes gives one call's bits: a PSOCK cluster of
## parallel (whose workers may be other machines) and future.apply with a
## multisession plan. Two workers, as CRAN asks of a check. The
## repository's suite requires future.apply (NEVTABD_REQUIRE_SUGGESTS).
need <- function(pkg) {
    ok <- requireNamespace(pkg, quietly = TRUE)
    if (!ok && nzchar(Sys.getenv("NEVTABD_REQUIRE_SUGGESTS")))
        stop(pkg, " is not installed, and the suite requires it")
    ok
}
set.seed(77)
tx <- cumsum(runif(300, 0.01, 1))
ty <- cbind(sin(tx), cos(tx))
t0 <- c(runif(20000, min(tx) - 1, max(tx) + 1), sample(tx, 500, replace = TRUE))
chunks <- split(t0, sort(sample(1:7, length(t0), replace = TRUE)))
one <- nevtab(tx, ty, t0, order = 5, outside = "extrapolate", error = TRUE, deriv = 1)
joined <- function(parts) list(y = do.call(rbind, lapply(parts, `[[`, "y")),
                               dy = do.call(rbind, lapply(parts, `[[`, "dy")))
work <- function(p, x, y) nevtab(x, y, p, order = 5, outside = "extrapolate", error = TRUE,
                                 deriv = 1)

if (need("parallel")) {
    cl <- parallel::makePSOCKcluster(2)
    parallel::clusterCall(cl, function(lib) .libPaths(c(lib, .libPaths())),
                          dirname(system.file(package = "nevtabd")))
    parallel::clusterEvalQ(cl, library(nevtabd))
    parts <- parallel::parLapply(cl, chunks, work, tx, ty)
    parallel::stopCluster(cl)
    expect_identical(joined(parts), one)
}

if (need("future.apply") && need("future")) {
    ## The workers search the libraries the session searches.
    .libPaths(c(dirname(system.file(package = "nevtabd")), .libPaths()))
    old <- future::plan(future::multisession, workers = 2)
    parts <- future.apply::future_lapply(chunks, work, x = tx, y = ty)
    future::plan(old)
    expect_identical(joined(parts), one)
}
