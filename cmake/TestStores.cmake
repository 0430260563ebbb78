# vxa_store_test_properties(VAR PROGRAM [MACHINE_WIDE]): the test properties
# for a program whose tests use the machine-wide settings store. Each program
# gets a store of its own (a folder, or on Windows a registry tree of its own
# in a build with its tests, platform/win32/SettingsRootKey.h), so such
# programs run side by side and only one program's tests take turns.
# MACHINE_WIDE: the tests also use what a Windows machine (a Wine prefix)
# shares between all its processes, the debug channel or class
# registrations; there every such test takes turns with the others. The
# debug channel elsewhere is per process.
function(vxa_store_test_properties var program)
  cmake_parse_arguments(ARG "MACHINE_WIDE" "" "" ${ARGN})
  if(WIN32)
    # The machine-wide lock also keeps the program's own tests apart.
    if(ARG_MACHINE_WIDE)
      set(lock machine_settings)
    else()
      set(lock store_${program})
    endif()
    set(${var} RESOURCE_LOCK ${lock} ENVIRONMENT VXA_SETTINGS_TEST_ROOT=${program} PARENT_SCOPE)
  else()
    set(${var} RESOURCE_LOCK store_${program}
        ENVIRONMENT VXA_SETTINGS_ROOT=${CMAKE_BINARY_DIR}/test-stores/${program} PARENT_SCOPE)
  endif()
endfunction()
