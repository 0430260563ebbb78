# Warnings are errors on every compiler and preset.
function(vxa_set_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-qual -Werror)
endfunction()

# Windows binaries carry their C and C++ runtimes: a Windows machine has no
# MinGW runtime libraries beside them.
function(vxa_link_runtime_statically target)
  if(MINGW)
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  endif()
endfunction()
