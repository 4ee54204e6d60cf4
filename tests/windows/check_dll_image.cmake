# Checks of the built pelcop.dll with the toolchain's objdump, run on the build machine:
#   cmake -DOBJDUMP=<objdump> -DDLL=<pelcop.dll> -DCHECK=<check> -P check_dll_image.cmake
# with <check> one of
#   exports     the export table holds GetControlCode and nothing else;
#   imports     only system DLLs are imported: the C and C++ runtimes, libgcc and winpthread are
#               linked in;
#   callee-pop  every return of the exported function removes its two 32-bit arguments (ret $0x8).

function(objdump output)
  execute_process(COMMAND ${OBJDUMP} ${ARGN} ${DLL}
    OUTPUT_VARIABLE text
    ERROR_VARIABLE errors
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OBJDUMP} ${ARGN} ${DLL} failed: ${errors}")
  endif()
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

objdump(headers -p)

if(CHECK STREQUAL "exports")
  string(REGEX MATCH "Export Address Table[ \t]+([0-9a-fA-F]+)" _ "${headers}")
  math(EXPR addresses "0x${CMAKE_MATCH_1}")
  # The names follow the table's heading, one "[ n] Name" per line, up to an empty line.
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(([^\n]+\n)*)" _ "${headers}")
  string(REGEX MATCHALL "[^\n]+" entries "${CMAKE_MATCH_1}")
  set(names "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^[ \t]*\\[ *[0-9]+\\][ \t]+" "" name "${entry}")
    list(APPEND names "${name}")
  endforeach()
  if(NOT names STREQUAL "GetControlCode" OR NOT addresses EQUAL 1)
    message(FATAL_ERROR
      "expected the one export GetControlCode, found ${addresses} address(es) and names: ${names}")
  endif()
  message(STATUS "exports: ${names}")

elseif(CHECK STREQUAL "imports")
  string(REGEX MATCHALL "DLL Name: [^\n]+" lines "${headers}")
  set(imports "")
  set(foreign "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^DLL Name: " "" dll "${line}")
    string(STRIP "${dll}" dll)
    list(APPEND imports "${dll}")
    string(TOLOWER "${dll}" lower)
    if(NOT lower MATCHES "^(kernel32|ntdll|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\\.dll$")
      list(APPEND foreign "${dll}")
    endif()
  endforeach()
  if(NOT imports OR foreign)
    message(FATAL_ERROR "imports DLLs that are not part of Windows: ${foreign} (all: ${imports})")
  endif()
  message(STATUS "imports: ${imports}")

elseif(CHECK STREQUAL "callee-pop")
  string(REGEX MATCH "ImageBase[ \t]+([0-9a-fA-F]+)" _ "${headers}")
  set(image_base "${CMAKE_MATCH_1}")
  string(REGEX MATCH "\\[ *0\\] \\+base\\[ *1\\] ([0-9a-fA-F]+) Export RVA" _ "${headers}")
  set(export_rva "${CMAKE_MATCH_1}")
  if(NOT image_base OR NOT export_rva)
    message(FATAL_ERROR "no image base or export address in the headers of ${DLL}")
  endif()
  math(EXPR start "0x${image_base} + 0x${export_rva}" OUTPUT_FORMAT HEXADECIMAL)

  # The function runs from the exported address to the blank line before the next symbol; the
  # window of 4 KiB only bounds the output.
  math(EXPR stop "${start} + 0x1000" OUTPUT_FORMAT HEXADECIMAL)
  objdump(disassembly -d --start-address=${start} --stop-address=${stop})
  string(REGEX MATCH "\n[0-9a-f]+ <[^>\n]+>:\n" label "${disassembly}")
  string(FIND "${disassembly}" "${label}" label_at)
  string(LENGTH "${label}" label_length)
  math(EXPR body_at "${label_at} + ${label_length}")
  string(SUBSTRING "${disassembly}" ${body_at} -1 body)
  string(FIND "${body}" "\n\n" end)
  if(NOT label OR end EQUAL -1)
    message(FATAL_ERROR "found no function at ${start}, or no symbol after it, in ${DLL}")
  endif()
  string(SUBSTRING "${body}" 0 ${end} body)

  string(REGEX MATCHALL "\tret[lw]?[^\n]*" returns "${body}")
  set(wrong "")
  foreach(return IN LISTS returns)
    string(REGEX REPLACE "[ \t]+" " " return "${return}")
    string(STRIP "${return}" return)
    if(NOT return STREQUAL "ret $0x8")
      list(APPEND wrong "${return}")
    endif()
  endforeach()
  if(NOT returns OR wrong)
    message(FATAL_ERROR
      "expected every return of GetControlCode to be 'ret $0x8', found: ${returns}\n${body}")
  endif()
  message(STATUS "GetControlCode at ${start} returns with: ret $0x8")

else()
  message(FATAL_ERROR "unknown CHECK '${CHECK}': use exports, imports or callee-pop")
endif()
