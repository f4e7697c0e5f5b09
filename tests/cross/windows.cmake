# Tests of the Windows build. Cross-built, they run under the emulator
# (CMAKE_CROSSCOMPILING_EMULATOR, Wine), and a native build of the host,
# named by NEVTABD_HOST_BUILD, watches the driver from outside and supplies
# the results the Windows build must reproduce bit for bit.
# Included from tests/CMakeLists.txt: paths are relative to tests/.

add_test(NAME exported_symbols
  COMMAND ${CMAKE_COMMAND} -DLIB=$<TARGET_FILE:nevtabd> -DOBJDUMP=${CMAKE_OBJDUMP}
          -DSYMBOLS=${PROJECT_SOURCE_DIR}/export/symbols.txt
          -P ${CMAKE_CURRENT_SOURCE_DIR}/build/check_exports_pe.cmake)
add_test(NAME exported_symbols_status
  COMMAND ${CMAKE_COMMAND} -DLIB=$<TARGET_FILE:nevtabd_status> -DOBJDUMP=${CMAKE_OBJDUMP}
          -DSYMBOLS=${PROJECT_SOURCE_DIR}/export/status-symbols.txt
          -P ${CMAKE_CURRENT_SOURCE_DIR}/build/check_exports_pe.cmake)

# Exit codes as a Windows parent sees them: the whole code, not modulo 256.
add_executable(windows_process_tests process/windows_process_test.cpp)
target_link_libraries(windows_process_tests PRIVATE GTest::gtest_main)
target_compile_options(windows_process_tests PRIVATE ${NEVTABD_WARNINGS})
add_dependencies(windows_process_tests nevtabd_driver)
gtest_discover_tests(windows_process_tests)

if(NOT CMAKE_CROSSCOMPILING)
  return()
endif()
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "cross-built tests run under an emulator: set CMAKE_CROSSCOMPILING_EMULATOR (wine64)")
endif()
set(host "${NEVTABD_HOST_BUILD}")
if(NOT EXISTS "${host}/tests/process_tests" OR NOT EXISTS "${host}/tests/nevtabd_crosscheck")
  message(FATAL_ERROR "NEVTABD_HOST_BUILD must name a native build with the targets "
                      "process_tests and nevtabd_crosscheck built (got '${host}')")
endif()
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)

add_test(NAME process_tests_windows COMMAND "${host}/tests/process_tests")
set_tests_properties(process_tests_windows PROPERTIES ENVIRONMENT
  "NEVTABD_DRIVER=${emulator} $<TARGET_FILE:nevtabd_driver>;NEVTABD_TARGET=windows")

set(out "${CMAKE_CURRENT_BINARY_DIR}/crosscheck")
add_test(NAME crosscheck_host COMMAND "${host}/tests/nevtabd_crosscheck" "${out}-host.txt")
add_test(NAME crosscheck_windows COMMAND nevtabd_crosscheck "${out}-windows.txt")
set_tests_properties(crosscheck_host crosscheck_windows PROPERTIES FIXTURES_SETUP crosscheck)
add_test(NAME crosscheck_identical
  COMMAND ${CMAKE_COMMAND} -E compare_files "${out}-host.txt" "${out}-windows.txt")
set_tests_properties(crosscheck_identical PROPERTIES FIXTURES_REQUIRED crosscheck)
