# Files of the system's packages that the build uses, found rather than
# assumed: another layout, or a cache entry, can point elsewhere. They are
# files of the build machine, so the cross build looks for them outside its
# MinGW sysroot.
set(vxa_system_search PATHS /usr NO_CMAKE_FIND_ROOT_PATH)

# stb's own folder (libstb-dev), never its parent: /usr/include on the path
# would shadow the cross compiler's C headers.
find_path(VXA_STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES include/stb ${vxa_system_search}
          DOC "Folder holding stb_image.h")
if(NOT VXA_STB_INCLUDE_DIR)
  message(FATAL_ERROR "stb_image.h not found: install libstb-dev or set VXA_STB_INCLUDE_DIR")
endif()

# GoogleTest's sources (googletest), which the cross build compiles itself.
find_path(VXA_GTEST_SOURCE_DIR googlemock/CMakeLists.txt PATH_SUFFIXES src/googletest
          ${vxa_system_search} DOC "GoogleTest's source folder")

# OpenCV's frontal-face cascade (opencv-data) and a photo with faces
# (opencv-doc); the parts that use them are left out when they are missing.
find_file(VXA_FACE_CASCADE haarcascade_frontalface_default.xml
          PATH_SUFFIXES share/opencv4/haarcascades share/opencv/haarcascades ${vxa_system_search}
          DOC "OpenCV's frontal-face cascade")
find_file(VXA_FACE_PHOTO messi5.jpg PATH_SUFFIXES share/doc/opencv-doc/examples/data
          ${vxa_system_search} DOC "A photo with faces, for the GStreamer tests and benchmark")
