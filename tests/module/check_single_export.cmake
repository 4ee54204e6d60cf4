# Fails unless the module's dynamic symbol table defines GetControlCode and nothing else.
execute_process(
  COMMAND ${NM} -D --defined-only --format=just-symbols ${MODULE}
  OUTPUT_VARIABLE symbols
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(STRIP "${symbols}" symbols)
if(NOT symbols STREQUAL "GetControlCode")
  message(FATAL_ERROR "expected GetControlCode alone, the module defines:\n${symbols}")
endif()
