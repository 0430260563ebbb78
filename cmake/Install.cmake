# What `cmake --install` lays out and what CPack packs from it. The library
# loads its engines from its own folder, so the sample engines lie beside it
# and every installed host runs with them as installed:
#
#   include/VXASolution.h                              the host's header
#   include/VXAVideoEffect.h                           (Windows: the effect's class identifier)
#   include/VXASolution/engines/                       the engine interfaces, for vendors
#   bin/VXASolution.dll, Orvex.dll, Brevane.dll        (Windows, beside the tools)
#   bin/VXAVideoEffect.dll                             (Windows: the Media Foundation effect,
#                                                      which loads the library beside it)
#   lib/libVXASolution.dll.a, lib/VXASolution.lib      (Windows: import libraries
#                                                      for MinGW and for MSVC's linker)
#   lib/vxasolution/VXASolution.so, Orvex.so, Brevane.so   (Linux)
#   beside the library: libonnxruntime.so / onnxruntime.dll, the four .onnx
#                       models and THIRD-PARTY-NOTICES.txt (when the build has them)
#   lib/cmake/VXASolution/                             the CMake package
#   bin/                                               the tools
#   share/doc/VXASolution/                             README.md and docs/
#
# Installed programs find the library relative to their own file, so the
# prefix can be chosen at install time.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VXA_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/VXASolution)

install(TARGETS VXASolution EXPORT VXASolutionTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        LIBRARY DESTINATION ${VXA_INSTALL_LIBRARYDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/VXASolution.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
get_target_property(vxa_msvc_import_library VXASolution VXA_MSVC_IMPORT_LIBRARY)
if(vxa_msvc_import_library)
  install(FILES ${vxa_msvc_import_library} DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

# Vendors build engines against the interfaces alone: VXASolution::Engines
# puts the folder above engines/ on the include path, so an engine includes
# "engines/FramingEngine.h" against the sources and the install alike.
set(vxa_engine_includedir ${CMAKE_INSTALL_INCLUDEDIR}/VXASolution)
add_library(vxa_engine_interfaces INTERFACE)
set_target_properties(vxa_engine_interfaces PROPERTIES EXPORT_NAME Engines)
# In the build it is the engines/ folder's own include interface, headers only.
target_include_directories(vxa_engine_interfaces INTERFACE
                           $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include-interfaces/engines>
                           $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
                           $<INSTALL_INTERFACE:${vxa_engine_includedir}>
                           $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
install(TARGETS vxa_engine_interfaces EXPORT VXASolutionTargets)
install(FILES ${PROJECT_SOURCE_DIR}/engines/FramingEngine.h ${PROJECT_SOURCE_DIR}/engines/BackgroundEngine.h
              ${PROJECT_SOURCE_DIR}/engines/PixelRect.h
        DESTINATION ${vxa_engine_includedir}/engines)

foreach(tool IN LISTS VXA_INSTALLED_TOOLS)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

foreach(engine SampleOrvex SampleBrevane)
  if(TARGET ${engine})
    install(TARGETS ${engine}
            RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
            LIBRARY DESTINATION ${VXA_INSTALL_LIBRARYDIR})
  endif()
endforeach()

if(TARGET VXAVideoEffect)
  install(TARGETS VXAVideoEffect RUNTIME DESTINATION ${VXA_INSTALL_LIBRARYDIR})
  # Hosts create the effect by its class identifier.
  install(FILES ${PROJECT_SOURCE_DIR}/include/VXAVideoEffect.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()

# ONNX Runtime, the models and their notices, beside the library that loads
# the engines which use them (cmake/ThirdParty.cmake).
foreach(file name IN ZIP_LISTS VXA_THIRD_PARTY_FILES VXA_THIRD_PARTY_NAMES)
  install(FILES ${file} DESTINATION ${VXA_INSTALL_LIBRARYDIR} RENAME ${name})
endforeach()

# The source tree's layout, so that the README's links to docs/ and the
# pictures the docs show still work where they are installed.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png")

install(EXPORT VXASolutionTargets NAMESPACE VXASolution:: DESTINATION ${VXA_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VXASolutionConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/VXASolutionConfig.cmake
                              INSTALL_DESTINATION ${VXA_INSTALL_CMAKEDIR})
# A host built against 1.x keeps working with any later 1.x.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VXASolutionConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VXASolutionConfig.cmake
              ${PROJECT_BINARY_DIR}/VXASolutionConfigVersion.cmake
        DESTINATION ${VXA_INSTALL_CMAKEDIR})

# The archives: a zip for Windows, a tar.gz elsewhere, both named with the
# version the DLL's version resource carries.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(vxa_package_system win64)
else()
  set(CPACK_GENERATOR TGZ)
  set(vxa_package_system ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_PACKAGE_NAME VXASolution)
set(CPACK_PACKAGE_VENDOR VXASolution)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME VXASolution-${PROJECT_VERSION}-${vxa_package_system})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Automatic framing and background replacement for video hosts")
set(CPACK_SOURCE_GENERATOR "")
# Debug information names the build's folders; the archive carries none.
set(CPACK_STRIP_FILES ON)
include(CPack)
