## tinytest is only suggested: without it the tests are skipped, not failed.
if (requireNamespace("tinytest", quietly = TRUE)) tinytest::test_package("nevtabd")
