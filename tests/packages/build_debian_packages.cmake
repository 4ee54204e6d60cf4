# Configures SOURCE_DIR in TREE for the prefix /usr, builds it and makes the Debian packages with
# CPack into PACKAGES, as the README tells integrators to. TREE is kept between runs so that only
# what changed is built again.
include(${CMAKE_CURRENT_LIST_DIR}/debian_packages.cmake)

run_checked(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${TREE} -G ${GENERATOR}
            -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
            -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
            -DCMAKE_C_COMPILER=${C_COMPILER}
            -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
            -DCMAKE_INSTALL_PREFIX=/usr
            -DPELCOP_BUILD_TESTS=OFF
            -DPELCOP_BUILD_BENCHMARK=OFF
            -DPELCOP_WARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS})
run_checked(${CMAKE_COMMAND} --build ${TREE})
file(REMOVE_RECURSE ${PACKAGES})
run_checked(${CPACK} -G DEB --config ${TREE}/CPackConfig.cmake -B ${PACKAGES})
message(STATUS "${checked_output}")
