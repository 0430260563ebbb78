# What the package scripts share: running an installed program (under Wine
# in a Windows build) and setting the stored settings with the installed
# vxa-settings, as an administrator of the installed system does.
#
# Expects PREFIX, WINDOWS and RUNNER (the Wine runner, or empty).

if(WINDOWS)
  set(program_suffix .exe)
else()
  set(program_suffix "")
endif()

# vxa_package_run(<what> <command...>): runs the command; fails the script
# with its output unless it exits 0. Leaves its output in `output` and its
# error output in `errors`, and fails on any error line of the library.
function(vxa_package_run what)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE errors
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${output}\n${errors}")
  endif()
  # Linux puts the library's lines on stderr: a missing engine shows here.
  if(errors MATCHES "\\[VXASolution\\]\\[ERROR\\]")
    message(FATAL_ERROR "${what} logged library errors:\n${errors}")
  endif()
  set(output "${output}" PARENT_SCOPE)
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

# vxa_package_settings(<arguments of vxa-settings...>)
function(vxa_package_settings)
  vxa_package_run("vxa-settings ${ARGN}" ${RUNNER} ${PREFIX}/bin/vxa-settings${program_suffix} ${ARGN})
endfunction()
