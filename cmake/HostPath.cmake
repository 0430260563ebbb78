# VXA_HOST_PATH_PREFIX: what to put before an absolute build path that a
# program of this build reads at run time. Programs of the Windows build run
# under Wine, which shows the Unix root as drive Z:; native programs take the
# path as it is.
#   target_compile_definitions(t PRIVATE FILE="${VXA_HOST_PATH_PREFIX}$<TARGET_FILE:x>")
if(CMAKE_CROSSCOMPILING AND WIN32)
  set(VXA_HOST_PATH_PREFIX "Z:")
else()
  set(VXA_HOST_PATH_PREFIX "")
endif()
