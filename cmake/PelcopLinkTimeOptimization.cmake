# GetControlCode, the module's lifecycle and the encoder are separate libraries; link-time
# optimisation compiles them into one short call path, which a call's instruction count depends
# on. On for every target where the toolchain supports it, unless the build chooses otherwise.
if(NOT DEFINED CMAKE_INTERPROCEDURAL_OPTIMIZATION)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT pelcop_ipo_supported LANGUAGES CXX)
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ${pelcop_ipo_supported})
endif()
