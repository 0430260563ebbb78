# Configures and builds the consumer project against an installed package, in
# a build folder of its own: a host linked with find_package and a vendor's
# engine built against the installed engine headers. Then runs the host with
# framing switched on: the installed sample engines must do the frame.
#
#   cmake -DPREFIX=<install prefix> -DSOURCE=<consumer folder> -DBUILD=<folder>
#         -DVERSION=<a.b.c.d> -DWINDOWS=0|1 -DRUNNER=<emulator or empty>
#         [-DTOOLCHAIN=<file>] [-DCOMPILER=<c++ compiler>] -P RunConsumer.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/PackageRun.cmake)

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
vxa_package_run("configuring the consumer" ${configure})
if(NOT output MATCHES "Found VXASolution ${VERSION}\n")
  message(FATAL_ERROR "the package did not report version ${VERSION}:\n${output}")
endif()
vxa_package_run("building the consumer and the vendor engine" ${CMAKE_COMMAND} --build "${BUILD}")

# run_consumer(<program>): runs it with framing on; the installed sample
# engines must do its frame.
function(run_consumer program)
  vxa_package_settings(set framing on)
  execute_process(COMMAND ${RUNNER} "${program}" OUTPUT_VARIABLE output ERROR_VARIABLE errors
                  RESULT_VARIABLE status)
  vxa_package_settings(set framing off)
  if(NOT status EQUAL 0 OR NOT output MATCHES "consumer: the framing engine made the frame")
    message(FATAL_ERROR "${program} exited with ${status} and printed:\n${output}\n${errors}")
  endif()
  message(STATUS "${output}")
endfunction()

vxa_package_settings(set background off)
if(WINDOWS)
  # The installed folder is on the search path, as an installer puts it; the
  # library found there loads the engines beside it.
  set(ENV{WINEPATH} "${PREFIX}/bin")
  run_consumer("${BUILD}/consumer.exe")
  # Without CMake: the plain MinGW command line that docs/hosts.md gives, the
  # release's include folder and its MinGW import library.
  set(plain "${BUILD}/consumer-plain.exe")
  vxa_package_run("the consumer built on the MinGW command line"
                  x86_64-w64-mingw32-g++-posix -std=c++17 -O2 "${SOURCE}/Consumer.cpp"
                  -I${PREFIX}/include -L${PREFIX}/lib -lVXASolution -static -o "${plain}")
  run_consumer("${plain}")
else()
  run_consumer("${BUILD}/consumer")
endif()
