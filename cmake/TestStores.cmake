# vxa_store_test_properties(VAR PROGRAM): the test properties for a program
# whose tests use the machine-wide settings store or the debug channel. The
# folder store is given a root of its own per program, so such programs run
# side by side and only one program's tests take turns (the debug channel is
# per process there). The registry and the debug channel of Windows are
# shared by every process, so there all such tests take turns.
function(vxa_store_test_properties var program)
  if(WIN32)
    set(${var} RESOURCE_LOCK machine_settings PARENT_SCOPE)
  else()
    set(${var} RESOURCE_LOCK store_${program}
        ENVIRONMENT VXA_SETTINGS_ROOT=${CMAKE_BINARY_DIR}/test-stores/${program} PARENT_SCOPE)
  endif()
endfunction()
