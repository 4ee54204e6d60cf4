# Cross build for 32-bit Windows with Debian's MinGW-w64 compilers. The -posix thread-model
# compilers are the ones whose C++ runtime has std::mutex and std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(PELCOP_MINGW_TARGET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${PELCOP_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PELCOP_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${PELCOP_MINGW_TARGET}-windres)
set(CMAKE_OBJDUMP ${PELCOP_MINGW_TARGET}-objdump)
# Without them CMake would only say that it cannot find a compiler: name the package as well.
find_program(PELCOP_MINGW_CXX ${CMAKE_CXX_COMPILER})
find_program(PELCOP_MINGW_OBJDUMP ${CMAKE_OBJDUMP})
if(NOT PELCOP_MINGW_CXX OR NOT PELCOP_MINGW_OBJDUMP)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} or ${CMAKE_OBJDUMP} was not found: install Debian's "
    "g++-mingw-w64-i686-posix, which brings the MinGW-w64 compilers and binutils")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${PELCOP_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes, libgcc and winpthread go into every program and DLL, so that nothing but
# system DLLs has to ship beside them.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static")
endforeach()

# Windows programs built here run under Wine, with a Wine prefix of the build tree's own.
find_program(PELCOP_WINE wine)
if(PELCOP_WINE)
  set(PELCOP_WINE_SESSION
      ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-session ${CMAKE_BINARY_DIR}/wine-prefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PELCOP_WINE_SESSION} run)
  set(PELCOP_EMULATOR_SETUP ${PELCOP_WINE_SESSION} setup)
endif()
