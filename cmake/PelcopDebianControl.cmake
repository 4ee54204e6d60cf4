# Run by CPack once it has made the Debian packages (CPACK_POST_BUILD_SCRIPTS). CPack 3.25 has the
# module's package call ldconfig from generated maintainer scripts, where Debian wants the ldconfig
# trigger, and writes no Multi-Arch field. This rewrites the control part of the library packages
# to say both; their files stay as CPack packed them.
cmake_policy(VERSION 3.25)

foreach(package_file IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(file_name ${package_file} NAME)
  string(REGEX MATCH "^[^_]+" package ${file_name})
  if(NOT package IN_LIST CPACK_PELCOP_MULTIARCH_PACKAGES)
    continue()
  endif()

  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/control/${package})
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${package_file} ${tree}
    COMMAND_ERROR_IS_FATAL ANY)

  if(EXISTS ${tree}/DEBIAN/shlibs)
    foreach(script postinst postrm)
      # Only the script CPack writes for ldconfig is replaced, never one that does more.
      file(READ ${tree}/DEBIAN/${script} text)
      string(REGEX REPLACE "[ \t\n]" "" squeezed "${text}")
      if(NOT squeezed MATCHES [[^#!/bin/shset-eif\["\$1"="[a-z]+"\];thenldconfigfi$]])
        message(FATAL_ERROR "${package}: ${script} does more than call ldconfig:\n${text}")
      endif()
      file(REMOVE ${tree}/DEBIAN/${script})
    endforeach()
    file(WRITE ${tree}/DEBIAN/triggers "activate-noawait ldconfig\n")
  endif()

  file(READ ${tree}/DEBIAN/control control)
  string(REGEX REPLACE "(^|\n)(Architecture: [^\n]+\n)" "\\1\\2Multi-Arch: same\n" control
         "${control}")
  if(NOT control MATCHES "\nMulti-Arch: same\n")
    message(FATAL_ERROR "${package}: no Architecture field in its control file:\n${control}")
  endif()
  file(WRITE ${tree}/DEBIAN/control "${control}")

  execute_process(COMMAND dpkg-deb --root-owner-group --build ${tree} ${package_file}
    OUTPUT_QUIET
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
