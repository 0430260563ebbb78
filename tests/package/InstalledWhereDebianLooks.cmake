# `cmake --install <build> --prefix /usr` below a DESTDIR, then the search
# paths of Debian's own GStreamer and libobs pointed into that DESTDIR: each
# must find this build's plugin where the install put it, and the plugin its
# library.
#
#   cmake -DBUILD=<build folder> -DSCRATCH=<folder> -DLIBRARYDIR=<library folder>
#         [-DGST_PLUGINS_DIR=<GStreamer's system plugin folder>]
#         [-DOBS_SEARCH=<obs_plugin_search> -DXVFB_RUN=<xvfb-run>]
#         -P InstalledWhereDebianLooks.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/PackageRun.cmake)

file(REMOVE_RECURSE "${SCRATCH}")
set(root "${SCRATCH}/root")
vxa_package_run("installing below DESTDIR"
                ${CMAKE_COMMAND} -E env DESTDIR=${root} ${CMAKE_COMMAND} --install ${BUILD}
                --prefix /usr)
set(library_dir "${root}/usr/${LIBRARYDIR}")
if(NOT EXISTS "${library_dir}/VXASolution.so")
  message(FATAL_ERROR "no VXASolution.so in ${library_dir}")
endif()

if(GST_PLUGINS_DIR)
  # Only the system folder, as Debian's GStreamer has it, and a registry
  # of this run's own.
  set(ENV{GST_PLUGIN_SYSTEM_PATH} "${root}${GST_PLUGINS_DIR}")
  set(ENV{GST_PLUGIN_PATH} "")
  set(ENV{GST_REGISTRY} "${SCRATCH}/registry.bin")
  vxa_package_run("gst-inspect-1.0 vxasolution" gst-inspect-1.0 vxasolution)
  if(NOT output MATCHES "library-dir[^\n]*\n[^\n]*\n[^\n]*Default: \"${library_dir}\"")
    message(FATAL_ERROR "library-dir does not default to ${library_dir}:\n${output}")
  endif()
endif()

if(OBS_SEARCH)
  vxa_package_run("libobs's plugin search" ${XVFB_RUN} -a ${OBS_SEARCH} ${root})
  message(STATUS "${output}")
endif()
message(STATUS "GStreamer and libobs find the plugins installed below ${root}/usr")
