# Installs the build into a fresh prefix under WORK_DIR, checks the installed files, builds one
# host against them with find_package and one with pkg-config, runs both and the installed tool.
# Everything it writes stays under WORK_DIR, in the build tree.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../support/run_checked.cmake)

function(expect_output expected)
  if(NOT checked_output STREQUAL expected)
    message(FATAL_ERROR "expected:\n${expected}\nbut got:\n${checked_output}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})

set(config_option)
if(CONFIG)
  set(config_option --config ${CONFIG})
endif()
run_checked(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${config_option})

foreach(file
    ${BINDIR}/pelcop
    ${LIBDIR}/${MODULE_FILE_NAME}
    ${LIBDIR}/${MODULE_SONAME}
    ${LIBDIR}/${MODULE_LINKER_NAME}
    ${INCLUDEDIR}/pelcop.h
    ${LIBDIR}/cmake/pelcop/pelcopConfig.cmake
    ${LIBDIR}/cmake/pelcop/pelcopConfigVersion.cmake
    ${LIBDIR}/pkgconfig/pelcop.pc)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
run_checked(${OBJDUMP} -p ${prefix}/${LIBDIR}/${MODULE_FILE_NAME})
if(NOT checked_output MATCHES "SONAME +${MODULE_SONAME}\n")
  message(FATAL_ERROR "the installed module does not carry the SONAME ${MODULE_SONAME}")
endif()

# The installed tool finds the installed module on its own.
run_checked(${prefix}/${BINDIR}/pelcop --address 1 stop)
expect_output("A0 01 00 00 00 00 AF 0E\nA0 01 00 00 00 00 AF 0E\nA0 01 00 00 00 00 AF 0E\n")
run_checked(${prefix}/${BINDIR}/pelcop --version)
expect_output("pelcop ${VERSION}\n")

set(host_build ${WORK_DIR}/find_package_host)
run_checked(${CMAKE_COMMAND} -S ${SOURCE_DIR}/find_package_host -B ${host_build}
            -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
            -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_CXX_FLAGS=${CXX_FLAGS}
            -DCMAKE_EXE_LINKER_FLAGS=${EXE_LINKER_FLAGS}
            -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run_checked(${CMAKE_COMMAND} --build ${host_build})
run_checked(${host_build}/pelcop_host)
expect_output("find_package host: stop sequence as expected\n")

if(NOT PKG_CONFIG)
  message(FATAL_ERROR "pkg-config is needed to check the installed pelcop.pc")
endif()
set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
run_checked(${PKG_CONFIG} --modversion pelcop)
expect_output("${VERSION}\n")
run_checked(${PKG_CONFIG} --cflags --libs pelcop)
separate_arguments(pkg_config_flags UNIX_COMMAND "${checked_output}")
run_checked(${PKG_CONFIG} --variable=libdir pelcop)
string(STRIP "${checked_output}" pkg_config_libdir)
separate_arguments(c_flags UNIX_COMMAND "${C_FLAGS} ${EXE_LINKER_FLAGS}")
run_checked(${C_COMPILER} ${c_flags} -Wall -Wextra -Werror ${SOURCE_DIR}/pkg_config_host/host.c
            ${pkg_config_flags} -Wl,-rpath,${pkg_config_libdir} -o ${WORK_DIR}/pkg_config_host)
run_checked(${WORK_DIR}/pkg_config_host)
expect_output("pkg-config host: move frame as expected\n")
