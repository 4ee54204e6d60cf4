# Installs the Debian packages with dpkg into a scratch root ROOT, with a package database of its
# own, never the system's; then runs the installed tool, builds a C++ host with find_package and a
# C host with pkg-config against the installed files, runs both, and removes the packages again,
# which must leave no file behind.
include(${CMAKE_CURRENT_LIST_DIR}/debian_packages.cmake)
find_debian_packages()

set(database ${ROOT}/var/lib/dpkg)
file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${database}/info ${database}/updates)
file(TOUCH ${database}/status)
# The C and C++ libraries the packages depend on are the build machine's, which the scratch
# database does not list.
set(dpkg dpkg --instdir=${ROOT} --admindir=${database} --log=${ROOT}/dpkg.log --force-depends)

run_checked(${dpkg} --install ${package_files})
run_checked(dpkg-query --admindir=${database} --show "--showformat=\${Package} \${Version} \${db:Status-Abbrev}\\n")
list(SORT package_names)
set(expected_database "")
foreach(package IN LISTS package_names)
  string(APPEND expected_database "${package} ${debian_version} ii \n")
endforeach()
expect_equal("installed packages" "${checked_output}" "${expected_database}")

# The installed tool finds the installed module on its own.
run_checked(${ROOT}/usr/bin/pelcop --address 1 stop)
expect_equal("pelcop stop" "${checked_output}"
  "A0 01 00 00 00 00 AF 0E\nA0 01 00 00 00 00 AF 0E\nA0 01 00 00 00 00 AF 0E\n")
run_checked(${ROOT}/usr/bin/pelcop --version)
expect_equal("pelcop --version" "${checked_output}" "pelcop ${VERSION}\n")

set(host_build ${ROOT}/../find_package_host)
file(REMOVE_RECURSE ${host_build})
run_checked(${CMAKE_COMMAND} -S ${HOSTS_DIR}/find_package_host -B ${host_build}
            -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
            -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
            -DCMAKE_PREFIX_PATH=${ROOT}/usr -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run_checked(${CMAKE_COMMAND} --build ${host_build})
run_checked(${host_build}/pelcop_host)
expect_equal("find_package host" "${checked_output}" "find_package host: stop sequence as expected\n")

set(ENV{PKG_CONFIG_PATH} ${ROOT}/${library_folder}/pkgconfig)
run_checked(${PKG_CONFIG} --modversion pelcop)
expect_equal("pkg-config --modversion" "${checked_output}" "${VERSION}\n")
run_checked(${PKG_CONFIG} --cflags --libs pelcop)
separate_arguments(pkg_config_flags UNIX_COMMAND "${checked_output}")
set(pkg_config_host ${ROOT}/../pkg_config_host)
run_checked(${C_COMPILER} -Wall -Wextra -Werror ${HOSTS_DIR}/pkg_config_host/host.c
            ${pkg_config_flags} -Wl,-rpath,${ROOT}/${library_folder} -o ${pkg_config_host})
run_checked(${pkg_config_host})
expect_equal("pkg-config host" "${checked_output}" "pkg-config host: move frame as expected\n")

run_checked(${dpkg} --purge ${package_names})
file(GLOB_RECURSE left_behind LIST_DIRECTORIES false RELATIVE ${ROOT} ${ROOT}/usr/*)
if(left_behind)
  message(FATAL_ERROR "removing the packages left files behind: ${left_behind}")
endif()
