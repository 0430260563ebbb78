# Runs CPack on a configured build and checks the archive: its name carries
# the version, it holds the headers, the library with the sample engines
# beside it and, where the build has them, ONNX Runtime, the models and the
# third-party notices, each the very file the build made or was given (not
# stripped, not stale), the CMake package and the tools, and nothing else but the
# documentation and, on Linux, the GStreamer plugin; no file in it names the
# source or the build folder (but for BUILD_SETTINGS_ROOT, a developer
# build's own settings store); on Windows the packed DLL carries the version
# resource.
#
#   cmake -DBUILD=<build folder> -DSCRATCH=<folder> -DVERSION=<a.b.c.d>
#         -DWINDOWS=ON|OFF -DTOOLS=<names> -DENGINES=<names> -DINTEGRATIONS=<files>
#         -DTHIRD_PARTY=<name=file|...>
#         -DLIBDIR=<lib folder> -DLIBRARYDIR=<library folder> -DGSTPLUGINDIR=<plugin folder>
#         -DGSTREAMER_PLUGIN=1|0
#         -DSOURCE_TREE=<folder> -DBUILD_TREE=<folder> [-DBUILD_SETTINGS_ROOT=<folder>]
#         [-DOBJDUMP=... -DSTRINGS=... -DCHECK_DLL=<CheckDll.cmake>] -P CheckArchive.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND cpack --config "${BUILD}/CPackConfig.cmake" -B "${SCRATCH}"
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed (${status}):\n${output}\n${errors}")
endif()

if(WINDOWS)
  set(top VXASolution-${VERSION}-win64)
  set(archive "${SCRATCH}/${top}.zip")
else()
  execute_process(COMMAND uname -m OUTPUT_VARIABLE machine OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(top VXASolution-${VERSION}-Linux-${machine})
  set(archive "${SCRATCH}/${top}.tar.gz")
endif()
if(NOT EXISTS "${archive}")
  file(GLOB made "${SCRATCH}/*.zip" "${SCRATCH}/*.tar.gz")
  message(FATAL_ERROR "expected ${archive}; cpack made: ${made}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf "${archive}" OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list ${archive}")
endif()
string(REPLACE "\n" ";" entries "${listing}")

set(expected include/VXASolution.h
    include/VXASolution/engines/FramingEngine.h
    include/VXASolution/engines/BackgroundEngine.h
    include/VXASolution/engines/PixelRect.h
    ${LIBDIR}/cmake/VXASolution/VXASolutionConfig.cmake
    ${LIBDIR}/cmake/VXASolution/VXASolutionConfigVersion.cmake
    ${LIBDIR}/cmake/VXASolution/VXASolutionTargets.cmake)
if(WINDOWS)
  list(APPEND expected bin/VXASolution.dll lib/libVXASolution.dll.a lib/VXASolution.lib)
  set(program_suffix .exe)
  set(engine_suffix .dll)
  set(library_dir bin)
else()
  list(APPEND expected ${LIBRARYDIR}/VXASolution.so)
  set(program_suffix "")
  set(engine_suffix .so)
  set(library_dir ${LIBRARYDIR})
endif()
# TOOLS, ENGINES and INTEGRATIONS (files below the top folder) come as "a|b|".
string(REGEX REPLACE "\\|$" "" INTEGRATIONS "${INTEGRATIONS}")
string(REPLACE "|" ";" INTEGRATIONS "${INTEGRATIONS}")
list(APPEND expected ${INTEGRATIONS})
string(REGEX REPLACE "\\|$" "" TOOLS "${TOOLS}")
string(REGEX REPLACE "\\|$" "" ENGINES "${ENGINES}")
string(REPLACE "|" ";" TOOLS "${TOOLS}")
string(REPLACE "|" ";" ENGINES "${ENGINES}")
foreach(tool IN LISTS TOOLS)
  list(APPEND expected bin/${tool}${program_suffix})
endforeach()
if(GSTREAMER_PLUGIN)
  list(APPEND expected ${GSTPLUGINDIR}/libgstvxasolution.so)
endif()
foreach(engine IN LISTS ENGINES)
  list(APPEND expected ${library_dir}/${engine}${engine_suffix})
endforeach()
string(REGEX REPLACE "\\|$" "" THIRD_PARTY "${THIRD_PARTY}")
string(REPLACE "|" ";" THIRD_PARTY "${THIRD_PARTY}")
foreach(pair IN LISTS THIRD_PARTY)
  string(REGEX REPLACE "=.*" "" name "${pair}")
  list(APPEND expected ${library_dir}/${name})
endforeach()

set(problems "")
foreach(file IN LISTS expected)
  if(NOT "${top}/${file}" IN_LIST entries)
    list(APPEND problems "missing ${file}")
  endif()
endforeach()
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^${top}/" "" file "${entry}")
  if(file STREQUAL entry AND NOT entry STREQUAL "")
    list(APPEND problems "outside the top folder: ${entry}")
  elseif(NOT file STREQUAL "" AND NOT file MATCHES "/$" AND NOT file IN_LIST expected
         AND NOT file MATCHES "^${LIBDIR}/cmake/VXASolution/VXASolutionTargets-[a-z]+\\.cmake$"
         AND NOT file MATCHES "^share/doc/VXASolution/(README|docs/[A-Za-z]+)\\.md$"
         AND NOT file MATCHES "^share/doc/VXASolution/docs/images/[a-z-]+\\.png$")
    list(APPEND problems "unexpected ${file}")
  endif()
endforeach()
if(problems)
  string(REPLACE ";" "\n  " problems "${problems}")
  message(FATAL_ERROR "${archive}:\n  ${problems}\nlisting:\n${listing}")
endif()

file(ARCHIVE_EXTRACT INPUT "${archive}" DESTINATION "${SCRATCH}/unpacked")

foreach(pair IN LISTS THIRD_PARTY)
  string(REGEX REPLACE "=.*" "" name "${pair}")
  string(REGEX REPLACE "^[^=]*=" "" source "${pair}")
  file(SHA256 "${SCRATCH}/unpacked/${top}/${library_dir}/${name}" packed_sum)
  file(SHA256 "${source}" source_sum)
  if(NOT packed_sum STREQUAL source_sum)
    message(FATAL_ERROR "${archive}: ${library_dir}/${name} differs from ${source}")
  endif()
endforeach()

# Installed anywhere, a packed file must not lead back into this build: no
# settings store, library folder or source file of it. Text is looked for as
# bytes and, for Windows, as UTF-16.
set(forbidden "${SOURCE_TREE}" "${BUILD_TREE}")
foreach(folder "${SOURCE_TREE}" "${BUILD_TREE}")
  string(REPLACE "/" "\\" backslashed "${folder}")
  list(APPEND forbidden "${backslashed}")
endforeach()
set(patterns "")
foreach(folder IN LISTS forbidden)
  string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" escaped "${folder}")
  list(APPEND patterns "${escaped}")
endforeach()
list(JOIN patterns "|" pattern)
file(GLOB_RECURSE packed LIST_DIRECTORIES false "${SCRATCH}/unpacked/*")
set(leaks "")
foreach(file IN LISTS packed)
  foreach(encoding UTF-8 UTF-16LE)
    file(STRINGS "${file}" texts ENCODING ${encoding} REGEX "${pattern}")
    foreach(text IN LISTS texts)
      if(BUILD_SETTINGS_ROOT)
        string(REPLACE "${BUILD_SETTINGS_ROOT}" "" text "${text}")
      endif()
      if(text MATCHES "${pattern}")
        file(RELATIVE_PATH name "${SCRATCH}/unpacked/${top}" "${file}")
        list(APPEND leaks "${name}: ${text}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(leaks)
  list(REMOVE_DUPLICATES leaks)
  string(REPLACE ";" "\n  " leaks "${leaks}")
  message(FATAL_ERROR "${archive} names this build's folders:\n  ${leaks}")
endif()

if(WINDOWS)
  execute_process(COMMAND ${CMAKE_COMMAND} -DCHECK=version
                          -DDLL=${SCRATCH}/unpacked/${top}/bin/VXASolution.dll
                          -DOBJDUMP=${OBJDUMP} -DSTRINGS=${STRINGS} -DVERSION=${VERSION}
                          -P ${CHECK_DLL}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the packed DLL's version resource is wrong")
  endif()
endif()
message(STATUS "${archive} holds the release layout")
