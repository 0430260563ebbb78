# The product is one static library per folder, vxa_<folder>, each linked only
# to the libraries of the folders below it:
#
#   platform <- diag <- engines <- framing, settings <- host
#
# A library's include path offers its own folder and what it links, nothing
# else, so an include from a folder above or beside it does not compile.
# Includes keep their folder prefix ("engines/FrameFormat.h"): the include
# interface is a folder of the build holding one link, named like the source
# folder, to it. The host's header (include/) comes with vxa_api.
#
# With the tests, each library is built once more as vxa_<folder>_faults,
# with the failure seam compiled in and linked to the other _faults
# libraries; VXASolution_faults (tests/faults) links vxa_host_faults.
#
#   vxa_product_library(settings
#     SOURCES ApplySettings.h ApplySettings.cpp ...
#     LINKS engines)                     # the folders below, vxa_ left off
#
# Optional: FAULT_SOURCES (the seam variant only), PUBLIC_LIBS (system
# libraries), PRIVATE_DEFINES.

add_library(vxa_api INTERFACE)
target_include_directories(vxa_api INTERFACE ${PROJECT_SOURCE_DIR}/include)

set(VXA_PRODUCT_VARIANTS product)
if(VXA_BUILD_TESTS)
  list(APPEND VXA_PRODUCT_VARIANTS faults)
endif()

function(vxa_product_library folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;FAULT_SOURCES;LINKS;PUBLIC_LIBS;PRIVATE_DEFINES" ${ARGN})
  set(interface ${PROJECT_BINARY_DIR}/include-interfaces/${folder})
  file(MAKE_DIRECTORY ${interface})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${interface}/${folder} SYMBOLIC)
  foreach(variant IN LISTS VXA_PRODUCT_VARIANTS)
    if(variant STREQUAL "product")
      set(suffix "")
    else()
      set(suffix _${variant})
    endif()
    set(target vxa_${folder}${suffix})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${interface})
    set(lower ${ARG_LINKS})
    list(TRANSFORM lower REPLACE "^(.+)$" "vxa_\\1${suffix}")
    target_link_libraries(${target} PUBLIC vxa_api ${lower} ${ARG_PUBLIC_LIBS})
    target_compile_definitions(${target} PRIVATE ${ARG_PRIVATE_DEFINES})
    if(variant STREQUAL "faults")
      target_sources(${target} PRIVATE ${ARG_FAULT_SOURCES})
      target_compile_definitions(${target} PUBLIC VXA_FAULT_INJECTION)
    endif()
    vxa_set_warnings(${target})
  endforeach()
endfunction()

# The host toolkit (toolkit/<name>/) is fenced the same way: one static
# library per folder, vxa_toolkit_<name>, its include path offering only its
# own folder as "toolkit/<name>/..." and what it links. LINKS names the
# targets below it in full (vxa_platform, vxa_toolkit_text, ...); SYSTEM_INCLUDES
# are third-party headers it compiles against. The library never links it.
#
#   vxa_toolkit_library(text
#     SOURCES TextConversion.h TextConversion.cpp
#     LINKS vxa_api)
function(vxa_toolkit_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LIBS;SYSTEM_INCLUDES;PRIVATE_DEFINES" ${ARGN})
  set(interface ${PROJECT_BINARY_DIR}/include-interfaces/toolkit_${name})
  file(MAKE_DIRECTORY ${interface}/toolkit)
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${interface}/toolkit/${name} SYMBOLIC)
  set(target vxa_toolkit_${name})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${interface})
  target_include_directories(${target} SYSTEM PUBLIC ${ARG_SYSTEM_INCLUDES})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LIBS})
  target_compile_definitions(${target} PRIVATE ${ARG_PRIVATE_DEFINES})
  vxa_set_warnings(${target})
endfunction()
