# The R package compiles the library's own files, reached through links into
# the repository, never copies that could drift:
# - every source of the numerics (SOURCES, the library's, relative to ROOT
#   or absolute), every file they include and the build manifest are in the
#   package's src/ (PKG/src) as the library's files themselves;
# - what the package's own sources include is theirs or the library's;
# - configure names the objects from that manifest and writes into Makevars
#   the manifest's floating-point flags that the compiler takes, run with
#   R's compiler (which takes them all) and with one that refuses a flag.
# WORK is a scratch folder, R the R program.
cmake_minimum_required(VERSION 3.21)
include("${CMAKE_CURRENT_LIST_DIR}/package_sources.cmake")
set(src "${PKG}/src")
set(manifest ${NEVTABD_PACKAGE_MANIFEST})
set(bad "")

set(relative "")
foreach(file IN LISTS SOURCES)
  if(IS_ABSOLUTE "${file}")
    file(RELATIVE_PATH file "${ROOT}" "${file}")
  endif()
  list(APPEND relative "${file}")
endforeach()
set(SOURCES "${relative}")
file(REAL_PATH "${src}" src_real)

# Whether src/REL is ROOT/REL itself, not a copy that could drift.
function(is_library_file rel out)
  set(${out} FALSE PARENT_SCOPE)
  if(EXISTS "${ROOT}/${rel}")
    file(REAL_PATH "${src}/${rel}" in_package)
    file(REAL_PATH "${ROOT}/${rel}" in_library)
    if(in_package STREQUAL in_library)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

nevtabd_package_closure(numerics lost "${src}" ${SOURCES})
list(APPEND bad ${lost})
foreach(rel IN LISTS numerics manifest)
  is_library_file("${rel}" ok)
  if(NOT ok)
    list(APPEND bad "src/${rel}: not the library's ${rel}")
  endif()
endforeach()

nevtabd_package_own(own "${src}")
nevtabd_package_closure(reached lost "${src}" ${own})
list(APPEND bad ${lost})
foreach(rel IN LISTS reached)
  is_library_file("${rel}" ok)
  file(REAL_PATH "${src}/${rel}" real)
  string(FIND "${real}" "${src_real}/" at)
  if(NOT ok AND NOT at EQUAL 0)
    list(APPEND bad "src/${rel}: neither the package's own file nor the library's")
  endif()
endforeach()

# configure, as R CMD INSTALL runs it, writing its Makevars to WORK.
execute_process(COMMAND "${R}" RHOME OUTPUT_VARIABLE r_home OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND "${R}" CMD config CXX17 OUTPUT_VARIABLE r_cxx
                OUTPUT_STRIP_TRAILING_WHITESPACE)
file(STRINGS "${ROOT}/${manifest}" fp_flags REGEX "^fp-flag ")
list(TRANSFORM fp_flags REPLACE "^fp-flag " "")
if(NOT fp_flags)
  message(FATAL_ERROR "${ROOT}/${manifest} names no floating-point flag")
endif()
list(GET fp_flags 0 refused)
# An R whose C++ compiler refuses one flag, and is R's otherwise.
set(stand_in "${WORK}/refusing-R")
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${stand_in}/bin/R" "#!/bin/sh
if [ \"$*\" = 'CMD config CXX17' ]; then echo '${stand_in}/cxx'; exit 0; fi
unset R_HOME
exec '${R}' \"$@\"
")
file(WRITE "${stand_in}/cxx" "#!/bin/sh
for a in \"$@\"; do [ \"$a\" = '${refused}' ] && exit 1; done
exec ${r_cxx} \"$@\"
")
file(CHMOD "${stand_in}/bin/R" "${stand_in}/cxx" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

string(REGEX REPLACE "\\.cpp(;|$)" ".o\\1" expected_objects "${SOURCES};${own}")
list(SORT expected_objects)
set(taken_by_r "${fp_flags}")
set(taken_by_stand_in "${fp_flags}")
list(REMOVE_ITEM taken_by_stand_in "${refused}")
foreach(case IN ITEMS r stand_in)
  if(case STREQUAL "r")
    set(home "${r_home}")
    set(what "R's compiler")
  else()
    set(home "${stand_in}")
    set(what "a compiler refusing ${refused}")
  endif()
  set(out "${WORK}/${case}/Makevars")
  file(MAKE_DIRECTORY "${WORK}/${case}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=R_ARCH_BIN "R_HOME=${home}"
            "NEVTABD_MAKEVARS=${out}" sh ./configure
    WORKING_DIRECTORY "${PKG}" RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${out}")
    list(APPEND bad "configure with ${what} failed: ${log}")
    continue()
  endif()
  file(STRINGS "${out}" objects REGEX "^OBJECTS = ")
  string(REGEX REPLACE "^OBJECTS = " "" objects "${objects}")
  separate_arguments(objects UNIX_COMMAND "${objects}")
  list(SORT objects)
  if(NOT objects STREQUAL expected_objects)
    list(APPEND bad "with ${what}, Makevars compiles [${objects}], not [${expected_objects}]")
  endif()
  file(STRINGS "${out}" flags REGEX "^PKG_CXXFLAGS = ")
  string(REGEX REPLACE "^PKG_CXXFLAGS = |\\$\\([A-Za-z_]+\\)" "" flags "${flags}")
  separate_arguments(flags UNIX_COMMAND "${flags}")
  if(NOT flags STREQUAL taken_by_${case})
    list(APPEND bad "with ${what}, Makevars has the flags [${flags}], not [${taken_by_${case}}]")
  endif()
endforeach()

if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "the package does not compile the library's sources:\n  ${text}")
endif()
list(LENGTH numerics n)
message(STATUS "the package reaches the library's ${n} files of the numerics; "
               "configure takes the flags the compiler takes")
