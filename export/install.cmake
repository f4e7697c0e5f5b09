# What `cmake --install` puts in place, laid out by GNUInstallDirs:
#   bin/       the Windows DLLs
#   lib/       the shared libraries (their links, the Windows import libraries),
#              or with BUILD_SHARED_LIBS off the archives libnevtabd.a and
#              libnevtabd_status.a
#   include/   nevtabd.h, nevtabd_status.h, nevtabd_engine.h and the Fortran
#              interface nevtabd.f90
#   lib/cmake/nevtabd/   the CMake package: find_package(nevtabd CONFIG), one
#                        target per library
#   lib/pkgconfig/       nevtabd.pc and nevtabd_status.pc
# Both packages name their paths relative to their own location, so the
# installed tree works from wherever it is copied to.
# Components: Runtime is what a program needs to run (the versioned library
# or the DLL; nothing for the archives), Development the rest.
include(CMakePackageConfigHelpers)

# The libraries given, each with its pkg-config file export/package/<name>.pc.in.
function(nevtabd_install)
  set(cmakedir "${CMAKE_INSTALL_LIBDIR}/cmake/nevtabd")
  set(pkgdir "${PROJECT_SOURCE_DIR}/export/package")
  set(out "${PROJECT_BINARY_DIR}/package")

  install(TARGETS ${ARGN} EXPORT nevtabd-targets
    RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT Runtime
    LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT Runtime
            NAMELINK_COMPONENT Development
    ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT Development
    PUBLIC_HEADER DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT Development)
  # Source, not a compiled module: .mod files are compiler-specific.
  install(FILES "${PROJECT_SOURCE_DIR}/include/nevtabd.f90"
          DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT Development)

  install(EXPORT nevtabd-targets NAMESPACE nevtabd:: DESTINATION "${cmakedir}"
          COMPONENT Development)
  set(NEVTABD_FORTRAN_MODULE "${CMAKE_INSTALL_INCLUDEDIR}/nevtabd.f90")
  configure_package_config_file("${pkgdir}/nevtabd-config.cmake.in"
    "${out}/nevtabd-config.cmake" INSTALL_DESTINATION "${cmakedir}"
    PATH_VARS NEVTABD_FORTRAN_MODULE)
  # 1.x serves every request for 1.y with y <= x; the bitness must match.
  write_basic_package_version_file("${out}/nevtabd-config-version.cmake"
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES "${out}/nevtabd-config.cmake" "${out}/nevtabd-config-version.cmake"
          DESTINATION "${cmakedir}" COMPONENT Development)

  # pkg-config's ${pcfiledir} is the .pc file's own folder: the prefix is
  # named from there unless the install folders were given as absolute paths.
  set(pcdir "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
  if(IS_ABSOLUTE "${pcdir}")
    set(NEVTABD_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  else()
    file(RELATIVE_PATH up "/p/${pcdir}" "/p")
    string(REGEX REPLACE "/$" "" up "${up}")
    set(NEVTABD_PC_PREFIX "\${pcfiledir}/${up}")
  endif()
  foreach(dir LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
      set(NEVTABD_PC_${dir} "${CMAKE_INSTALL_${dir}}")
    else()
      set(NEVTABD_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
    endif()
  endforeach()
  # No Libs.private: the archives' objects call nothing beyond the C library
  # and the compiler's support library (__cpu_model) that every driver links.
  foreach(lib IN LISTS ARGN)
    configure_file("${pkgdir}/${lib}.pc.in" "${out}/${lib}.pc" @ONLY)
    install(FILES "${out}/${lib}.pc" DESTINATION "${pcdir}" COMPONENT Development)
  endforeach()
endfunction()
