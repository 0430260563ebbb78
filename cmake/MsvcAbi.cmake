# Binaries built the way an MSVC host or engine is, without MSVC: clang in
# MSVC mode, MinGW's headers for the standard library, lld-link, and no
# runtime library at all (no exceptions, no RTTI, no library calls).
#
#   vxa_find_msvc_abi_tools()          # sets VXA_MSVC_ABI_FOUND
#   vxa_add_msvc_abi_binary(OUTPUT dir/Orvex.dll SOURCE Engine.cpp KIND dll
#                           DEFINES VXA_X [LINK extra.lib] [DEPENDS files])
#
# A dll exports what its source marks __declspec(dllexport); an exe starts at
# its own mainCRTStartup.

function(vxa_find_msvc_abi_tools)
  find_program(VXA_CLANGXX NAMES clang++-14 clang++)
  find_program(VXA_LLD_LINK NAMES lld-link-14 lld-link)
  find_library(VXA_KERNEL32_IMPORTS NAMES kernel32)
  if(NOT VXA_CLANGXX OR NOT VXA_LLD_LINK OR NOT VXA_KERNEL32_IMPORTS)
    set(VXA_MSVC_ABI_FOUND FALSE PARENT_SCOPE)
    return()
  endif()
  # The standard headers come from MinGW: its libstdc++ and its Windows headers.
  set(includes -I${PROJECT_SOURCE_DIR} -I${PROJECT_SOURCE_DIR}/include)
  foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    if(dir MATCHES "/include/c\\+\\+(/[^/]+)?$" OR dir MATCHES "/x86_64-w64-mingw32/include$")
      list(APPEND includes -isystem ${dir})
    endif()
  endforeach()
  # MinGW's headers warn once about __STRICT_ANSI__ under clang; that is theirs.
  list(APPEND includes -Wno-\#warnings)
  set(VXA_MSVC_ABI_INCLUDES "${includes}" PARENT_SCOPE)
  set(VXA_MSVC_ABI_FOUND TRUE PARENT_SCOPE)
endfunction()

function(vxa_add_msvc_abi_binary)
  cmake_parse_arguments(ARG "" "OUTPUT;SOURCE;KIND" "DEFINES;LINK;DEPENDS" ${ARGN})
  get_filename_component(dir ${ARG_OUTPUT} DIRECTORY)
  get_filename_component(name ${ARG_OUTPUT} NAME_WE)
  get_filename_component(source ${ARG_SOURCE} ABSOLUTE)
  set(object ${dir}/${name}.obj)
  list(TRANSFORM ARG_DEFINES PREPEND -D)
  if(ARG_KIND STREQUAL "dll")
    set(link_kind /dll /noentry /implib:${dir}/${name}-imports.lib)
  else()
    set(link_kind /entry:mainCRTStartup /subsystem:console)
  endif()
  # A custom command: the target property does not reach it.
  set(werror "")
  if(CMAKE_COMPILE_WARNING_AS_ERROR)
    set(werror -Werror)
  endif()
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${VXA_CLANGXX} --target=x86_64-pc-windows-msvc -fms-compatibility-version=19.29
            -std=c++17 -O1 -fno-exceptions -fno-rtti -fno-builtin -Wall -Wextra ${werror}
            ${ARG_DEFINES} ${VXA_MSVC_ABI_INCLUDES} -c ${source} -o ${object}
    COMMAND ${VXA_LLD_LINK} /nologo ${link_kind} /nodefaultlib ${object} ${ARG_LINK}
            ${VXA_KERNEL32_IMPORTS} /out:${ARG_OUTPUT}
    DEPENDS ${source} ${ARG_DEPENDS}
    VERBATIM)
endfunction()
