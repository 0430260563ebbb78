# A broken engine built as MSVC builds one (clang in MSVC mode, lld-link, no
# runtime): its exceptions are structured exceptions 0xE06D7363, which the
# checker must stop and report like any other.
if(NOT WIN32 OR NOT CMAKE_CROSSCOMPILING)
  return()
endif()
vxa_find_msvc_abi_tools()
if(NOT VXA_MSVC_ABI_FOUND)
  message(WARNING "tests/vxa-engine-check: clang++ or lld-link is missing, the MSVC engine is left out")
  return()
endif()
set(msvc_engine ${CMAKE_CURRENT_BINARY_DIR}/msvc_throw/Orvex.dll)
vxa_add_msvc_abi_binary(OUTPUT ${msvc_engine} SOURCE MsvcThrowingOrvex.cpp KIND dll
                        DEPENDS ${PROJECT_SOURCE_DIR}/engines/FramingEngine.h)
add_custom_target(engine_check_msvc_engine ALL DEPENDS ${msvc_engine})
vxa_check_engine(Broken_MSVC_THROW_IN_PROCESS framing ${msvc_engine} exceptions ${small_run})
