# macOS: the dylibs are found through their install names, relative to the
# loader's rpath. The main one is linked against R's shared library because
# R packages on macOS are; it calls nothing in R, so a build without R works
# as well. The status library is not: its codes are function results, which
# R's .C drops, and a recorded libR would keep it from loading where R is
# not installed, for the callers it is made for.
# Nothing in it needs a system library newer than macOS 10.13 (x86_64) or
# 11 (arm64), the oldest targets of CRAN's builds: tools/suites/40-macos.sh
# checks the objects' undefined symbols against tools/macos-symbols.txt.

set(_nevtabd_r_home "")
if(NOT CMAKE_CROSSCOMPILING)  # the build host's R is of another platform
  find_program(NEVTABD_R_EXECUTABLE R)
  if(NEVTABD_R_EXECUTABLE)
    execute_process(COMMAND "${NEVTABD_R_EXECUTABLE}" RHOME
                    OUTPUT_VARIABLE _nevtabd_r_home OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
endif()
# R's own lib/libR.dylib first, else the framework (R.framework).
find_library(NEVTABD_R_LIBRARY NAMES libR.dylib R
             HINTS "${_nevtabd_r_home}/lib"
             PATHS /Library/Frameworks)
if(NEVTABD_R_LIBRARY AND NOT NEVTABD_R_LIBRARY MATCHES "(\\.dylib|\\.tbd|\\.framework)$")
  message(STATUS "Not a macOS library, not linked: ${NEVTABD_R_LIBRARY}")
  set(NEVTABD_R_LIBRARY "")
endif()
if(NEVTABD_R_LIBRARY)
  set(_nevtabd_link_r_default ON)
else()
  set(_nevtabd_link_r_default OFF)
endif()
option(NEVTABD_LINK_R "Link the main dylib against R's shared library (found: ${NEVTABD_R_LIBRARY})"
       ${_nevtabd_link_r_default})

function(nevtabd_platform_settings target)
  # The install name carries the ABI's major version (@rpath/libnevtabd.1.dylib,
  # @rpath/libnevtabd_status.1.dylib).
  # dyld refuses a dylib whose current version is below the compatibility
  # version a caller was linked with: every 1.x has the same ABI.
  set_target_properties(${target} PROPERTIES
    MACOSX_RPATH ON
    INSTALL_NAME_DIR "@rpath"
    BUILD_WITH_INSTALL_NAME_DIR ON
    MACHO_COMPATIBILITY_VERSION ${PROJECT_VERSION_MAJOR}.0.0
    MACHO_CURRENT_VERSION ${PROJECT_VERSION})
  if(NEVTABD_LINK_R AND target STREQUAL "nevtabd")
    if(NOT NEVTABD_R_LIBRARY)
      message(FATAL_ERROR "NEVTABD_LINK_R is ON but R's library was not found; "
                          "set NEVTABD_R_LIBRARY or turn NEVTABD_LINK_R off")
    endif()
    target_link_libraries(${target} PRIVATE "${NEVTABD_R_LIBRARY}")
  endif()
endfunction()
