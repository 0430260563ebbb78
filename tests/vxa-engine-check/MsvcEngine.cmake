# A broken engine built as MSVC builds one (clang in MSVC mode, lld-link, no
# runtime): its exceptions are structured exceptions 0xE06D7363, which the
# checker must stop and report like any other.
if(NOT WIN32 OR NOT CMAKE_CROSSCOMPILING)
  return()
endif()
find_program(VXA_CLANGXX NAMES clang++-14 clang++)
find_program(VXA_LLD_LINK NAMES lld-link-14 lld-link)
find_library(VXA_KERNEL32_IMPORTS NAMES kernel32 REQUIRED)
if(NOT VXA_CLANGXX OR NOT VXA_LLD_LINK)
  message(WARNING "tests/vxa-engine-check: clang++ or lld-link is missing, the MSVC engine is left out")
  return()
endif()

set(msvc_includes -I${PROJECT_SOURCE_DIR} -I${PROJECT_SOURCE_DIR}/include)
foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
  if(dir MATCHES "/include/c\\+\\+(/[^/]+)?$" OR dir MATCHES "/x86_64-w64-mingw32/include$")
    list(APPEND msvc_includes -isystem ${dir})
  endif()
endforeach()
set(msvc_dir ${CMAKE_CURRENT_BINARY_DIR}/msvc_throw)
add_custom_command(
  OUTPUT ${msvc_dir}/Orvex.dll
  COMMAND ${CMAKE_COMMAND} -E make_directory ${msvc_dir}
  COMMAND ${VXA_CLANGXX} --target=x86_64-pc-windows-msvc -fms-compatibility-version=19.29
          -std=c++17 -O1 -fno-exceptions -fno-rtti -fno-builtin -Wall -Wextra -Werror -Wno-\#warnings
          ${msvc_includes} -c ${CMAKE_CURRENT_SOURCE_DIR}/MsvcThrowingOrvex.cpp -o ${msvc_dir}/Orvex.obj
  COMMAND ${VXA_LLD_LINK} /nologo /dll /noentry /nodefaultlib ${msvc_dir}/Orvex.obj
          ${VXA_KERNEL32_IMPORTS} /out:${msvc_dir}/Orvex.dll
  DEPENDS MsvcThrowingOrvex.cpp ${PROJECT_SOURCE_DIR}/engines/FramingEngine.h
  VERBATIM)
add_custom_target(engine_check_msvc_engine ALL DEPENDS ${msvc_dir}/Orvex.dll)
vxa_check_engine(Broken_MSVC_THROW_IN_PROCESS framing ${msvc_dir}/Orvex.dll exceptions ${small_run})
