# Each library's exported names are listed once, the main library's in
# symbols.txt and the status library's in status-symbols.txt; the linker's
# own list for each platform is produced from it.
set(NEVTABD_EXPORT_DIR "${CMAKE_CURRENT_LIST_DIR}")

# The build manifest: the sources of each part and the floating-point flags.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/manifest.txt" _nevtabd_manifest REGEX "^[a-z-]+ ")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${CMAKE_CURRENT_LIST_DIR}/manifest.txt")
foreach(_kind IN ITEMS fp-flag core report status)
  string(TOUPPER "${_kind}" _var)
  string(REPLACE "-" "_" _var "NEVTABD_${_var}")
  set(${_var} "")
  foreach(_entry IN LISTS _nevtabd_manifest)
    if(_entry MATCHES "^${_kind} (.+)$")
      list(APPEND ${_var} "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()

# Every operation rounded to binary64, on every compiler we build with.
set(NEVTABD_FP_FLAGS ${NEVTABD_FP_FLAG})
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
  list(APPEND NEVTABD_FP_FLAGS -msse2 -mfpmath=sse)
endif()

# The libraries' interface is C: without exceptions and run-time type
# information their code needs nothing of the C++ runtime, so they load
# with the system's C library alone.
set(NEVTABD_NO_RUNTIME_FLAGS -fno-exceptions -fno-rtti)

# The few settings of the Windows DLL and the macOS dylib beyond the names.
if(WIN32)
  include("${CMAKE_CURRENT_LIST_DIR}/windows.cmake")
elseif(APPLE)
  include("${CMAKE_CURRENT_LIST_DIR}/macos.cmake")
endif()

function(nevtabd_export_symbols target names)
  file(STRINGS "${NEVTABD_EXPORT_DIR}/${names}" NEVTABD_SYMBOLS REGEX "^[a-z_]+$")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${NEVTABD_EXPORT_DIR}/${names}")
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/export")
  # Each list is written only when it changes, so a new configure relinks nothing.
  if(WIN32)
    set(def "EXPORTS\n")
    foreach(s IN LISTS NEVTABD_SYMBOLS)
      string(APPEND def "    ${s}\n")
    endforeach()
    file(CONFIGURE OUTPUT "${dir}/${target}.def" CONTENT "${def}" @ONLY)
    target_sources(${target} PRIVATE "${dir}/${target}.def")
    nevtabd_platform_settings(${target})
  elseif(APPLE)
    set(list "")
    foreach(s IN LISTS NEVTABD_SYMBOLS)
      string(APPEND list "_${s}\n")
    endforeach()
    file(CONFIGURE OUTPUT "${dir}/${target}.exp" CONTENT "${list}" @ONLY)
    target_link_options(${target} PRIVATE "LINKER:-exported_symbols_list,${dir}/${target}.exp")
    nevtabd_platform_settings(${target})
  else()
    set(map "{\n  global:\n")
    foreach(s IN LISTS NEVTABD_SYMBOLS)
      string(APPEND map "    ${s};\n")
    endforeach()
    string(APPEND map "  local:\n    *;\n};\n")
    file(CONFIGURE OUTPUT "${dir}/${target}.map" CONTENT "${map}" @ONLY)
    # CMake links the C++ runtime because the objects are C++: --as-needed
    # drops it, as Debian's GCC does by default and clang does not.
    target_link_options(${target} PRIVATE "LINKER:--version-script=${dir}/${target}.map"
                        "LINKER:--no-undefined" "LINKER:--as-needed")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${dir}/${target}.map")
  endif()
endfunction()
