# The warnings every target of ours asks for. Every preset makes them errors
# (CMAKE_COMPILE_WARNING_AS_ERROR); a build without the presets, or one that
# includes this project, decides for itself.
function(vxa_set_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-qual)
endfunction()
set(VXA_WARNING_AS_ERROR ${CMAKE_COMPILE_WARNING_AS_ERROR})

# Windows binaries carry their C and C++ runtimes: a Windows machine has no
# MinGW runtime libraries beside them. A DLL so linked also gives the
# runtime's exception pool back when it is unloaded, or every load and free
# of it would lose that memory.
function(vxa_link_runtime_statically target)
  if(MINGW)
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/win32/ReleaseRuntimePool.cpp)
    endif()
  endif()
endfunction()
