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
## With `columns`, y may be a matrix, a column per function, a row per abscissa.
check_abscissas <- function(x, y, xname, yname, call, monotonic, columns = FALSE) {
    need_numeric(x, xname, call)
    need_numeric(y, yname, call)
    if (columns && is.matrix(y)) {
        if (nrow(y) != length(x))
            refuse(call, "%s must have a row for each of %s: nrow(%s) is %d, length(%s) is %d",
                   yname, xname, yname, nrow(y), xname, length(x))
    } else if (length(x) != length(y))
        refuse(call, "%s and %s must have the same length, not %d and %d",
               xname, yname, length(x), length(y))
    if (anyNA(x)) {
        i <- which(is.na(x))[1L]
        refuse(call, "%s and %s must not contain NA or NaN: %s[%d] is %s",
               xname, yname, xname, i, format(x[i]))
    }
    if (anyNA(y)) {
        i <- which(is.na(y))[1L]
        at <- if (is.matrix(y))
            sprintf("%d, %d", (i - 1L) %% nrow(y) + 1L, (i - 1L) %/% nrow(y) + 1L) else i
        refuse(call, "%s and %s must not contain NA or NaN: %s[%s] is %s",
               xname, yname, yname, at, format(y[i]))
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

outside_rules <- c("error", "NA", "nearest", "extrapolate")

## The rules for the low end and the high end, 0-based as the entry takes them.
parse_outside <- function(outside, call) {
    i <- if (is.character(outside) && length(outside) %in% 1:2)
        pmatch(outside, outside_rules, duplicates.ok = TRUE)
    if (length(i) == 0L || anyNA(i))
        refuse(call, paste("outside must be one value, or two for the low and the high end,",
                           "each one of \"error\", \"NA\", \"nearest\" or \"extrapolate\", not %s"),
               paste(deparse(outside), collapse = " "))
    rep_len(i - 1L, 2L)
}

## A checked table: everything a call needs, so that a call makes no pass
## over the table.
make_table <- function(x, y, order, outside, call) {
    check_abscissas(x, y, "x", "y", call, monotonic = TRUE, columns = TRUE)
    n <- length(x)
    if (n < 2L)
        refuse(call, "the table needs at least 2 points, not %d", n)
    check_whole(order, "order", 0, 9, call)
    if (order + 1 > n)
        refuse(call, "order %d needs %d table points, the table has %d",
               as.integer(order), as.integer(order) + 1L, n)
    rules <- parse_outside(outside, call)
    x <- as_real(x)
    order <- as.integer(order)
    ## storage.mode keeps a matrix's dimensions and names, which as.double()
    ## would drop; a vector is one column.
    yy <- y
    if (!is.double(yy)) storage.mode(yy) <- "double"
    list(x = x, y = yy, order = order, rules = rules,
         outside = outside_rules[rules + 1L])
}

need_flag <- function(v, name, call) {
    if (!is.logical(v) || length(v) != 1L || is.na(v))
        refuse(call, "%s must be TRUE or FALSE", name)
}

## Values at x0 of a table from make_table, with their estimates if `error`.
evaluate_table <- function(tab, x0, error, call) {
    need_numeric(x0, "x0", call)
    need_flag(error, "error", call)
    x0 <- as_real(x0)
    y <- tab$y
    matrix_y <- is.matrix(y)
    cols <- if (matrix_y) ncol(y) else 1L
    r <- .Call(C_eval, tab$x, y, as.integer(cols), x0, tab$order, tab$rules, error)
    if (is.integer(r) && length(r) == 1L) {
        x <- tab$x
        n <- length(x)
        refuse(call, paste("x0[%d] = %s lies outside the table [%s, %s]",
                           "(outside = \"NA\", \"nearest\" or \"extrapolate\" takes it)"),
               r, num(x0[r]), num(min(x[1L], x[n])), num(max(x[1L], x[n])))
    }
    if (is.integer(r)) refuse_collapse(r, tab$x, "x", x0, "x0", call)
    shape <- function(v) {
        if (matrix_y) {
            dim(v) <- c(length(x0), cols)
            if (!is.null(colnames(y))) dimnames(v) <- list(NULL, colnames(y))
        }
        v
    }
    if (error) list(y = shape(r[[1L]]), dy = shape(r[[2L]])) else shape(r[[1L]])
}

nevtab <- function(x, y, x0, order = 3, outside = "error", error = FALSE) {
    call <- sys.call()
    evaluate_table(make_table(x, y, order, outside, call), x0, error, call)
}

nevtabfun <- function(x, y, order = 3, outside = "error") {
    tab <- make_table(x, y, order, outside, sys.call())
    table_function(tab$x, tab$y, tab$order, tab$outside, tab)
}

## The made function's environment holds the table as approxfun()'s does
## (x, y, order, outside), and the checked form the calls use.
table_function <- function(x, y, order, outside, tab) {
    f <- function(x0, error = FALSE) evaluate_table(tab, x0, error, sys.call())
    class(f) <- c("nevtabfun", "function")
    f
}

print.nevtabfun <- function(x, ...) {
    e <- environment(x)
    n <- length(e$x)
    cols <- if (is.matrix(e$y)) ncol(e$y) else 1L
    cat(sprintf("Neville interpolation of order %d in a table of %d points, x from %s to %s",
                e$order, n, num(e$x[1L]), num(e$x[n])), "\n", sep = "")
    cat(sprintf("%d %s; outside the table: %s\n", cols,
                if (cols == 1L) "function" else "functions",
                if (e$outside[1L] == e$outside[2L]) sprintf("\"%s\"", e$outside[1L])
                else sprintf("\"%s\" below, \"%s\" above", e$outside[1L], e$outside[2L])))
    cat("Call it as f(x0) for the values, f(x0, error = TRUE) for list(y, dy).\n")
    invisible(x)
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
