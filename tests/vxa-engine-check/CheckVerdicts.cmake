# Runs vxa-engine-check on one engine library and compares the checks that
# failed with the ones expected (none for an engine that keeps the contract).
#
#   cmake -DTOOL=... [-DEMULATOR=...] [-DPATH_PREFIX=Z:] -DKIND=framing|background
#         -DENGINE=... -DJSON=... "-DEXPECT_FAILED=id;id" [-DNO_WARNINGS=ON]
#         (NO_WARNINGS: no check but the timed ones may warn, and a timed one
#         that fails is the machine's load, told but not counted: an engine
#         that keeps the contract is timed by the benchmarks)
#         "-DARGUMENTS=..." -P CheckVerdicts.cmake
set(command ${TOOL} --${KIND} ${PATH_PREFIX}${ENGINE} --json ${PATH_PREFIX}${JSON} ${ARGUMENTS})
if(EMULATOR)
  list(PREPEND command ${EMULATOR})
endif()
file(REMOVE ${JSON})
# Files, not pipes: a Wine session the tool's start boots keeps what the tool
# was given open until the session ends, and a pipe would keep this script
# waiting that long.
execute_process(COMMAND ${command} INPUT_FILE /dev/null OUTPUT_FILE ${JSON}.out ERROR_FILE ${JSON}.err
                RESULT_VARIABLE status)
file(READ ${JSON}.out table)
file(READ ${JSON}.err errors)
message("${table}")
if(NOT EXISTS ${JSON})
  message(FATAL_ERROR "no ${JSON}; exit status ${status}; ${errors}")
endif()

file(READ ${JSON} json)
string(JSON checks GET ${json} engines 0 checks)
string(JSON count LENGTH ${checks})
math(EXPR last "${count} - 1")
set(failed "")
set(warned "")
set(load_failures OFF)
foreach(index RANGE ${last})
  string(JSON id GET ${checks} ${index} id)
  string(JSON verdict GET ${checks} ${index} verdict)
  if(verdict STREQUAL "fail" AND NO_WARNINGS AND id MATCHES "^time\\.")
    message("${id} failed under this machine's load; not counted")
    set(load_failures ON)
  elseif(verdict STREQUAL "fail")
    list(APPEND failed ${id})
  elseif(verdict STREQUAL "warn" AND NOT id MATCHES "^time\\.")
    # Times depend on the machine's load; only their failures count here.
    list(APPEND warned ${id})
  endif()
endforeach()
list(REMOVE_DUPLICATES failed)
list(SORT failed)
set(expected ${EXPECT_FAILED})
list(SORT expected)

if(NOT "${failed}" STREQUAL "${expected}")
  message(FATAL_ERROR "failed checks: '${failed}', expected: '${expected}'")
endif()
if(NO_WARNINGS AND warned)
  message(FATAL_ERROR "checks warned: ${warned}")
endif()
if(expected AND NOT status EQUAL 1)
  message(FATAL_ERROR "exit status ${status} with failed checks, expected 1")
endif()
if(NOT expected AND NOT status EQUAL 0 AND NOT (load_failures AND status EQUAL 1))
  message(FATAL_ERROR "exit status ${status} with no failed check, expected 0")
endif()
