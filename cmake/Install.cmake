# What `cmake --install` lays out and what CPack packs from it:
#
#   include/VXASolution.h
#   bin/VXASolution.dll, lib/libVXASolution.dll.a     (Windows)
#   lib/VXASolution.so                                 (Linux)
#   lib/cmake/VXASolution/                             the CMake package
#   bin/                                               the tools
#   samples/engines/                                   the sample engines
#   share/doc/VXASolution/                             the documentation
#
# The sample engines stay in a folder of their own: a host only uses engines
# that lie beside the library, so copying them there is a deliberate step.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VXA_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/VXASolution)
set(VXA_INSTALL_SAMPLE_ENGINEDIR samples/engines)

install(TARGETS VXASolution EXPORT VXASolutionTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/VXASolution.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

foreach(tool host_simulator vxa-settings vxa-log vxa-engine-check)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

foreach(engine SampleOrvex SampleBrevane)
  if(TARGET ${engine})
    install(TARGETS ${engine}
            RUNTIME DESTINATION ${VXA_INSTALL_SAMPLE_ENGINEDIR}
            LIBRARY DESTINATION ${VXA_INSTALL_SAMPLE_ENGINEDIR})
  endif()
endforeach()

file(GLOB vxa_docs ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${vxa_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
include(CPack)
