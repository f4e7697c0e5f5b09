# Windows: the DLL is named nevtabd.dll, as R's dyn.load and .C(PACKAGE =)
# expect. Windows finds a DLL in the folder of the program that loads it, so
# the build's programs (tests, examples) are put beside it.
if(NOT DEFINED CMAKE_RUNTIME_OUTPUT_DIRECTORY)
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
endif()

function(nevtabd_platform_settings target)
  set_target_properties(${target} PROPERTIES PREFIX "" IMPORT_PREFIX "")
endfunction()
