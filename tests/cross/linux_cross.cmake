# Tests of a Linux build for another processor (export/aarch64-linux-gnu*.cmake,
# export/s390x-linux-gnu.cmake). Cross-built, every test program runs under
# the emulator (CMAKE_CROSSCOMPILING_EMULATOR, qemu-user), and a native build
# of the host, named by NEVTABD_HOST_BUILD, supplies the results and records
# the target must reproduce byte for byte, and watches the emulated driver
# from outside as well.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "cross-built tests run under an emulator: set CMAKE_CROSSCOMPILING_EMULATOR "
                      "(qemu-${CMAKE_SYSTEM_PROCESSOR}-static -L /usr/<triple>)")
endif()
set(host "${NEVTABD_HOST_BUILD}")
foreach(program process_tests nevtabd_crosscheck nevtabd_refusals)
  if(NOT EXISTS "${host}/tests/${program}")
    message(FATAL_ERROR "NEVTABD_HOST_BUILD must name a native build with the targets "
                        "process_tests, nevtabd_crosscheck and nevtabd_refusals built "
                        "(got '${host}')")
  endif()
endforeach()
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
set(target ${CMAKE_SYSTEM_PROCESSOR})

# The host's harness, the target's driver: a failure of the target's own
# process_tests above is then told apart from one of its driver.
add_test(NAME process_tests_host COMMAND "${host}/tests/process_tests")
set_tests_properties(process_tests_host PROPERTIES ENVIRONMENT
  "NEVTABD_DRIVER=${emulator} $<TARGET_FILE:nevtabd_driver>;NEVTABD_TARGET=linux")

set(out "${CMAKE_CURRENT_BINARY_DIR}/crosscheck")
add_test(NAME crosscheck_host COMMAND "${host}/tests/nevtabd_crosscheck" "${out}-host.txt")
add_test(NAME crosscheck_${target} COMMAND nevtabd_crosscheck "${out}-${target}.txt")
set_tests_properties(crosscheck_host crosscheck_${target} PROPERTIES FIXTURES_SETUP crosscheck)
add_test(NAME crosscheck_identical
  COMMAND ${CMAKE_COMMAND} -E compare_files "${out}-host.txt" "${out}-${target}.txt")
set_tests_properties(crosscheck_identical PROPERTIES FIXTURES_REQUIRED crosscheck)

# The refusals of the host's runner and driver, and of the target's (the
# test `refusals` above, both under the emulator), line for line.
add_test(NAME refusals_host COMMAND "${host}/tests/nevtabd_refusals"
                                    "${CMAKE_CURRENT_BINARY_DIR}/refusals-host.txt")
set_tests_properties(refusals_host refusals PROPERTIES FIXTURES_SETUP refusals)
add_test(NAME refusals_identical
  COMMAND diff --text -u "${CMAKE_CURRENT_BINARY_DIR}/refusals-host.txt"
          "${CMAKE_CURRENT_BINARY_DIR}/refusals.txt")
set_tests_properties(refusals_identical PROPERTIES FIXTURES_REQUIRED refusals)
