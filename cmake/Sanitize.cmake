# VXA_SANITIZE: a comma-separated list of sanitizers for every target of the
# build, e.g. "address,undefined" or "thread". Empty builds without them.
set(VXA_SANITIZE "" CACHE STRING "Sanitizers for the whole build: address,undefined or thread")

if(VXA_SANITIZE)
  string(REPLACE "," ";" vxa_sanitizers "${VXA_SANITIZE}")
  foreach(sanitizer IN LISTS vxa_sanitizers)
    if(NOT sanitizer MATCHES "^(address|undefined|thread|leak)$")
      message(FATAL_ERROR "VXA_SANITIZE: unknown sanitizer '${sanitizer}'")
    endif()
  endforeach()
  if("thread" IN_LIST vxa_sanitizers AND ("address" IN_LIST vxa_sanitizers OR "leak" IN_LIST vxa_sanitizers))
    message(FATAL_ERROR "VXA_SANITIZE: thread cannot be combined with address or leak")
  endif()

  set(vxa_sanitize_compile -fsanitize=${VXA_SANITIZE} -fno-omit-frame-pointer)
  if("undefined" IN_LIST vxa_sanitizers)
    # Engines are foreign objects seen through our interfaces, with no type
    # information of ours behind them, so the vptr check would report every
    # call into them. Any finding ends the test run rather than scrolling by.
    list(APPEND vxa_sanitize_compile -fno-sanitize=vptr)
  endif()
  if(NOT "thread" IN_LIST vxa_sanitizers)
    list(APPEND vxa_sanitize_compile -fno-sanitize-recover=all)
  endif()
  add_compile_options(${vxa_sanitize_compile})
  add_link_options(-fsanitize=${VXA_SANITIZE})
endif()
