# The library's exported functions: the one list that the linker's export
# lists and the import library for MSVC hosts are made from.
#
#   vxa_limit_exports(VXASolution)
#
# Linux: a version script makes these the only dynamic symbols, also hiding
# the C++ runtime's template instances that its headers mark visible.
# Windows: besides MinGW's import library (libVXASolution.dll.a), an
# MSVC-format VXASolution.lib made from a .def by lld-link, for hosts built
# with MSVC; its path is the target's VXA_MSVC_IMPORT_LIBRARY property.
set(VXA_EXPORTED_FUNCTIONS createSolution deleteSolution)

function(vxa_limit_exports target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR})
  if(WIN32)
    list(JOIN VXA_EXPORTED_FUNCTIONS "\n  " names)
    file(CONFIGURE OUTPUT ${dir}/${target}.def
         CONTENT "LIBRARY ${target}.dll\nEXPORTS\n  ${names}\n" @ONLY)
    find_program(VXA_LLD_LINK NAMES lld-link-14 lld-link)
    if(NOT VXA_LLD_LINK)
      message(WARNING "lld-link is missing: no MSVC import library for ${target}")
      return()
    endif()
    add_custom_command(
      OUTPUT ${dir}/${target}.lib
      COMMAND ${VXA_LLD_LINK} /nologo /machine:x64 /def:${dir}/${target}.def
              /out:${dir}/${target}.lib
      DEPENDS ${dir}/${target}.def
      VERBATIM)
    add_custom_target(${target}_msvc_import_library ALL DEPENDS ${dir}/${target}.lib)
    set_target_properties(${target} PROPERTIES VXA_MSVC_IMPORT_LIBRARY ${dir}/${target}.lib)
  else()
    list(JOIN VXA_EXPORTED_FUNCTIONS "; " names)
    file(CONFIGURE OUTPUT ${dir}/${target}.map
         CONTENT "{\n  global: ${names};\n  local: *;\n};\n" @ONLY)
    target_link_options(${target} PRIVATE -Wl,--version-script=${dir}/${target}.map)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${dir}/${target}.map)
  endif()
endfunction()
