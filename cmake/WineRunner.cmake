# vxa_use_wine_runner(): in the Windows cross build, every test process runs
# under Wine in a prefix private to this build (CMAKE_CROSSCOMPILING_EMULATOR
# in the caller's scope). Elsewhere it does nothing.
#
# A program still running at its deadline has every thread's stack dumped
# (into the test's output and build/<preset>/hang-dumps/) and is killed, so a
# hang is seen where it waits instead of only as ctest's timeout. The deadline
# is VXA_HANG_DUMP_AFTER in the test's environment (vxa_hang_dump_properties
# gives it from the test's timeout), or VXA_WINE_HANG_SECONDS.
set(VXA_WINE_HANG_SECONDS 100 CACHE STRING
    "Seconds a Windows test program may run under Wine before its threads are dumped and it is killed")

function(vxa_use_wine_runner)
  if(NOT (WIN32 AND CMAKE_CROSSCOMPILING))
    return()
  endif()
  set(VXA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(VXA_HANG_DUMP_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/wine-hang-dump.py)
  set(VXA_HANG_DUMP_FOLDER ${CMAKE_BINARY_DIR}/hang-dumps)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
                 @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh PARENT_SCOPE)
endfunction()

# vxa_hang_dump_properties(VAR TIMEOUT): test properties that put the dump
# deadline of a test with this ctest TIMEOUT early enough for the dump to be
# out before ctest kills the test. Empty outside the Windows cross build.
function(vxa_hang_dump_properties var timeout)
  set(${var} "" PARENT_SCOPE)
  if(NOT (WIN32 AND CMAKE_CROSSCOMPILING))
    return()
  endif()
  math(EXPR deadline "${timeout} - 20")
  math(EXPR half "${timeout} / 2")
  if(deadline LESS half)
    set(deadline ${half})
  endif()
  set(${var} ENVIRONMENT_MODIFICATION VXA_HANG_DUMP_AFTER=set:${deadline} PARENT_SCOPE)
endfunction()
