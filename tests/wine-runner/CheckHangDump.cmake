# Runs a program that never ends through the Wine runner with a deadline of
# a few seconds, beside a bystander that runs on through the dump: the first
# must be killed, its output must hold the stacks of both its threads by
# function name and say it was killed, and the dump must be kept in a file;
# the bystander must end as it would have without the dump (a debugger that
# walked every process once stopped others for good).
#   cmake -DRUN=<wine-run.sh> -DPROGRAM=<never_ending_program.exe> -P CheckHangDump.cmake
set(ENV{VXA_HANG_DUMP_AFTER} 5)
string(TIMESTAMP started "%s")
# The two run side by side: execute_process pipes one into the other.
execute_process(COMMAND ${RUN} ${PROGRAM}
                COMMAND ${CMAKE_COMMAND} -E env VXA_HANG_DUMP_AFTER=60 ${RUN} ${PROGRAM} 12
                RESULTS_VARIABLE statuses OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 80)
string(TIMESTAMP ended "%s")
message("${out}${err}")
math(EXPR spent "${ended} - ${started}")
list(GET statuses 0 hung)
list(GET statuses 1 bystander)
if(hung STREQUAL "0" OR NOT bystander STREQUAL "0")
  message(FATAL_ERROR "ended with ${statuses} after ${spent} s: the program was not killed, or the bystander failed")
endif()
foreach(expected "bystander ended after 12 s" "SecondThreadWaitsForever" "MainThreadWaitsForever"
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
