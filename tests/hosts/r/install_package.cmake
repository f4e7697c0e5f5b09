# R CMD build PKG in WORK, then R CMD INSTALL the tarball into LIB. The
# vignette is built and checked by the package suite, not here.
file(REMOVE_RECURSE "${WORK}" "${LIB}")
file(MAKE_DIRECTORY "${WORK}" "${LIB}")
execute_process(COMMAND "${R}" CMD build --no-manual --no-build-vignettes "${PKG}"
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "R CMD build failed: ${rc}")
endif()
file(GLOB tarball "${WORK}/nevtabd_*.tar.gz")
# The tarball holds the linked files' contents, as they are now: the
# library's sources in src/, the golden cases in inst/extdata/.
file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION "${WORK}/unpacked")
file(GLOB_RECURSE links LIST_DIRECTORIES false RELATIVE "${PKG}" "${PKG}/src/*" "${PKG}/inst/*")
foreach(f IN LISTS links)
  if(IS_SYMLINK "${PKG}/${f}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
      "${PKG}/${f}" "${WORK}/unpacked/nevtabd/${f}" RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
      message(FATAL_ERROR "${f} in the tarball is not the linked file")
    endif()
  endif()
endforeach()
execute_process(COMMAND "${R}" CMD INSTALL --no-test-load -l "${LIB}" ${tarball}
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "R CMD INSTALL failed: ${rc}")
endif()
