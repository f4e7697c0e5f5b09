## Every argument is checked here, before the work: the library ends the
## whole process on input it refuses, and at the R prompt that would be the
## session. Each check raises an ordinary error in the name of the caller.

refuse <- function(call, fmt, ...) stop(simpleError(sprintf(fmt, ...), call))

## Short where that is exact, all 17 digits where the difference matters.
num <- function(v) {
    s <- format(v, digits = 15L)
    if (is.finite(v) && as.numeric(s) != v) format(v, digits = 17L) else s
}

max_count <- .Machine$integer.max  # counts are 32-bit in the library

need_numeric <- function(v, name, call) {
    if (!is.numeric(v))
        refuse(call, "%s must be numeric, not %s", name, class(v)[1L])
    if (length(v) > max_count)
        refuse(call, "%s has more than %d elements", name, max_count)
}

## The abscissas: finite, no NA, and (when `monotonic`) strictly ascending or
## descending, which also keeps two equal abscissas out of any window.
check_abscissas <- function(x, y, xname, yname, call, monotonic) {
    need_numeric(x, xname, call)
    need_numeric(y, yname, call)
    if (length(x) != length(y))
        refuse(call, "%s and %s must have the same length, not %d and %d",
               xname, yname, length(x), length(y))
    if (anyNA(x) || anyNA(y)) {
        bad <- if (anyNA(x)) xname else yname
        i <- which(is.na(if (anyNA(x)) x else y))[1L]
        refuse(call, "%s and %s must not contain NA or NaN: %s[%d] is %s",
               xname, yname, bad, i, format(if (anyNA(x)) x[i] else y[i]))
    }
    ## No NA is left, so the extremes tell whether an infinity is there.
    if (length(x) && (min(x) == -Inf || max(x) == Inf)) {
        i <- which(!is.finite(x))[1L]
        refuse(call, "%s must be finite: %s[%d] is %s", xname, xname, i, num(x[i]))
    }
    n <- length(x)
    ## is.unsorted looks without building the differences, needed only for
    ## the message.
    if (monotonic && n >= 2L &&
        is.unsorted(x, strictly = TRUE) && is.unsorted(rev(x), strictly = TRUE)) {
        d <- diff(x)
        i <- if (x[n] > x[1L]) which(d <= 0)[1L] else which(d >= 0)[1L]
        if (d[i] == 0)
            refuse(call, "%s must be strictly monotonic: %s[%d] repeats %s[%d] = %s",
                   xname, xname, i + 1L, xname, i, num(x[i]))
        refuse(call, "%s must be strictly increasing or decreasing: %s[%d] = %s, %s[%d] = %s, %s[%d] = %s",
               xname, xname, 1L, num(x[1L]), xname, i, num(x[i]),
               xname, i + 1L, num(x[i + 1L]))
    }
}

check_whole <- function(v, name, lo, hi, call) {
    if (!is.numeric(v) || length(v) != 1L || is.na(v) || v != trunc(v) || v < lo || v > hi)
        refuse(call, "%s must be a single whole number from %s to %s", name,
               format(lo), format(hi))
}

as_real <- function(v) if (is.double(v)) v else as.double(v)

## A collapse found by the package's entry: (point, a, b), 1-based.
refuse_collapse <- function(r, x, xname, x0, x0name, call) {
    refuse(call, paste("%s[%d] = %s and %s[%d] = %s are too close to be told apart",
                       "at %s[%d] = %s: their differences from it round to the same value"),
           xname, r[2L], num(x[r[2L]]), xname, r[3L], num(x[r[3L]]),
           x0name, r[1L], num(x0[r[1L]]))
}

nevtab <- function(x, y, x0, order = 3, outside = c("error", "NA")) {
    call <- sys.call()
    outside <- match.arg(outside)
    check_abscissas(x, y, "x", "y", call, monotonic = TRUE)
    n <- length(x)
    if (n < 2L)
        refuse(call, "the table needs at least 2 points, not %d", n)
    check_whole(order, "order", 0, 9, call)
    if (order + 1 > n)
        refuse(call, "order %d needs %d table points, the table has %d",
               as.integer(order), as.integer(order) + 1L, n)
    need_numeric(x0, "x0", call)
    if (length(x0) == 0L) return(numeric(0))
    x <- as_real(x)
    y <- as_real(y)
    x0 <- as_real(x0)
    ## The entry looks for a point outside in the pass it makes anyway.
    r <- .Call(C_interp, x, y, x0, as.integer(order), outside == "error")
    if (is.integer(r) && length(r) == 1L)
        refuse(call, paste("x0[%d] = %s lies outside the table [%s, %s]",
                           "(outside = \"NA\" gives NA there)"),
               r, num(x0[r]), num(min(x[1L], x[n])), num(max(x[1L], x[n])))
    if (is.integer(r)) refuse_collapse(r, x, "x", x0, "x0", call)
    r
}

huntf <- function(xx, x, guess = 0L) {
    call <- sys.call()
    need_numeric(xx, "xx", call)
    need_numeric(x, "x", call)
    check_whole(guess, "guess", -max_count, max_count, call)
    .Call(C_hunt, as_real(xx), as_real(x), as.integer(guess))
}

polint <- function(xa, ya, x) {
    call <- sys.call()
    check_abscissas(xa, ya, "xa", "ya", call, monotonic = FALSE)
    n <- length(xa)
    if (n < 1L || n > 10L)
        refuse(call, "polint takes 1 to 10 points, not %d", n)
    if (anyDuplicated(xa)) {
        i <- anyDuplicated(xa)
        refuse(call, "xa[%d] repeats an earlier abscissa, %s", i, num(xa[i]))
    }
    need_numeric(x, "x", call)
    xa <- as_real(xa)
    x <- as_real(x)
    r <- .Call(C_polint, xa, as_real(ya), x)
    if (is.integer(r)) refuse_collapse(r, xa, "xa", x, "x", call)
    r
}
