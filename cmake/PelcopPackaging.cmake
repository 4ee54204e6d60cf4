# Packages what PelcopInstall.cmake installs, with CPack, in the forms hosts and distributions take:
#
#   Windows: one zip with pelcop.dll, its import libraries for MinGW (libpelcop.dll.a) and for
#            Microsoft's linker (pelcop.lib), the header, README.md and LICENSE.
#   Linux:   the Debian packages libpelcop<major> (the module), libpelcop-dev (header, link, CMake
#            and pkg-config packages) and pelcop (the tool, with its man page).
#
# The components are runtime, development and tool; every package takes its version from
# project(VERSION).

set(PELCOP_LICENSE_FILE ${PROJECT_SOURCE_DIR}/LICENSE)
# pelcop.lib and the Debian files are generated here, apart from the build's own outputs.
set(PELCOP_PACKAGING_FOLDER ${PROJECT_BINARY_DIR}/packaging)

# Compresses SOURCE into DESTINATION the way Debian wants it: best compression and no file name
# or time stamp, so that the same file always gives the same bytes.
function(pelcop_gzip source destination)
  execute_process(COMMAND gzip -n -9 -c ${source}
    OUTPUT_FILE ${destination}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

set(CPACK_PACKAGE_NAME pelcop)
set(CPACK_PACKAGE_VENDOR "the pelcop developers")
# Each Debian package has a synopsis of its own, the first line of its description, which CPack
# would otherwise start with the project's description.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)

if(WIN32)
  # Microsoft's linker takes an import library of its own format, which refers to the __stdcall
  # name _GetControlCode@8 that MSVC gives the declaration in pelcop.h; -k imports it by the plain
  # name the DLL exports.
  find_program(PELCOP_LLVM_DLLTOOL llvm-dlltool REQUIRED)
  set(PELCOP_MSVC_IMPORT_LIBRARY ${PELCOP_PACKAGING_FOLDER}/pelcop.lib)
  set(msvc_definitions ${PELCOP_PACKAGING_FOLDER}/pelcop-msvc.def)
  file(WRITE ${msvc_definitions} "LIBRARY pelcop.dll\nEXPORTS\n    GetControlCode@8\n")
  add_custom_command(OUTPUT ${PELCOP_MSVC_IMPORT_LIBRARY}
    COMMAND ${PELCOP_LLVM_DLLTOOL} -m i386 -k -d ${msvc_definitions} -l ${PELCOP_MSVC_IMPORT_LIBRARY}
    DEPENDS ${msvc_definitions}
    COMMENT "Writing the MSVC import library pelcop.lib"
    VERBATIM)
  add_custom_target(pelcop_msvc_import_library ALL DEPENDS ${PELCOP_MSVC_IMPORT_LIBRARY})

  install(FILES ${PELCOP_MSVC_IMPORT_LIBRARY}
    DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PELCOP_LICENSE_FILE}
    DESTINATION . COMPONENT development)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
  # One zip holds every component.
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  include(CPack)
  return()
endif()

set(PELCOP_PACKAGE_MAINTAINER "the pelcop developers <pelcop@example.org>"
  CACHE STRING "The Maintainer of the Debian packages, as 'name <address>'")
set(PELCOP_DEBIAN_REVISION 1 CACHE STRING "The Debian revision of the packages' version")
set(PELCOP_DEBIAN_VERSION ${PROJECT_VERSION}-${PELCOP_DEBIAN_REVISION})
set(PELCOP_RUNTIME_PACKAGE libpelcop${PROJECT_VERSION_MAJOR})

# The module takes nothing from the C library but a weak __cxa_finalize, so the linker's default
# --as-needed would leave libc.so.6 out of its dependencies; Debian wants every library that a
# shared library uses named in it.
target_link_options(pelcop PRIVATE "LINKER:--push-state,--no-as-needed,-lc,--pop-state")

# A plain install carries the licence text beside the documentation; the Debian packages carry it
# in their copyright files instead, so its component is not packaged.
install(FILES ${PELCOP_LICENSE_FILE} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT license)

# The man page of the tool, for every install.
set(man_page ${PELCOP_PACKAGING_FOLDER}/pelcop.1.gz)
file(MAKE_DIRECTORY ${PELCOP_PACKAGING_FOLDER})
pelcop_gzip(${PROJECT_SOURCE_DIR}/doc/pelcop.1 ${man_page})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)

# Each Debian package carries the licence in a machine-readable copyright file, and its changelog.
# The licence's text starts at its first paragraph, after its title and copyright line; in the
# copyright file every line of it is indented and blank lines are written as " .".
file(STRINGS ${PELCOP_LICENSE_FILE} license_lines)
set(license_paragraphs "")
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Permission " OR license_paragraphs)
    if(line STREQUAL "")
      list(APPEND license_paragraphs " .")
    else()
      list(APPEND license_paragraphs " ${line}")
    endif()
  endif()
endforeach()
list(JOIN license_paragraphs "\n" PELCOP_LICENSE_TEXT)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PELCOP_PACKAGING_FOLDER}/copyright
  @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in
  ${PELCOP_PACKAGING_FOLDER}/changelog.Debian @ONLY)
pelcop_gzip(${PELCOP_PACKAGING_FOLDER}/changelog.Debian
  ${PELCOP_PACKAGING_FOLDER}/changelog.Debian.gz)

# Both files go to /usr/share/doc/<package>, for the packages alone and not for a plain install.
set(packages
  runtime ${PELCOP_RUNTIME_PACKAGE}
  development libpelcop-dev
  tool pelcop)
while(packages)
  list(POP_FRONT packages component package)
  string(TOUPPER ${component} COMPONENT)
  set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME ${package})
  install(FILES
    ${PELCOP_PACKAGING_FOLDER}/copyright
    ${PELCOP_PACKAGING_FOLDER}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
    COMPONENT ${component}
    EXCLUDE_FROM_ALL)
endwhile()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development tool)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PELCOP_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PELCOP_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps works out what the module and the tool link; the module's package declares what
# it provides to the packages that link it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "${PROJECT_DESCRIPTION}
A host that drives pan-tilt-zoom camera domes loads the module and calls
GetControlCode for each command; the module writes the Pelco-P frames to
send into the host's request record. It does no I/O, keeps no state between
calls and may be called from many threads at once.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${PELCOP_RUNTIME_PACKAGE} (= ${PELCOP_DEBIAN_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "development files of the Pelco-P encoding module
The header pelcop.h, the link to the module, the CMake package pelcop
(pelcop::pelcop) and the pkg-config file pelcop.pc, for hosts that link the
Pelco-P encoding module.")

# The tool loads the module at run time, which dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS "${PELCOP_RUNTIME_PACKAGE} (= ${PELCOP_DEBIAN_VERSION})")
set(CPACK_DEBIAN_TOOL_DESCRIPTION "command-line host of the Pelco-P encoding module
pelcop loads the Pelco-P encoding module as a host does and prints the frames
it encodes for a command, sends them to a dome on a serial line, or decodes
captured Pelco-P traffic frame by frame.")

# Both library packages can be installed for several architectures at once, as their files
# either are the same for all or lie in the library folder named after the architecture.
set(CPACK_PELCOP_MULTIARCH_PACKAGES ${PELCOP_RUNTIME_PACKAGE} libpelcop-dev)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PelcopDebianControl.cmake)

include(CPack)
