# The installed programs, run as installed with no folder given: the host
# simulator without --library and, on Linux, the GStreamer element without
# library-dir. Each must find the installed library and the sample engines
# beside it. The engine check runs on the installed sample engines.
#
#   cmake -DPREFIX=<install prefix> -DSCRATCH=<folder> -DWINDOWS=0|1
#         -DRUNNER=<emulator or empty> -DGSTREAMER_PLUGIN=0|1 -DLIBRARYDIR=<library folder>
#         -DGSTPLUGINDIR=<plugin folder> -P RunInstalledPrograms.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/PackageRun.cmake)

file(REMOVE_RECURSE "${SCRATCH}/simulator")
file(MAKE_DIRECTORY "${SCRATCH}/simulator")
# The simulator tells which engine did each frame from the sample engines'
# own counters, which it finds only beside the library it loaded; the stored
# settings pick the engine from the first frame on.
foreach(engine framing background)
  if(engine STREQUAL framing)
    vxa_package_settings(set background off)
    vxa_package_settings(set framing on)
  else()
    vxa_package_settings(set framing off)
    vxa_package_settings(set background color)
  endif()
  vxa_package_run("the installed host_simulator"
                  ${RUNNER} ${PREFIX}/bin/host_simulator${program_suffix}
                  --frames 3 --fps 0 --size 160x120 --settings keep --out ${SCRATCH}/simulator)
  if(NOT output MATCHES "engine switches seen: [0-9]+ \\(${engine} from frame 0\\)")
    message(FATAL_ERROR "the installed host_simulator did not see the ${engine} engine:\n${output}\n${errors}")
  endif()
endforeach()
vxa_package_settings(set background off)

# The installed engine check on the installed sample engines, which lie
# beside the library.
if(WINDOWS)
  set(engines ${PREFIX}/bin/Orvex.dll ${PREFIX}/bin/Brevane.dll)
else()
  set(engines ${PREFIX}/${LIBRARYDIR}/Orvex.so ${PREFIX}/${LIBRARYDIR}/Brevane.so)
endif()
list(GET engines 0 framing_engine)
list(GET engines 1 background_engine)
vxa_package_run("the installed vxa-engine-check"
                ${RUNNER} ${PREFIX}/bin/vxa-engine-check${program_suffix}
                --framing ${framing_engine} --background ${background_engine}
                --size 160x120 --frames 10)
if(NOT output MATCHES " 0 failed")
  message(FATAL_ERROR "the installed vxa-engine-check failed the sample engines:\n${output}")
endif()

if(GSTREAMER_PLUGIN)
  set(plugin_dir "${PREFIX}/${GSTPLUGINDIR}")
  set(ENV{GST_PLUGIN_PATH} "${plugin_dir}")
  set(ENV{GST_REGISTRY} "${SCRATCH}/gstreamer-registry.bin")
  vxa_package_run("gst-inspect-1.0 vxasolution" gst-inspect-1.0 vxasolution)
  set(library_dir "${PREFIX}/${LIBRARYDIR}")
  if(NOT output MATCHES "library-dir[^\n]*\n[^\n]*\n[^\n]*Default: \"${library_dir}\"")
    message(FATAL_ERROR "library-dir does not default to ${library_dir}:\n${output}")
  endif()
  # A missing engine would log an error line as the element makes its object.
  vxa_package_settings(set framing on)
  vxa_package_run("a pipeline through the installed vxasolution"
                  gst-launch-1.0 -q videotestsrc num-buffers=5
                  ! video/x-raw,format=NV12,width=160,height=120 ! vxasolution ! fakesink)
  vxa_package_settings(set framing off)
endif()
message(STATUS "the installed programs ran with the sample engines")
