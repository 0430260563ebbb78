# Runs a program that never ends through the Wine runner with a deadline of
# a few seconds: it must end with the runner's status, its output must hold
# the stacks of both its threads by function name and say it was killed,
# and the dump must be kept in a file.
#   cmake -DRUN=<wine-run.sh> -DPROGRAM=<never_ending_program.exe> -P CheckHangDump.cmake
set(ENV{VXA_HANG_DUMP_AFTER} 5)
string(TIMESTAMP started "%s")
execute_process(COMMAND ${RUN} ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err TIMEOUT 80)
string(TIMESTAMP ended "%s")
message("${out}${err}")
math(EXPR spent "${ended} - ${started}")
if(NOT status EQUAL 124)
  message(FATAL_ERROR "ended with ${status} after ${spent} s, not the runner's 124")
endif()
foreach(expected "waiting forever" "SecondThreadWaitsForever" "MainThreadWaitsForever"
                 "never_ending_program.exe killed after 5 s; dump kept in ")
  string(FIND "${out}${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the output lacks \"${expected}\"")
  endif()
endforeach()
string(REGEX MATCH "dump kept in ([^\n]*)" kept "${err}")
if(NOT EXISTS "${CMAKE_MATCH_1}")
  message(FATAL_ERROR "the dump file ${CMAKE_MATCH_1} is missing")
endif()
file(READ "${CMAKE_MATCH_1}" dump)
string(FIND "${dump}" "SecondThreadWaitsForever" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the dump file lacks the second thread's stack")
endif()
file(REMOVE "${CMAKE_MATCH_1}")
