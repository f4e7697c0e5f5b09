# What the R package compiles of the files under its src/ folder.

# Where configure reads the library's build manifest, in src/.
set(NEVTABD_PACKAGE_MANIFEST export/manifest.txt)

# OUT: ARGN (paths relative to SRC) and every file they include with quotes,
# transitively, relative to SRC, found as the package's compiler finds it:
# beside the including file, then in SRC (its one -I). Every directive
# counts, whatever #if surrounds it. MISSING: a line for each file or
# include found nowhere.
function(nevtabd_package_closure out missing src)
  set(todo ${ARGN})
  set(seen "")
  set(lost "")
  set(directive "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
  while(todo)
    list(POP_FRONT todo file)
    if(file IN_LIST seen)
      continue()
    endif()
    if(NOT EXISTS "${src}/${file}" OR IS_DIRECTORY "${src}/${file}")
      list(APPEND lost "src/${file}: not in the package")
      continue()
    endif()
    list(APPEND seen "${file}")
    get_filename_component(dir "${file}" DIRECTORY)
    file(STRINGS "${src}/${file}" lines REGEX "${directive}")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "${directive}" _ "${line}")
      set(name "${CMAKE_MATCH_1}")
      if(NOT dir STREQUAL "" AND EXISTS "${src}/${dir}/${name}")
        set(found "${dir}/${name}")
      elseif(EXISTS "${src}/${name}")
        set(found "${name}")
      else()
        list(APPEND lost "src/${file}: includes \"${name}\", not in the package")
        continue()
      endif()
      cmake_path(NORMAL_PATH found)
      list(APPEND todo "${found}")
    endforeach()
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
  set(${missing} "${lost}" PARENT_SCOPE)
endfunction()

# OUT: the `core` sources of the build manifest FILE.
function(nevtabd_manifest_core out file)
  file(STRINGS "${file}" lines REGEX "^core ")
  list(TRANSFORM lines REPLACE "^core " "")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# OUT: the package's own sources, the C++ files at the top of SRC.
function(nevtabd_package_own out src)
  file(GLOB own LIST_DIRECTORIES false RELATIVE "${src}" "${src}/*.cpp")
  set(${out} "${own}" PARENT_SCOPE)
endfunction()
