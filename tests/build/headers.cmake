# Every header of the sources compiles on its own, including what it uses,
# so that a reader's tools (clangd, ctags) see each one whole: one object
# a header, built with the rest of the tests.
file(GLOB nevtabd_own_headers RELATIVE "${PROJECT_SOURCE_DIR}" CONFIGURE_DEPENDS
     "${PROJECT_SOURCE_DIR}/interp/*.h" "${PROJECT_SOURCE_DIR}/interp/kernels/*.h"
     "${PROJECT_SOURCE_DIR}/diag/*.h" "${PROJECT_SOURCE_DIR}/export/*.h")
set(units)
foreach(header IN LISTS nevtabd_own_headers)
  string(MAKE_C_IDENTIFIER "${header}" name)
  set(unit "${CMAKE_CURRENT_BINARY_DIR}/alone/${name}.cpp")
  file(CONFIGURE OUTPUT "${unit}" CONTENT "#include \"${header}\"\n")
  list(APPEND units "${unit}")
endforeach()
add_library(nevtabd_headers_alone OBJECT ${units})
target_include_directories(nevtabd_headers_alone PRIVATE "${PROJECT_SOURCE_DIR}"
                           "${PROJECT_SOURCE_DIR}/include")
target_compile_options(nevtabd_headers_alone PRIVATE ${NEVTABD_WARNINGS} ${NEVTABD_FP_FLAGS})
