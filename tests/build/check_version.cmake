# The release is stated three times, as literals where CMake cannot reach:
# the project (VERSION), the public header (HEADER), the R package's
# DESCRIPTION; they must agree.
file(STRINGS "${HEADER}" lines REGEX "^#define NEVTABD_VERSION_[A-Z]+ ")
foreach(part MAJOR MINOR PATCH STRING)
  set(found "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^#define NEVTABD_VERSION_${part} +\"?([0-9.]+)\"?$")
      set(found "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(found STREQUAL "")
    message(FATAL_ERROR "${HEADER}: no NEVTABD_VERSION_${part} literal")
  endif()
  set(header_${part} "${found}")
endforeach()
set(header "${header_MAJOR}.${header_MINOR}.${header_PATCH}")

file(STRINGS "${DESCRIPTION}" line REGEX "^Version:")
string(REGEX REPLACE "^Version: *" "" description "${line}")

if(NOT header STREQUAL VERSION OR NOT header_STRING STREQUAL VERSION
   OR NOT description STREQUAL VERSION)
  message(FATAL_ERROR "versions differ: project ${VERSION}, header ${header} "
                      "(string ${header_STRING}), DESCRIPTION ${description}")
endif()
message(STATUS "version ${VERSION} everywhere")
