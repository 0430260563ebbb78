# vxa_store_test_properties(VAR PROGRAM [MACHINE_WIDE]): the test properties
# for a program whose tests use the machine-wide settings store. Each program
# gets a store of its own: a folder, or in the Windows build with its tests a
# registry tree (platform/win32/MachineKeyPath.h), so no test writes the real
# key. Natively such programs run side by side and only one program's tests
# take turns (the debug channel is per process there).
# MACHINE_WIDE: the tests also use what a Windows machine (a Wine prefix)
# shares between all its processes, the debug channel or class registrations.
# Under Wine every store test still takes turns with the others for now:
# run side by side, Wine now and then leaves a test process that started
# children hanging at its end (docs/reliability.md, "Test runs under Wine").
function(vxa_store_test_properties var program)
  if(WIN32)
    set(${var} RESOURCE_LOCK machine_settings ENVIRONMENT VXA_SETTINGS_TEST_ROOT=${program}
        PARENT_SCOPE)
  else()
    set(${var} RESOURCE_LOCK store_${program}
        ENVIRONMENT VXA_SETTINGS_ROOT=${CMAKE_BINARY_DIR}/test-stores/${program} PARENT_SCOPE)
  endif()
endfunction()
