# Checks each Debian package's control fields and its exact list of files, with their owners and
# permissions, as dpkg-deb shows them.
include(${CMAKE_CURRENT_LIST_DIR}/debian_packages.cmake)
find_debian_packages()

# The control fields that must hold exactly these values; Depends is checked apart, as
# dpkg-shlibdeps writes the versions of the C and C++ libraries of the build machine.
function(expect_fields package)
  foreach(field_and_value IN LISTS ARGN)
    string(FIND "${field_and_value}" "=" at)
    string(SUBSTRING "${field_and_value}" 0 ${at} field)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${field_and_value}" ${at} -1 value)
    run_checked(dpkg-deb --field ${package_file_${package}} ${field})
    string(STRIP "${checked_output}" actual)
    expect_equal("${package}: ${field}" "${actual}" "${value}")
  endforeach()
endfunction()

function(expect_depends package pattern)
  run_checked(dpkg-deb --field ${package_file_${package}} Depends)
  if(NOT checked_output MATCHES "${pattern}")
    message(FATAL_ERROR "${package}: Depends does not match ${pattern}:\n${checked_output}")
  endif()
endfunction()

# Every entry but the root as "permissions owner path", symbolic links with their targets.
function(expect_files package)
  run_checked(dpkg-deb --contents ${package_file_${package}})
  string(REGEX MATCHALL "[^\n]+" lines "${checked_output}")
  set(entries "")
  foreach(line IN LISTS lines)
    # dpkg-deb --build, which completes the control part of the library packages, lists the root.
    if(line MATCHES " \\./$")
      continue()
    endif()
    string(REGEX REPLACE "^([^ ]+) +([^ ]+) +[0-9]+ [0-9-]+ [0-9:]+ \\./(.*)$" "\\1 \\2 \\3" entry
           "${line}")
    list(APPEND entries "${entry}")
  endforeach()
  list(SORT entries)
  set(expected ${ARGN})
  list(SORT expected)
  string(REPLACE ";" "\n" entries "${entries}")
  string(REPLACE ";" "\n" expected "${expected}")
  expect_equal("${package}: files" "${entries}" "${expected}")
endfunction()

# The folders every package brings, and its copyright file and changelog.
function(folders_and_documents package result)
  set(entries "")
  set(path "")
  foreach(folder usr share doc ${package})
    string(APPEND path "${folder}/")
    list(APPEND entries "drwxr-xr-x root/root ${path}")
  endforeach()
  foreach(document copyright changelog.Debian.gz)
    list(APPEND entries "-rw-r--r-- root/root usr/share/doc/${package}/${document}")
  endforeach()
  set(${result} ${entries} PARENT_SCOPE)
endfunction()

set(folder "drwxr-xr-x root/root")
set(file "-rw-r--r-- root/root")
set(link "lrwxrwxrwx root/root")
set(exact_version "${RUNTIME_PACKAGE} (= ${debian_version})")

expect_fields(${RUNTIME_PACKAGE}
  Package=${RUNTIME_PACKAGE} Version=${debian_version} Architecture=${architecture}
  Section=libs Priority=optional Multi-Arch=same)
expect_depends(${RUNTIME_PACKAGE} "libc6 \\(>= [^)]+\\)")
expect_depends(${RUNTIME_PACKAGE} "libstdc\\+\\+6 \\(>= [^)]+\\)")
folders_and_documents(${RUNTIME_PACKAGE} documents)
expect_files(${RUNTIME_PACKAGE} ${documents}
  "${folder} usr/lib/"
  "${folder} ${library_folder}/"
  "${file} ${library_folder}/libpelcop.so.${VERSION}"
  "${link} ${library_folder}/libpelcop.so.1 -> libpelcop.so.${VERSION}")
# Packages that link the module depend on this version or a later one; dpkg runs ldconfig
# through its trigger, and no maintainer script is needed.
run_checked(dpkg-deb --info ${package_file_${RUNTIME_PACKAGE}} shlibs)
expect_equal("${RUNTIME_PACKAGE}: shlibs" "${checked_output}"
  "libpelcop 1 ${RUNTIME_PACKAGE} (>= ${debian_version})\n")
run_checked(dpkg-deb --info ${package_file_${RUNTIME_PACKAGE}} triggers)
expect_equal("${RUNTIME_PACKAGE}: triggers" "${checked_output}" "activate-noawait ldconfig\n")
run_checked(dpkg-deb --info ${package_file_${RUNTIME_PACKAGE}})
if(checked_output MATCHES "postinst|postrm|preinst|prerm")
  message(FATAL_ERROR "${RUNTIME_PACKAGE} has a maintainer script:\n${checked_output}")
endif()

expect_fields(libpelcop-dev
  Package=libpelcop-dev Version=${debian_version} Architecture=${architecture}
  Section=libdevel Multi-Arch=same Depends=${exact_version})
folders_and_documents(libpelcop-dev documents)
expect_files(libpelcop-dev ${documents}
  "${folder} usr/include/"
  "${file} usr/include/pelcop.h"
  "${folder} usr/lib/"
  "${folder} ${library_folder}/"
  "${link} ${library_folder}/libpelcop.so -> libpelcop.so.1"
  "${folder} ${library_folder}/cmake/"
  "${folder} ${library_folder}/cmake/pelcop/"
  "${file} ${library_folder}/cmake/pelcop/pelcopConfig.cmake"
  "${file} ${library_folder}/cmake/pelcop/pelcopConfigVersion.cmake"
  "${file} ${library_folder}/cmake/pelcop/pelcopTargets.cmake"
  "${file} ${library_folder}/cmake/pelcop/pelcopTargets-relwithdebinfo.cmake"
  "${folder} ${library_folder}/pkgconfig/"
  "${file} ${library_folder}/pkgconfig/pelcop.pc")

expect_fields(pelcop
  Package=pelcop Version=${debian_version} Architecture=${architecture} Section=utils)
# The module, which the tool loads at run time, at exactly this version; the rest comes from
# dpkg-shlibdeps.
run_checked(dpkg-deb --field ${package_file_pelcop} Depends)
string(FIND "${checked_output}" "${exact_version}, " at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "pelcop: Depends does not start with ${exact_version}:\n${checked_output}")
endif()
expect_depends(pelcop "libc6 \\(>= [^)]+\\)")
expect_depends(pelcop "libstdc\\+\\+6 \\(>= [^)]+\\)")
folders_and_documents(pelcop documents)
expect_files(pelcop ${documents}
  "${folder} usr/bin/"
  "-rwxr-xr-x root/root usr/bin/pelcop"
  "${folder} usr/share/man/"
  "${folder} usr/share/man/man1/"
  "${file} usr/share/man/man1/pelcop.1.gz")

# Every package names the licence in its machine-readable copyright file.
foreach(package IN LISTS package_names)
  file(REMOVE_RECURSE ${PACKAGES}/extracted)
  run_checked(dpkg-deb --extract ${package_file_${package}} ${PACKAGES}/extracted)
  file(READ ${PACKAGES}/extracted/usr/share/doc/${package}/copyright copyright)
  if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     OR NOT copyright MATCHES "\nLicense: Expat\n Permission is hereby granted, free of charge,")
    message(FATAL_ERROR "${package}: the copyright file does not give the licence:\n${copyright}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PACKAGES}/extracted)
