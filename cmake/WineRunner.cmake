# vxa_use_wine_runner(): in the Windows cross build, every test process runs
# under Wine in a prefix private to this build (CMAKE_CROSSCOMPILING_EMULATOR
# in the caller's scope). Elsewhere it does nothing.
function(vxa_use_wine_runner)
  if(NOT (WIN32 AND CMAKE_CROSSCOMPILING))
    return()
  endif()
  set(VXA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
                 @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh PARENT_SCOPE)
endfunction()
