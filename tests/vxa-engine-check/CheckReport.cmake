# Runs vxa-engine-check with --report on an engine that fails one check and
# reads the page as its reader would: the verdict and the totals before any
# engine's table, the tool's version, the date, the command and the engine
# file, and a link that leads to the failed row.
#
#   cmake -DTOOL=... [-DEMULATOR=...] [-DPATH_PREFIX=Z:] -DENGINE=... -DREPORT=...
#         -DVERSION=... -DFAILED_TITLE=... "-DARGUMENTS=..." -P CheckReport.cmake
set(command ${TOOL} --framing ${PATH_PREFIX}${ENGINE} --report ${PATH_PREFIX}${REPORT} ${ARGUMENTS})
if(EMULATOR)
  list(PREPEND command ${EMULATOR})
endif()
file(REMOVE ${REPORT})
execute_process(COMMAND ${command} INPUT_FILE /dev/null OUTPUT_FILE ${REPORT}.out
                ERROR_FILE ${REPORT}.err RESULT_VARIABLE status)
if(NOT status EQUAL 1 OR NOT EXISTS ${REPORT})
  file(READ ${REPORT}.err errors)
  message(FATAL_ERROR "exit status ${status}, expected 1 and a report; ${errors}")
endif()
file(READ ${REPORT} page)
string(FIND "${page}" "<h2>" firstTable)
string(SUBSTRING "${page}" 0 ${firstTable} head)
foreach(expected
    "<span class=\"verdict fail\">failed</span>"
    "passed, [0-9]+ warned, 1 failed, [0-9]+ skipped"
    "vxa-engine-check ${VERSION}"
    "[12][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9] UTC"
    "--report"
    "framing engine</th><td>[^<]*Orvex[^<]* \\([0-9]+ bytes\\)"
    "<a href=\"#first-failure\">framing: ${FAILED_TITLE}</a>")
  if(NOT head MATCHES "${expected}")
    message(FATAL_ERROR "the report's head lacks '${expected}':\n${head}")
  endif()
endforeach()
if(NOT page MATCHES "<tr id=\"first-failure\"><td>${FAILED_TITLE}<br>")
  message(FATAL_ERROR "no row of '${FAILED_TITLE}' is the link's target")
endif()
