library(nevtabd)

## A batch split over threads gives the bits of one call, whatever the
## count and wherever the ranges fall: values, estimates, derivatives, every
## rule beyond the ends, columns. At most two threads, as CRAN asks of a
## check; the compiled tests take more.
same_bits <- function(a, b) identical(a, b, num.eq = FALSE)
set.seed(31)
x <- cumsum(runif(400, 0.01, 1))
y <- cbind(a = sin(x), b = x^2 / 100)
lo <- min(x)
hi <- max(x)
n0 <- 3L * 65536L + 777L   # more than one range of points
x0 <- c(runif(n0 - 200L, lo - 5, hi + 5), sample(x, 199L, replace = TRUE), NA)
for (case in list(list(order = 0, deriv = 0, outside = "nearest"),
                  list(order = 3, deriv = 0, outside = list(-2.5, "extrapolate")),
                  list(order = 5, deriv = 2, outside = "extrapolate"),
                  list(order = 9, deriv = 1, outside = c("NA", "nearest")))) {
    info <- sprintf("order %d deriv %d", case$order, case$deriv)
    one <- nevtab(x, y, x0, order = case$order, outside = case$outside, error = TRUE,
                  deriv = case$deriv, threads = 1)
    two <- nevtab(x, y, x0, order = case$order, outside = case$outside, error = TRUE,
                  deriv = case$deriv, threads = 2)
    expect_true(same_bits(one, two), info = info)
    ## Calls cut anywhere, a range boundary or not, give the same bits.
    cuts <- sort(c(65536L, sample(n0 - 1L, 3L)))
    parts <- lapply(split(x0, findInterval(seq_len(n0), cuts + 1L)), function(p)
        nevtab(x, y, p, order = case$order, outside = case$outside, error = TRUE,
               deriv = case$deriv, threads = 2))
    expect_true(same_bits(one$y, do.call(rbind, lapply(parts, `[[`, "y"))), info = info)
    expect_true(same_bits(one$dy, do.call(rbind, lapply(parts, `[[`, "dy"))), info = info)
    f <- nevtabfun(x, y[, "a"], order = case$order, outside = case$outside)
    expect_true(same_bits(f(x0, deriv = case$deriv, threads = 2), one$y[, "a"]), info = info)
}

## The default is the nevtabd.threads option, one thread without it.
old <- options(nevtabd.threads = 2L)
expect_true(same_bits(nevtab(x, y[, 1], x0, order = 4, outside = "NA"),
                      nevtab(x, y[, 1], x0, order = 4, outside = "NA", threads = 1)))
options(old)
expect_identical(formals(nevtab)$threads, quote(getOption("nevtabd.threads", 1L)))

## A refusal is that of the first refused point, whatever the threads.
far <- runif(n0, lo, hi)
far[c(70000L, 150000L)] <- hi + 1
for (th in 1:2)
    expect_error(nevtab(x, y[, 1], far, order = 2, threads = th),
                 sprintf("x0\\[70000\\] = %s lies outside", format(hi + 1, digits = 17)),
                 info = sprintf("threads %d", th))
for (bad in list(0, 1.5, NA, "2", c(1, 2), 2000))
    expect_error(nevtab(x, y[, 1], 1, threads = bad), "threads must be a single whole number",
                 info = deparse(bad))

## An interrupt between two ranges ends a long call, on one thread or two,
## with the condition an interrupt is; the session goes on and the result
## is not made. In a child R, which the parent interrupts once it is in
## the call.
if (.Platform$OS.type == "unix") {
    pid_file <- tempfile()
    ready <- paste0(tempfile(), "-", 1:2)   # made when the call with 1, 2 threads starts
    script <- tempfile(fileext = ".R")
    writeLines(c(
        sprintf(".libPaths(c('%s', .libPaths()))", dirname(system.file(package = "nevtabd"))),
        "library(nevtabd)",
        sprintf("cat(Sys.getpid(), '\\n', file = '%s')", pid_file),
        "x <- seq(0, 1, length.out = 1000)",
        "p <- runif(2e7)",
        sprintf("ready <- c('%s', '%s')", ready[1], ready[2]),
        "for (th in 1:2) {",
        "    r <- 'unset'",
        "    file.create(ready[th])",
        "    r <- tryCatch(nevtab(x, sin(x), p, order = 9, deriv = 3, error = TRUE, threads = th),",
        "                  interrupt = function(e) conditionMessage(e))",
        "    cat('threads', th, if (is.character(r)) r else 'finished', '\\n')",
        "}"), script)
    out <- tempfile()
    system2(file.path(R.home("bin"), "Rscript"), c("--vanilla", script), stdout = out,
            stderr = out, wait = FALSE)
    wait_for <- function(done) for (i in 1:1200) if (done()) break else Sys.sleep(0.05)
    said <- function() {   # R answers an interrupt with a new line
        s <- if (file.exists(out)) trimws(readLines(out, warn = FALSE))
        s[nzchar(s)]
    }
    for (th in 1:2) {
        wait_for(function() file.exists(ready[th]) || length(grep("Error", said())))
        if (!file.exists(ready[th])) break
        Sys.sleep(0.3)
        tools::pskill(as.integer(readLines(pid_file)), tools::SIGINT)
        wait_for(function() any(startsWith(said(), sprintf("threads %d", th))))
    }
    got <- said()
    expect_identical(got, c("threads 1 nevtabd: interrupted", "threads 2 nevtabd: interrupted"),
                     info = paste(got, collapse = " | "))
}
