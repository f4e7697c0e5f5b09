# Runs one tinytest file and fails the process on any failed expectation.
#   Rscript run.R FILE
file <- commandArgs(trailingOnly = TRUE)[1]
results <- tinytest::run_test_file(file, verbose = 0)
print(results)
failed <- sum(!as.logical(results))
cat(sprintf("%d passed, %d failed\n", length(results) - failed, failed))
if (failed > 0 || length(results) == 0) quit(status = 1)
