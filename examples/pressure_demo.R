# R's own table of the vapour pressure of mercury (datasets::pressure, 19
# points from 0 to 360 degrees C) interpolated by nevtab() at orders 0 to 5,
# beside approx() and spline(): a short table of values and a plot.
#
#   Rscript examples/pressure_demo.R [PNG]
library(nevtabd)

args <- commandArgs(trailingOnly = TRUE)
png_path <- if (length(args) >= 1) args[1] else file.path(tempdir(), "pressure_demo.png")

temp <- datasets::pressure$temperature
pres <- datasets::pressure$pressure
orders <- 0:5

grid <- seq(min(temp), max(temp), by = 0.25)
fits <- sapply(orders, function(k) nevtab(temp, pres, grid, order = k))
colnames(fits) <- paste("order", orders)

at <- c(10, 55, 130, 205, 290, 345)
tab <- cbind(sapply(orders, function(k) nevtab(temp, pres, at, order = k)),
             approx(temp, pres, at)$y,
             spline(temp, pres, xout = at)$y)
heads <- c("deg C", paste("order", orders), "approx", "spline")

cat("Vapour pressure of mercury (mm Hg) between the tabulated temperatures\n")
cat("(every 20 degrees C from 0 to 360), by nevtab() of order 0 to 5:\n\n")
cat(formatC(heads, width = 9), "\n")
for (i in seq_along(at))
    cat(formatC(at[i], width = 9), formatC(tab[i, ], format = "g", digits = 5, width = 9), "\n")

# Every point of the grid at order 1 is approx()'s linear interpolation.
cat(sprintf("\norder 1 against approx() on %d grid points: largest difference %.3g\n",
            length(grid), max(abs(fits[, 2] - approx(temp, pres, grid)$y))))

png(png_path, width = 1200, height = 560, type = "cairo", res = 96)
op <- par(mfrow = c(1, 2), mar = c(4.5, 4.5, 3, 1))
cols <- c("grey50", hcl.colors(length(orders) - 1, "Dark 3"))
for (scale in c("linear", "log")) {
    log_y <- scale == "log"
    plot(temp, pres, log = if (log_y) "y" else "", pch = 19, cex = 1.1,
         xlab = "temperature (degrees C)", ylab = "pressure (mm Hg)",
         main = sprintf("datasets::pressure, %s scale", scale),
         ylim = if (log_y) range(pres) else c(0, max(pres) * 1.05))
    for (k in seq_along(orders)) {
        y <- fits[, k]
        if (log_y) y[y <= 0] <- NA  # a low order can dip below zero near 0 degrees
        lines(grid, y, col = cols[k], lwd = if (k == 1) 1 else 1.6,
              type = if (orders[k] == 0) "s" else "l")
    }
    lines(spline(temp, pres, n = 721), col = "black", lty = 2)
    legend("topleft", bty = "n", cex = 0.85,
           legend = c(paste("nevtab, order", orders), "spline()", "table"),
           col = c(cols, "black", "black"), lty = c(rep(1, length(orders)), 2, NA),
           pch = c(rep(NA, length(orders) + 1), 19), lwd = 1.6)
}
par(op)
invisible(dev.off())
cat("\nplot written to", normalizePath(png_path), "\n")
