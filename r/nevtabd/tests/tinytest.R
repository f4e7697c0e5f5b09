tinytest::test_package("nevtabd")
