# The product is one static library per folder, vxa_<folder>, each linked only
# to the libraries of the folders below it, as cmake/Layers.txt lists them:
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
#     SOURCES ApplySettings.h ApplySettings.cpp ...)
#
# Optional: FAULT_SOURCES (the seam variant only), PUBLIC_LIBS (system
# libraries), PRIVATE_DEFINES.

# The floor plan, one line per folder: "folder: the folders below it".
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/Layers.txt vxa_layer_lines REGEX "^[a-z]")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS cmake/Layers.txt)

# The folders |folder| links, as its line in cmake/Layers.txt names them.
function(vxa_layer_links folder out)
  foreach(line IN LISTS vxa_layer_lines)
    if(line MATCHES "^([^:]+):(.*)$" AND CMAKE_MATCH_1 STREQUAL folder)
      separate_arguments(links UNIX_COMMAND "${CMAKE_MATCH_2}")
      set(${out} ${links} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${folder} has no line in cmake/Layers.txt")
endfunction()

# Library targets for |links|: vxa_<core folder>${suffix}, vxa_toolkit_<name>.
function(vxa_layer_targets out suffix)
  set(targets "")
  foreach(link IN LISTS ARGN)
    if(link MATCHES "^toolkit/(.+)$")
      list(APPEND targets vxa_toolkit_${CMAKE_MATCH_1})
    else()
      list(APPEND targets vxa_${link}${suffix})
    endif()
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

add_library(vxa_api INTERFACE)
target_include_directories(vxa_api INTERFACE ${PROJECT_SOURCE_DIR}/include)

# The product folders' headers with nothing linked, for programs that
# compile product sources of their own choosing (the fuzzers, unit tests).
add_library(vxa_core_headers INTERFACE)
target_link_libraries(vxa_core_headers INTERFACE vxa_api)

set(VXA_PRODUCT_VARIANTS product)
if(VXA_BUILD_TESTS)
  list(APPEND VXA_PRODUCT_VARIANTS faults)
endif()

function(vxa_product_library folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;FAULT_SOURCES;PUBLIC_LIBS;PRIVATE_DEFINES" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vxa_product_library(${folder}): unknown ${ARG_UNPARSED_ARGUMENTS}; "
                        "the folders it links are its line in cmake/Layers.txt")
  endif()
  vxa_layer_links(${folder} links)
  set(interface ${PROJECT_BINARY_DIR}/include-interfaces/${folder})
  file(MAKE_DIRECTORY ${interface})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${interface}/${folder} SYMBOLIC)
  target_include_directories(vxa_core_headers INTERFACE ${interface})
  foreach(variant IN LISTS VXA_PRODUCT_VARIANTS)
    if(variant STREQUAL "product")
      set(suffix "")
    else()
      set(suffix _${variant})
    endif()
    set(target vxa_${folder}${suffix})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${interface})
    vxa_layer_targets(lower "${suffix}" ${links})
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
# own folder as "toolkit/<name>/..." and what it links: the folders on its
# line in cmake/Layers.txt (core libraries in their product variant) and
# the host's header. LINKS adds libraries from outside (system, third-party);
# SYSTEM_INCLUDES are third-party headers it compiles against. The library
# never links it.
#
#   vxa_toolkit_library(text
#     SOURCES TextConversion.h TextConversion.cpp)
function(vxa_toolkit_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LIBS;SYSTEM_INCLUDES;PRIVATE_DEFINES" ${ARGN})
  foreach(link IN LISTS ARG_LINKS)
    if(link MATCHES "^vxa_" AND NOT link STREQUAL "vxa_api")
      message(FATAL_ERROR "vxa_toolkit_library(${name}): ${link} belongs on its line in cmake/Layers.txt")
    endif()
  endforeach()
  vxa_layer_links(toolkit/${name} links)
  vxa_layer_targets(lower "" ${links})
  set(interface ${PROJECT_BINARY_DIR}/include-interfaces/toolkit_${name})
  file(MAKE_DIRECTORY ${interface}/toolkit)
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${interface}/toolkit/${name} SYMBOLIC)
  set(target vxa_toolkit_${name})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${interface})
  target_include_directories(${target} SYSTEM PUBLIC ${ARG_SYSTEM_INCLUDES})
  target_link_libraries(${target} PUBLIC vxa_api ${lower} ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LIBS})
  target_compile_definitions(${target} PRIVATE ${ARG_PRIVATE_DEFINES})
  vxa_set_warnings(${target})
endfunction()

# A program, integration, benchmark or test folder offered to |target| as
# "<folder>/File.h" and nothing around it, as the fenced libraries offer
# theirs: what else it includes comes with the libraries it links.
#
#   vxa_folder_includes(vxa_host_simulator PUBLIC tools/host_simulator)
function(vxa_folder_includes target scope folder)
  string(REPLACE "/" "_" name ${folder})
  set(interface ${PROJECT_BINARY_DIR}/include-interfaces/folder_${name})
  get_filename_component(parent ${interface}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${interface}/${folder} SYMBOLIC)
  target_include_directories(${target} ${scope} ${interface})
  target_link_libraries(${target} ${scope} vxa_api)
endfunction()
