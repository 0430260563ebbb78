# The installed folders, relative to the prefix, for the parts that look for
# one another at run time (cmake/Install.cmake lays them out).

# Debian's OBS and GStreamer look for plugins in the multiarch folder
# (lib/x86_64-linux-gnu/...) only. GNUInstallDirs picks that folder only when
# the prefix is /usr while configuring, but the prefix is chosen at install
# time (`cmake --install build/release --prefix /usr`), and the layout must be
# fixed when configuring: installed programs find the library relative to
# their own file. So the multiarch folder is the default for every prefix.
# A build folder configured before this took GNUInstallDirs' plain "lib"; it
# is moved over once, and a folder chosen after that is kept.
if(NOT WIN32 AND CMAKE_LIBRARY_ARCHITECTURE AND NOT VXA_MULTIARCH_LIBDIR_CHOSEN)
  if(NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR} OR CMAKE_INSTALL_LIBDIR STREQUAL "lib")
    set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH
        "Object code libraries (lib/<multiarch>, where Debian's OBS and GStreamer look)" FORCE)
  endif()
  set(VXA_MULTIARCH_LIBDIR_CHOSEN ON CACHE INTERNAL "CMAKE_INSTALL_LIBDIR was given its multiarch default")
endif()
include(GNUInstallDirs)

# The folder of the library and its engines.
if(WIN32)
  # Windows finds a DLL beside the program that loads it.
  set(VXA_INSTALL_LIBRARYDIR ${CMAKE_INSTALL_BINDIR})
else()
  set(VXA_INSTALL_LIBRARYDIR ${CMAKE_INSTALL_LIBDIR}/vxasolution)
endif()
set(VXA_INSTALL_GSTPLUGINDIR ${CMAKE_INSTALL_LIBDIR}/gstreamer-1.0)
# Where OBS Studio looks for system plugins and their data.
set(VXA_INSTALL_OBSPLUGINDIR ${CMAKE_INSTALL_LIBDIR}/obs-plugins)
set(VXA_INSTALL_OBSDATADIR ${CMAKE_INSTALL_DATADIR}/obs/obs-plugins)

# vxa_relative_install_path(VAR FROM TO): the path from the installed folder
# FROM to the installed folder TO, "." when they are one.
function(vxa_relative_install_path var from to)
  file(RELATIVE_PATH relative /prefix/${from} /prefix/${to})
  if(relative STREQUAL "")
    set(relative .)
  endif()
  set(${var} ${relative} PARENT_SCOPE)
endfunction()
