# vxa_store_test_properties(VAR PROGRAM [MACHINE_WIDE]): the test properties
# for a program whose tests use the machine-wide settings store. Each program
# gets a store of its own: a folder, or in the Windows build with its tests a
# registry tree (platform/win32/MachineKeyPath.h), so no test writes the real
# key, such programs run side by side and only one program's tests take turns.
# The debug channel is per process everywhere as the tests capture it
# (tests/support/DebugCapture.h).
# Under Wine at most two store tests run at once (the slots of "wine_store"
# in cmake/WineTestResources.json, which the windows test presets name):
# eight side by side left several a run hanging in Wine's own waits or exit
# (docs/reliability.md, "Test runs under Wine"); two at once did not.
# MACHINE_WIDE: the tests also use what a Windows machine (a Wine prefix)
# shares between all its processes, such as class registrations; under Wine
# such tests take turns with every other test that does.
function(vxa_store_test_properties var program)
  cmake_parse_arguments(ARG "MACHINE_WIDE" "" "" ${ARGN})
  if(WIN32)
    # The machine-wide lock also keeps the program's own tests apart.
    if(ARG_MACHINE_WIDE)
      set(lock machine_settings)
    else()
      set(lock store_${program})
    endif()
    set(${var} RESOURCE_LOCK ${lock} RESOURCE_GROUPS wine_store:1
        ENVIRONMENT VXA_SETTINGS_TEST_ROOT=${program} PARENT_SCOPE)
  else()
    set(${var} RESOURCE_LOCK store_${program}
        ENVIRONMENT VXA_SETTINGS_ROOT=${CMAKE_BINARY_DIR}/test-stores/${program} PARENT_SCOPE)
  endif()
endfunction()
