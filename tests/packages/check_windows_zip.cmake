# Makes the Windows zip from the build in BUILD_DIR with CPack and checks its exact list of files:
# the DLL, both import libraries, the header, the README and the licence, and the CMake and
# pkg-config packages for MinGW hosts, in one folder named after the version.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../support/run_checked.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
run_checked(${CPACK} -G ZIP --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR})
set(folder pelcop-${VERSION}-win32)
set(zip ${WORK_DIR}/${folder}.zip)
if(NOT EXISTS ${zip})
  message(FATAL_ERROR "CPack made no ${zip}:\n${checked_output}")
endif()

run_checked(${CMAKE_COMMAND} -E tar tf ${zip})
string(REGEX MATCHALL "[^\n]+" entries "${checked_output}")
list(FILTER entries EXCLUDE REGEX "/$")
list(SORT entries)
set(expected
  ${folder}/LICENSE
  ${folder}/README.md
  ${folder}/bin/pelcop.dll
  ${folder}/include/pelcop.h
  ${folder}/lib/cmake/pelcop/pelcopConfig.cmake
  ${folder}/lib/cmake/pelcop/pelcopConfigVersion.cmake
  ${folder}/lib/cmake/pelcop/pelcopTargets-relwithdebinfo.cmake
  ${folder}/lib/cmake/pelcop/pelcopTargets.cmake
  ${folder}/lib/libpelcop.dll.a
  ${folder}/lib/pelcop.lib
  ${folder}/lib/pkgconfig/pelcop.pc)
list(SORT expected)
if(NOT entries STREQUAL expected)
  string(REPLACE ";" "\n" entries "${entries}")
  string(REPLACE ";" "\n" expected "${expected}")
  message(FATAL_ERROR "the zip holds\n${entries}\nbut should hold\n${expected}")
endif()

# The DLL in the zip is the one built, stripped of its debugging sections, with its export.
file(MAKE_DIRECTORY ${WORK_DIR}/extracted)
run_checked(${CMAKE_COMMAND} -E chdir ${WORK_DIR}/extracted ${CMAKE_COMMAND} -E tar xf ${zip})
run_checked(${OBJDUMP} -h -p ${WORK_DIR}/extracted/${folder}/bin/pelcop.dll)
if(checked_output MATCHES "\\.debug_" OR NOT checked_output MATCHES "\\] GetControlCode\n")
  message(FATAL_ERROR "the zip's pelcop.dll is not stripped or lacks GetControlCode:\n${checked_output}")
endif()
