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
# The tarball holds the linked sources' contents, as they are now.
file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION "${WORK}/unpacked")
file(GLOB_RECURSE links LIST_DIRECTORIES false RELATIVE "${PKG}/src" "${PKG}/src/*")
foreach(f IN LISTS links)
  if(IS_SYMLINK "${PKG}/src/${f}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
      "${PKG}/src/${f}" "${WORK}/unpacked/nevtabd/src/${f}" RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
      message(FATAL_ERROR "src/${f} in the tarball is not the library's file")
    endif()
  endif()
endforeach()
execute_process(COMMAND "${R}" CMD INSTALL --no-test-load -l "${LIB}" ${tarball}
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "R CMD INSTALL failed: ${rc}")
endif()
