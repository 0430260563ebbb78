# Configures, builds and runs the consumer project against an installed
# package, in a build folder of its own.
#
#   cmake -DPREFIX=<install prefix> -DSOURCE=<consumer folder> -DBUILD=<folder>
#         -DVERSION=<a.b.c.d> [-DTOOLCHAIN=<file> -DRUNNER=<emulator>]
#         [-DCOMPILER=<c++ compiler>] -P RunConsumer.cmake
cmake_minimum_required(VERSION 3.25)

function(run what)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${output}\n${errors}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${BUILD}")
set(configure ${CMAKE_COMMAND} -S "${SOURCE}" -B "${BUILD}" -G "Unix Makefiles"
    -DCMAKE_BUILD_TYPE=Release)
if(TOOLCHAIN)
  # The cross toolchain looks for packages under the MinGW root only, so the
  # package folder is named directly.
  list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
       -DVXASolution_DIR=${PREFIX}/lib/cmake/VXASolution)
else()
  list(APPEND configure -DCMAKE_PREFIX_PATH=${PREFIX})
  if(COMPILER)
    list(APPEND configure -DCMAKE_CXX_COMPILER=${COMPILER})
  endif()
endif()
run("configuring the consumer" ${configure})
if(NOT output MATCHES "Found VXASolution ${VERSION}\n")
  message(FATAL_ERROR "the package did not report version ${VERSION}:\n${output}")
endif()
run("building the consumer" ${CMAKE_COMMAND} --build "${BUILD}")

if(TOOLCHAIN)
  set(program "${BUILD}/consumer.exe")
else()
  set(program "${BUILD}/consumer")
endif()
run("running the consumer" ${RUNNER} "${program}")
if(NOT output MATCHES "consumer: created, ran and deleted a solution")
  message(FATAL_ERROR "the consumer printed:\n${output}")
endif()
message(STATUS "${output}")
