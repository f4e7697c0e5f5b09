# nevtabd_engine.h as any caller may compile it: C89 to C2x and C++98 to
# C++20, strict warnings as errors, one object a standard. The build's own
# compilers make them as targets; on a native build the other family's
# compilers (clang beside GCC, GCC beside clang) make them too, so that both
# families read the header under every standard.
set(engine_header_c "${CMAKE_CURRENT_SOURCE_DIR}/build/engine_header.c")
set(engine_header_cxx "${CMAKE_CURRENT_BINARY_DIR}/engine_header/engine_header.cpp")
file(CONFIGURE OUTPUT "${engine_header_cxx}" CONTENT "#include \"${engine_header_c}\"\n")
set(engine_header_flags -Wall -Wextra -pedantic -Werror)
set(engine_header_c_standards 90 99 11 17 23)
set(engine_header_cxx_standards 98 11 14 17 20)

foreach(lang IN ITEMS c cxx)
  string(TOUPPER "${lang}" LANG)
  foreach(std IN LISTS engine_header_${lang}_standards)
    add_library(engine_header_${lang}${std} OBJECT "${engine_header_${lang}}")
    set_target_properties(engine_header_${lang}${std} PROPERTIES
      ${LANG}_STANDARD ${std} ${LANG}_STANDARD_REQUIRED ON ${LANG}_EXTENSIONS OFF)
    target_include_directories(engine_header_${lang}${std} PRIVATE "${PROJECT_SOURCE_DIR}/include")
    target_compile_options(engine_header_${lang}${std} PRIVATE ${engine_header_flags})
  endforeach()
endforeach()

if(CMAKE_CROSSCOMPILING)
  return()
endif()
if(CMAKE_C_COMPILER_ID STREQUAL "GNU")
  set(other clang)
  find_program(NEVTABD_OTHER_C NAMES clang clang-14 clang-15 clang-16)
  find_program(NEVTABD_OTHER_CXX NAMES clang++ clang++-14 clang++-15 clang++-16)
else()
  set(other gcc)
  find_program(NEVTABD_OTHER_C NAMES gcc)
  find_program(NEVTABD_OTHER_CXX NAMES g++)
endif()
if(NOT NEVTABD_OTHER_C OR NOT NEVTABD_OTHER_CXX)
  message(FATAL_ERROR "nevtabd_engine.h is checked under ${other} too: install it, or name "
                      "its compilers as NEVTABD_OTHER_C and NEVTABD_OTHER_CXX")
endif()
set(objects)
set(dir "${CMAKE_CURRENT_BINARY_DIR}/engine_header")
foreach(lang IN ITEMS c cxx)
  string(TOUPPER "${lang}" LANG)
  foreach(std IN LISTS engine_header_${lang}_standards)
    if(lang STREQUAL "c")
      set(flag -std=c${std})
      if(std STREQUAL "23")
        set(flag -std=c2x)  # the name GCC 12 and clang 14 know
      endif()
    else()
      set(flag -std=c++${std})
    endif()
    set(object "${dir}/${other}_${lang}${std}.o")
    add_custom_command(OUTPUT "${object}"
      COMMAND "${NEVTABD_OTHER_${LANG}}" ${flag} ${engine_header_flags}
              -I "${PROJECT_SOURCE_DIR}/include" -c "${engine_header_${lang}}" -o "${object}"
      DEPENDS "${engine_header_${lang}}" "${engine_header_c}"
              "${PROJECT_SOURCE_DIR}/include/nevtabd_engine.h"
              "${PROJECT_SOURCE_DIR}/include/nevtabd.h"
      COMMENT "nevtabd_engine.h as ${flag} by ${other}" VERBATIM)
    list(APPEND objects "${object}")
  endforeach()
endforeach()
add_custom_target(engine_header_${other} ALL DEPENDS ${objects})
