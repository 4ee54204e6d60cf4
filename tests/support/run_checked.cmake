# run_checked(COMMAND...): runs a command that must succeed, failing the script with the command
# and its output when it does not; its output is left in `checked_output`.
function(run_checked)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "'${command}' failed (${result}):\n${output}")
  endif()
  set(checked_output "${output}" PARENT_SCOPE)
endfunction()
