# What the package checks share: running a command that must succeed, and the packages' files.
#   PACKAGES         folder of the .deb files
#   VERSION          project(VERSION); DEBIAN_REVISION the revision after it
#   RUNTIME_PACKAGE  the module's package, libpelcop<major>
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../support/run_checked.cmake)

function(expect_equal what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}: expected\n${expected}\nbut got\n${actual}")
  endif()
endfunction()

set(debian_version ${VERSION}-${DEBIAN_REVISION})
set(package_names ${RUNTIME_PACKAGE} libpelcop-dev pelcop)

# Sets architecture, library_folder, package_files and package_file_<name> for the built packages.
macro(find_debian_packages)
  run_checked(dpkg --print-architecture)
  string(STRIP "${checked_output}" architecture)
  run_checked(dpkg-architecture -q DEB_HOST_MULTIARCH)
  string(STRIP "${checked_output}" multiarch)
  set(library_folder usr/lib/${multiarch})
  set(package_files "")
  foreach(package IN LISTS package_names)
    set(package_file_${package} ${PACKAGES}/${package}_${debian_version}_${architecture}.deb)
    if(NOT EXISTS ${package_file_${package}})
      message(FATAL_ERROR "no package ${package_file_${package}}")
    endif()
    list(APPEND package_files ${package_file_${package}})
  endforeach()
endmacro()
