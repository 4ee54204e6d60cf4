# GoogleTest for a cross build. The build machine's GoogleTest libraries are for the build machine,
# so GoogleTest is built with the cross compiler from the sources Debian's googletest package ships,
# and find_package(GTest) answers with those targets: the tests' CMake code stays the same on
# every platform.
set(PELCOP_GOOGLETEST_SOURCE_DIR /usr/src/googletest
  CACHE PATH "GoogleTest sources to build the tests of a cross build with")
if(NOT EXISTS ${PELCOP_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR
    "No GoogleTest sources in ${PELCOP_GOOGLETEST_SOURCE_DIR}: install Debian's googletest package "
    "or set PELCOP_GOOGLETEST_SOURCE_DIR")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "Install GoogleTest with the project")
# Windows builds of GoogleTest use Windows threads unless told otherwise; its headers assume the
# same in every program, so the library must not switch to winpthread.
set(gtest_disable_pthreads ON CACHE BOOL "Build GoogleTest without pthreads")

include(FetchContent)
FetchContent_Declare(GTest
  SOURCE_DIR ${PELCOP_GOOGLETEST_SOURCE_DIR}
  SYSTEM
  OVERRIDE_FIND_PACKAGE)
# GoogleTest needs no link-time optimisation, and its CMake code predates the policy that would
# apply it.
block(SCOPE_FOR VARIABLES PROPAGATE gtest_SOURCE_DIR)
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION OFF)
  FetchContent_MakeAvailable(GTest)
endblock()
# Only the parts the tests link are built.
set_property(DIRECTORY ${gtest_SOURCE_DIR} PROPERTY EXCLUDE_FROM_ALL TRUE)

# Each test program runs under the emulator: list its tests when CTest starts, not while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# The tests run on the build machine under the emulator; without it they would be started as
# programs of the build machine.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "The Windows tests run under Wine, which was not found. On Debian, as root: "
    "dpkg --add-architecture i386 && apt-get update && apt-get install wine wine32:i386. "
    "Or configure with -DPELCOP_BUILD_TESTS=OFF to build without the tests.")
endif()
# Discovery gives each program 5 s to list its tests, less than a first start of the emulator may
# take (Wine creating its prefix): the build gets the emulator ready beforehand.
if(PELCOP_EMULATOR_SETUP)
  add_custom_target(pelcop_emulator_setup ALL COMMAND ${PELCOP_EMULATOR_SETUP} VERBATIM)
endif()
