## Every argument is checked here, before the work: the library ends the
## whole process on input it refuses, and at the R prompt that would be the
## session. Each check raises an ordinary error in the name of the caller.

refuse <- function(call, fmt, ...) stop(simpleError(sprintf(fmt, ...), call))

## Short where that is exact, all 17 digits where the difference matters.
num <- function(v) {
    s <- format(v, digits = 15L)
    if (is.finite(v) && as.numeric(s) != v) format(v, digits = 17L) else s
}

## The library counts a table's knots, and polint's and huntf's points, in
## 32 bits; nevtab's points and ordinates in 64.
max_count <- .Machine$integer.max

need_numeric <- function(v, name, call, most = max_count) {
    if (!is.numeric(v))
        refuse(call, "%s must be numeric, not %s", name, class(v)[1L])
    if (length(v) > most)
        refuse(call, "%s has more than %d elements", name, max_count)
}

## A classed number other than a date or time (bit64's integer64, a class
## with its own as.double method) as the plain doubles its class says it
## is, through as.double()'s dispatch; its dimensions kept. integer64 holds
## its integers' bits in a double vector: without its method loaded,
## as.double() would give those bits, so it is refused.
plain_numbers <- function(v, name, call) {
    if (!is.object(v) || !is.numeric(v) || is.factor(v) || !is.null(time_kind(v))) return(v)
    d <- as.double(v)
    if (inherits(v, "integer64") && identical(d, as.double(unclass(v))) && any(d != 0))
        refuse(call, "%s is of class integer64, and its as.double() method is not loaded: %s",
               name, "load bit64 (library(bit64)) or give as.double(x) yourself")
    if (!is.double(d) || length(d) != length(v))
        refuse(call, "%s of class %s: as.double() gives no number for each element",
               name, class(v)[1L])
    if (!is.null(dim(v))) {
        dim(d) <- dim(v)
        dimnames(d) <- dimnames(v)
    }
    d
}

## Abscissas may be dates or times, compared as the numbers they are made
## of, as approx() compares them. A kind is NULL for plain numbers, else
## what it takes to show a number as the caller's class again.
time_kind <- function(v) {
    if (inherits(v, "Date")) list(class = "Date")
    else if (inherits(v, "POSIXt")) list(class = "POSIXct", tz = attr(as.POSIXct(v), "tzone"))
    else if (inherits(v, "difftime")) list(class = "difftime", units = units(v))
}

as_class <- function(v, kind) {
    switch(kind$class,
           Date = structure(v, class = "Date"),
           POSIXct = .POSIXct(v, kind$tz),
           difftime = as.difftime(v, units = kind$units))
}

## A value of the abscissas as the caller wrote them; a time in full (format()
## leaves out a midnight), its seconds' fraction where it has one.
show_x <- function(v, kind) {
    if (is.null(kind)) return(num(v))
    if (kind$class != "POSIXct") return(format(as_class(v, kind)))
    format(as_class(v, kind),
           if (isTRUE(v == trunc(v))) "%Y-%m-%d %H:%M:%S %Z" else "%Y-%m-%d %H:%M:%OS6 %Z")
}

## The numbers of abscissas `v`, checked; `table` is the kind of the table
## that points are compared with (NULL for plain numbers, which take
## points of any kind as their numbers), `most` their largest count.
abscissa_numbers <- function(v, name, call, table = NULL, most = max_count) {
    if (is.numeric(v)) {
        v <- plain_numbers(v, name, call)
        if (length(v) > most)
            refuse(call, "%s has more than %d elements", name, max_count)
        return(as_real(v))
    }
    kind <- time_kind(v)
    if (is.null(kind))
        refuse(call, "%s must be numeric, or dates or times (Date, POSIXct, difftime), not %s",
               name, class(v)[1L])
    if (!is.null(table)) {
        if (kind$class != table$class)
            refuse(call, "x is %s and %s is %s: give both as the same class (as.Date(), as.POSIXct())",
                   table$class, name, kind$class)
        if (kind$class == "difftime") units(v) <- table$units
    }
    if (kind$class == "POSIXct") v <- as.POSIXct(v)
    v <- as.double(unclass(v))
    if (length(v) > most)
        refuse(call, "%s has more than %d elements", name, max_count)
    v
}

## Where a vector that should be strictly (or, with strictly = FALSE,
## weakly) monotonic first goes the wrong way: the pair (p, q) that sets
## the direction, the ends unless they are equal, and the first step i to
## i + 1 against it; NULL if there is none.
first_against <- function(v, strictly) {
    n <- length(v)
    d <- diff(v)
    p <- 1L
    q <- n
    if (v[n] == v[1L]) {
        q <- which(d != 0)[1L]
        if (is.na(q)) return(if (strictly && n >= 2L) list(p = 1L, q = 2L, i = 1L))
        p <- q
        q <- q + 1L
    }
    up <- v[q] > v[p]
    i <- if (strictly) which(if (up) d <= 0 else d >= 0)[1L]
         else which(if (up) d < 0 else d > 0)[1L]
    if (!is.na(i)) list(p = p, q = q, i = i, up = up)
}

## "it rises from x[1] = 3 to x[5] = 4 but falls from x[1] = 3 to x[2] = 1"
describe_against <- function(w, v, name, kind) {
    at <- function(k) sprintf("%s[%d] = %s", name, k, show_x(v[k], kind))
    sprintf("it %s from %s to %s but %s from %s to %s",
            if (w$up) "rises" else "falls", at(w$p), at(w$q),
            if (w$up) "falls" else "rises", at(w$i), at(w$i + 1L))
}

## The abscissas: finite, no NA, and (when `monotonic`) strictly ascending or
## descending, which also keeps two equal abscissas out of any window.
## With `columns`, y may be a matrix, a column per function, a row per abscissa.
## `hints` adds how to proceed, for the functions that have ties and na.rm.
check_abscissas <- function(x, y, xname, yname, call, monotonic, columns = FALSE,
                            kind = NULL, hints = FALSE) {
    if (hints && !is.numeric(x)) abscissa_numbers(x, xname, call)  # refuses, naming the times
    need_numeric(x, xname, call)
    need_numeric(y, yname, call, most = Inf)  # as long as x, or a column of that length each
    if (columns && is.matrix(y)) {
        if (nrow(y) != length(x)) check_lengths(x, y, xname, yname, call, columns)
    } else if (length(x) != length(y)) check_lengths(x, y, xname, yname, call, columns)
    if (anyNA(x)) {
        i <- which(is.na(x))[1L]
        refuse(call, "%s and %s must not contain NA or NaN: %s[%d] is %s%s",
               xname, yname, xname, i, format(x[i]),
               if (hints) " (na.rm = TRUE drops the incomplete pairs)" else "")
    }
    if (anyNA(y)) {
        i <- which(is.na(y))[1L]
        at <- if (is.matrix(y))
            sprintf("%d, %d", (i - 1L) %% nrow(y) + 1L, (i - 1L) %/% nrow(y) + 1L) else i
        refuse(call, "%s and %s must not contain NA or NaN: %s[%s] is %s%s",
               xname, yname, yname, at, format(y[i]),
               if (hints) " (na.rm = TRUE drops the incomplete pairs)" else "")
    }
    ## No NA is left, so the extremes tell whether an infinity is there.
    if (length(x) && (min(x) == -Inf || max(x) == Inf)) {
        i <- which(!is.finite(x))[1L]
        refuse(call, "%s must be finite: %s[%d] is %s", xname, xname, i, num(x[i]))
    }
    ## is.unsorted looks without building the differences, needed only for
    ## the message.
    if (monotonic && length(x) >= 2L &&
        is.unsorted(x, strictly = TRUE) && is.unsorted(rev(x), strictly = TRUE)) {
        w <- first_against(x, strictly = TRUE)
        if (x[w$i + 1L] == x[w$i])
            refuse(call, "%s must be strictly monotonic: %s[%d] repeats %s[%d] = %s%s",
                   xname, xname, w$i + 1L, xname, w$i, show_x(x[w$i], kind),
                   if (hints) paste("; ties = mean merges each run of equal x into one point",
                                    "with the mean of its y (or give another function)") else "")
        refuse(call, "%s must be strictly increasing or decreasing: %s%s",
               xname, describe_against(w, x, xname, kind),
               if (hints) paste("; sort the table first (o <- order(x); x[o], y[o]),",
                                "or give ties = mean, which sorts it and merges equal x") else "")
    }
}

check_lengths <- function(x, y, xname, yname, call, columns) {
    if (columns && is.matrix(y)) {
        if (nrow(y) != length(x))
            refuse(call, "%s must have a row for each of %s: nrow(%s) is %d, length(%s) is %d",
                   yname, xname, yname, nrow(y), xname, length(x))
    } else if (length(x) != length(y))
        refuse(call, "%s and %s must have the same length, not %d and %d",
               xname, yname, length(x), length(y))
}

strictly_monotonic <- function(x)
    length(x) < 2L || !is.unsorted(x, strictly = TRUE) || !is.unsorted(rev(x), strictly = TRUE)

check_whole <- function(v, name, lo, hi, call) {
    if (!is.numeric(v) || length(v) != 1L || is.na(v) || v != trunc(v) || v < lo || v > hi)
        refuse(call, "%s must be a single whole number from %s to %s, not %s", name,
               format(lo), format(hi), given(v))
}

## What was given, every digit of a number shown (1 + 1e-15 is not 1).
given <- function(v) paste(deparse(v, control = "digits17"), collapse = " ")

as_real <- function(v) if (is.double(v)) v else as.double(v)

## A collapse at point p of x0 between the knots a and b of x (1-based), in
## the engine's words, for the callers that show the numbers their own way:
## polint(), tables of dates or times. A point beyond the table (`beyond`,
## its smaller and larger end) is extrapolated, and there it is the point's
## distance that rounds the knots together, not the knots' spacing.
collapse_text <- function(x, xname, a, b, x0, x0name, p, kind, beyond = NULL) {
    knot <- function(k) sprintf("%s[%d] = %s", xname, k, show_x(x[k], kind))
    point <- sprintf("%s[%.0f] = %s", x0name, p, show_x(x0[p], kind))
    if (is.null(beyond))
        sprintf(paste("%s and %s are too close to be told apart at %s:",
                      "their differences from it round to the same value"),
                knot(a), knot(b), point)
    else sprintf(paste("%s is too far from the table [%s, %s] to extrapolate:",
                       "its differences from %s and %s round to the same value"),
                 point, show_x(beyond[1L], kind), show_x(beyond[2L], kind), knot(a), knot(b))
}

## A refusal of the package's entry, list(code, point, knots, message), as
## an R error: the engine's message for plain numbers, the numbers shown as
## dates or times for a table of them. Its refusals of an order or a rule
## reach here only from a nevtabfun() whose table was edited.
refuse_engine <- function(r, tab, x0, call) {
    if (r$code != 991L && r$code != 99L) refuse(call, "nevtabd: %s", r$message)
    kind <- tab$kind
    p <- r$point
    x <- tab$x
    ends <- c(min(x[1L], x[length(x)]), max(x[1L], x[length(x)]))
    if (r$code == 991L) {
        text <- if (is.null(kind)) r$message
                else sprintf("x0[%.0f] = %s lies outside the table [%s, %s]", p,
                             show_x(x0[p], kind), show_x(ends[1L], kind), show_x(ends[2L], kind))
        refuse(call, "%s (outside = \"NA\", \"nearest\", \"extrapolate\" or a number takes it)",
               text)
    }
    ## A collapse.
    if (is.null(kind)) refuse(call, "%s", r$message)
    beyond <- if (x0[p] < ends[1L] || x0[p] > ends[2L]) ends
    refuse(call, "%s", collapse_text(x, "x", r$knots[1L], r$knots[2L], x0, "x0", p, kind, beyond))
}

outside_rules <- c("error", "NA", "nearest", "extrapolate")

## The rules for the low end and the high end, as the engine numbers them
## (0 to 3 those of outside_rules, 4 a number's), the numbers in `value`
## (NA elsewhere), and the rules as the made function's environment shows
## them. Rules written out in full, the common case, are looked up.
parse_outside <- function(outside, call) {
    if (is.character(outside)) {
        r <- if (length(outside) == 1L) rule_pairs[[outside]][[outside]]
             else if (length(outside) == 2L) rule_pairs[[outside[1L]]][[outside[2L]]]
        if (!is.null(r)) return(r)
    }
    if (is.character(outside) && length(outside) %in% 1:2 && !anyNA(outside)) {
        i <- pmatch(outside, outside_rules, duplicates.ok = TRUE)
        if (!anyNA(i)) return(rule_pairs[[i[1L]]][[i[length(i)]]])
        for (v in outside)
            if (sum(startsWith(outside_rules, v)) > 1L)
                refuse(call, "outside = \"%s\" is ambiguous: it begins %s", v,
                       paste0("\"", outside_rules[startsWith(outside_rules, v)], "\"",
                              collapse = " and "))
    } else if (length(outside) %in% 1:2 && (is.list(outside) || is.numeric(outside))) {
        ends <- lapply(seq_along(outside), function(k) one_end(outside[[k]], is.list(outside)))
        if (!any(vapply(ends, is.null, NA))) {
            ends <- rep_len(ends, 2L)
            value <- c(ends[[1L]]$value, ends[[2L]]$value)
            if (ends[[1L]]$rule != 4L && ends[[2L]]$rule != 4L)
                return(rules_only(c(ends[[1L]]$rule, ends[[2L]]$rule)))
            return(list(rules = c(ends[[1L]]$rule, ends[[2L]]$rule), value = value,
                        shown = list(ends[[1L]]$shown, ends[[2L]]$shown)))
        }
    }
    refuse(call, paste("outside must be one value, or two for the low and the high end,",
                       "each one of \"error\", \"NA\", \"nearest\" or \"extrapolate\"",
                       "or a number (a list for both kinds: list(\"nearest\", 0)), not %s"),
           paste(deparse(outside), collapse = " "))
}
rules_only <- function(rules)
    list(rules = rules, value = c(NA_real_, NA_real_), shown = outside_rules[rules + 1L])
rule_pairs <- lapply(1:4, function(lo) {
    hi <- lapply(1:4, function(hi) rules_only(c(lo, hi) - 1L))
    names(hi) <- outside_rules
    hi
})
names(rule_pairs) <- outside_rules

## One end's rule, or its number; NULL if it is neither. In a list, NA is
## the natural yleft or yright of approx(), the rule "NA".
one_end <- function(v, listed) {
    if (listed && length(v) == 1L && (is.logical(v) || is.numeric(v)) && is.na(v))
        return(list(rule = 1L, value = NA_real_, shown = "NA"))
    if (length(v) != 1L || is.na(v)) return(NULL)
    if (is.character(v)) {
        i <- pmatch(v, outside_rules)
        if (!is.na(i)) return(list(rule = i - 1L, value = NA_real_, shown = outside_rules[i]))
    } else if (is.numeric(v) && !is.object(v))
        return(list(rule = 4L, value = as.double(v), shown = as.double(v)))
    NULL
}

## ties: "error" or "ordered" (NULL: the table is taken as it is), a
## function of a group's ordinates or its name, or, as approx() takes it,
## list("ordered", f), which merges without sorting: list(f, ordered).
parse_ties <- function(ties, call) {
    if (identical(ties, "error") || identical(ties, "ordered")) return(NULL)
    ordered <- FALSE
    if (is.list(ties) && length(ties) == 2L && identical(ties[[1L]], "ordered")) {
        ordered <- TRUE
        ties <- ties[[2L]]
    }
    f <- if (is.function(ties)) ties
         else if (is.character(ties) && length(ties) == 1L && !is.na(ties))
             tryCatch(match.fun(ties), error = function(e) NULL)
    if (is.null(f))
        refuse(call, paste("ties must be \"error\", \"ordered\", a function such as mean or its",
                           "name, or list(\"ordered\", f), not %s"),
               paste(deparse(ties), collapse = " "))
    list(f = f, ordered = ordered)
}

## A table with its groups of equal x merged, as approx(ties = f) merges
## them: f of every group's ordinates, single ones included. One already
## strictly monotonic is left as it is, and one monotonic with runs keeps
## its direction, so that ties never changes the result of a table that
## needs none; any other is sorted into increasing x, unless `ordered`
## (then only its runs are merged, and the result must be monotonic).
merge_ties <- function(x, y, ties, kind, call) {
    f <- ties$f
    if (strictly_monotonic(x)) return(list(x = x, y = y))
    if (!ties$ordered && is.unsorted(x) && is.unsorted(rev(x))) {
        o <- order(x)
        x <- x[o]
        y <- if (is.matrix(y)) y[o, , drop = FALSE] else y[o]
    }
    n <- length(x)
    first <- which(c(TRUE, x[-1L] != x[-n]))
    len <- diff(c(first, n + 1L))
    cols <- if (is.matrix(y)) ncol(y) else 1L
    yy <- matrix(as.double(y), n)
    for (r in seq_along(first)) {
        run <- first[r] + seq_len(len[r]) - 1L
        for (c in seq_len(cols)) {
            v <- f(yy[run, c])
            if (!is.numeric(v) || length(v) != 1L || is.na(v))
                refuse(call, "ties must give one number for each group of equal x, not %s (at x = %s)",
                       paste(deparse(v), collapse = " "), show_x(x[first[r]], kind))
            yy[first[r], c] <- v
        }
    }
    x <- x[first]
    y <- if (is.matrix(y)) {
        m <- yy[first, , drop = FALSE]
        dimnames(m) <- list(NULL, colnames(y))
        m
    } else yy[first, 1L]
    list(x = x, y = y)
}

## A checked table: everything a call needs, so that a call makes no pass
## over the table.
## Plain numbers without ties or na.rm take no step beyond the checks
## that every table needs.
make_table <- function(x, y, order, outside, ties, na.rm, call) {
    kind <- NULL
    if (is.object(x)) {
        kind <- time_kind(x)
        x <- abscissa_numbers(x, "x", call)
    }
    if (is.object(y)) y <- plain_numbers(y, "y", call)
    ## Primitives only on the common path: a closure call costs as much as
    ## a small table's checks.
    if (!is.logical(na.rm) || length(na.rm) != 1L || is.na(na.rm) || na.rm) {
        need_flag(na.rm, "na.rm", call)
        if (!is.numeric(x)) abscissa_numbers(x, "x", call)  # refuses, naming the times
        need_numeric(y, "y", call, most = Inf)
        check_lengths(x, y, "x", "y", call, columns = TRUE)
        keep <- !is.na(x) & (if (is.matrix(y)) !rowSums(is.na(y)) else !is.na(y))
        if (!all(keep)) {
            x <- x[keep]
            y <- if (is.matrix(y)) y[keep, , drop = FALSE] else y[keep]
        }
    }
    f <- if (!is.character(ties) || length(ties) != 1L || is.na(ties) || ties != "error")
        parse_ties(ties, call)
    check_abscissas(x, y, "x", "y", call, monotonic = is.null(f), columns = TRUE,
                    kind = kind, hints = TRUE)
    if (!is.null(f)) {
        merged <- merge_ties(x, y, f, kind, call)
        x <- merged$x
        y <- merged$y
        if (f$ordered) check_abscissas(x, y, "x", "y", call, monotonic = TRUE, columns = TRUE,
                                       kind = kind)
    }
    n <- length(x)
    if (n < 2L)
        refuse(call, "the table needs at least 2 points, not %d", n)
    check_whole(order, "order", 0, 9, call)
    if (order + 1 > n)
        refuse(call, "order %d needs %d table points, the table has %d",
               as.integer(order), as.integer(order) + 1L, n)
    ends <- parse_outside(outside, call)
    x <- as_real(x)
    order <- as.integer(order)
    ## storage.mode keeps a matrix's dimensions and names, which as.double()
    ## would drop; a vector is one column.
    yy <- y
    if (!is.double(yy)) storage.mode(yy) <- "double"
    list(x = x, y = yy, order = order, rules = ends$rules, constants = ends$value, kind = kind,
         ends = ends)
}

need_flag <- function(v, name, call) {
    if (!is.logical(v) || length(v) != 1L || is.na(v))
        refuse(call, "%s must be TRUE or FALSE", name)
}

## Values at x0 of a table from make_table, with their estimates if `error`;
## the deriv-th derivatives of both where deriv >= 1.
## The threads of a call: one unless the caller says more (the
## nevtabd.threads option, or threads =). Calls are often made inside
## workers that share the cores already (parallel, future), where more
## threads by default would oversubscribe them; every count gives the same
## bits.
check_threads <- function(threads, call) {
    if (!is.numeric(threads) || length(threads) != 1L || is.na(threads) ||
        threads != trunc(threads) || threads < 1 || threads > 1024)
        refuse(call, "threads must be a single whole number from 1 to 1024, not %s",
               paste(deparse(threads), collapse = " "))
    as.integer(threads)
}

evaluate_table <- function(tab, x0, error, deriv, call, threads = 1L) {
    names0 <- names(x0)
    if (!is.double(x0) || is.object(x0))
        x0 <- abscissa_numbers(x0, "x0", call, table = tab$kind, most = Inf)
    need_flag(error, "error", call)
    ## Primitives only: this runs at every call of a made function.
    if (!is.numeric(deriv) || length(deriv) != 1L || is.na(deriv) ||
        deriv != trunc(deriv) || deriv < 0 || deriv > 9)
        refuse(call, "deriv must be a single whole number from 0 to 9, not %s", given(deriv))
    deriv <- as.integer(deriv)
    y <- tab$y
    matrix_y <- is.matrix(y)
    cols <- if (matrix_y) ncol(y) else 1L
    if (matrix_y && length(x0) > max_count)
        refuse(call, "x0 has more than %d elements, more rows than the matrix of a matrix y's results can have",
               max_count)
    if (!identical(threads, 1L)) threads <- check_threads(threads, call)
    r <- .Call(C_eval, tab$x, y, as.integer(cols), x0, tab$order, tab$rules, tab$constants,
               error, deriv, threads, tab$index)
    if (is.null(r)) interrupted(call)
    if (!is.null(.subset2(r, "code"))) refuse_engine(r, tab, x0, call)
    v <- r[[1L]]
    shape <- function(v) {
        if (matrix_y) {
            dim(v) <- c(length(x0), cols)
            if (!is.null(colnames(y)) || !is.null(names0)) dimnames(v) <- list(names0, colnames(y))
        } else if (!is.null(names0)) names(v) <- names0
        v
    }
    if (error) list(y = shape(v), dy = shape(r[[2L]])) else shape(v)
}

## An interrupt seen between two ranges of a call split over threads: the
## compiled code has let go of its unfinished result and the interrupt was
## taken there, so it is signalled again here, as the condition an
## interrupt is (tryCatch(interrupt = ) sees it), then ends the call.
interrupted <- function(call) {
    cond <- structure(class = c("interrupt", "condition"),
                      list(message = "nevtabd: interrupted", call = call))
    signalCondition(cond)
    stop(simpleError("interrupted: the call gave no result", call))
}

## The table of a call: x and y, or with y NULL anything xy.coords() takes
## (a list or data frame with x and y, a two-column matrix, ...), as
## approx() and spline() take it.
table_pair <- function(x, y, call) {
    if (!is.null(y)) return(list(x = x, y = y))
    xy <- tryCatch(grDevices::xy.coords(x, NULL, setLab = FALSE),
                   error = function(e) refuse(call, "with y omitted, x must be a table that xy.coords() takes: %s",
                                              conditionMessage(e)))
    list(x = xy$x, y = xy$y)
}

nevtab <- function(x, y = NULL, x0, order = 3, outside = "error", error = FALSE,
                   ties = "error", na.rm = FALSE, deriv = 0, n = 50,
                   threads = getOption("nevtabd.threads", 1L)) {
    call <- sys.call()
    xy <- table_pair(x, y, call)
    tab <- make_table(xy$x, xy$y, order, outside, ties, na.rm, call)
    if (!missing(x0))
        return(evaluate_table(tab, x0, error, deriv, call, threads))
    ## n points evenly over the table, returned with them as approx() does.
    if (!is.numeric(n) || length(n) != 1L || is.na(n) || n != trunc(n) || n < 1 || n > 2^52)
        refuse(call, "n must be a single whole number of points, 1 or more, not %s", given(n))
    ends <- range(tab$x[c(1L, length(tab$x))])
    at <- seq(ends[1L], ends[2L], length.out = n)
    r <- evaluate_table(tab, at, error, deriv, call, threads)
    at <- if (is.null(tab$kind)) at else as_class(at, tab$kind)
    if (error) list(x = at, y = r$y, dy = r$dy) else list(x = at, y = r)
}

nevtabfun <- function(x, y = NULL, order = 3, outside = "error", ties = "error", na.rm = FALSE) {
    call <- sys.call()
    xy <- table_pair(x, y, call)
    tab <- make_table(xy$x, xy$y, order, outside, ties, na.rm, call)
    ## Kept for every call: scattered points find their brackets through it.
    tab$index <- .Call(C_index, tab$x)
    table_function(if (is.null(tab$kind)) tab$x else as_class(tab$x, tab$kind),
                   tab$y, tab$order, tab$ends$shown, tab)
}

## The made function's environment holds the table as approxfun()'s does
## (x, y, order, outside), and the checked form the calls use.
table_function <- function(x, y, order, outside, tab) {
    f <- function(x0, error = FALSE, deriv = 0, threads = getOption("nevtabd.threads", 1L))
        evaluate_table(tab, x0, error, deriv, sys.call(), threads)
    class(f) <- c("nevtabfun", "function")
    f
}

print.nevtabfun <- function(x, ...) {
    e <- environment(x)
    tab <- e$tab
    n <- length(tab$x)
    cols <- if (is.matrix(tab$y)) ncol(tab$y) else 1L
    rule <- function(k) {
        v <- e$outside[[k]]
        if (is.character(v)) sprintf("\"%s\"", v) else num(v)
    }
    cat(sprintf("Neville interpolation of order %d in a table of %d points, x from %s to %s",
                tab$order, n, show_x(tab$x[1L], tab$kind), show_x(tab$x[n], tab$kind)),
        "\n", sep = "")
    cat(sprintf("%d %s; outside the table: %s\n", cols,
                if (cols == 1L) "function" else "functions",
                if (identical(e$outside[[1L]], e$outside[[2L]])) rule(1L)
                else sprintf("%s below, %s above", rule(1L), rule(2L))))
    cat("Call it as f(x0) for the values, f(x0, error = TRUE) for list(y, dy),\n",
        "f(x0, deriv = k) for the k-th derivatives.\n", sep = "")
    invisible(x)
}

huntf <- function(xx, x, guess = 0L) {
    call <- sys.call()
    xx <- plain_numbers(xx, "xx", call)
    x <- plain_numbers(x, "x", call)
    need_numeric(xx, "xx", call)
    need_numeric(x, "x", call)
    check_whole(guess, "guess", -max_count, max_count, call)
    if (anyNA(xx)) {
        i <- which(is.na(xx))[1L]
        refuse(call, "xx must not contain NA or NaN: xx[%d] is %s", i, format(xx[i]))
    }
    if (is.unsorted(xx) && is.unsorted(rev(xx)))
        refuse(call, "xx must rise or fall throughout: %s",
               describe_against(first_against(xx, strictly = FALSE), xx, "xx", NULL))
    .Call(C_hunt, as_real(xx), as_real(x), as.integer(guess))
}

polint <- function(xa, ya, x) {
    call <- sys.call()
    xa <- plain_numbers(xa, "xa", call)
    ya <- plain_numbers(ya, "ya", call)
    x <- plain_numbers(x, "x", call)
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
    if (is.integer(r)) refuse(call, "%s", collapse_text(xa, "xa", r[2L], r[3L], x, "x", r[1L], NULL))
    r
}
