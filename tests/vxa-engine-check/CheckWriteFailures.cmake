# A table, JSON or report that could not be written must not pass for one
# that was: vxa-engine-check on an engine that keeps the contract, with the
# JSON file, then its stdout, on a full device; each run must exit 2.
#
#   cmake -DTOOL=... -DENGINE=... "-DARGUMENTS=..." -P CheckWriteFailures.cmake
execute_process(COMMAND ${TOOL} --framing ${ENGINE} --json /dev/full ${ARGUMENTS}
                INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 2 OR NOT errors MATCHES "cannot write /dev/full")
  message(FATAL_ERROR "--json /dev/full: exit status ${status}, expected 2; ${errors}")
endif()
execute_process(COMMAND ${TOOL} --framing ${ENGINE} ${ARGUMENTS}
                INPUT_FILE /dev/null OUTPUT_FILE /dev/full ERROR_VARIABLE errors
                RESULT_VARIABLE status)
if(NOT status EQUAL 2 OR NOT errors MATCHES "cannot write the table to stdout")
  message(FATAL_ERROR "stdout on /dev/full: exit status ${status}, expected 2; ${errors}")
endif()
