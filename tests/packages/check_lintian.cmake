# Runs lintian on the Debian packages and fails on any error or warning. The one warning left
# out, initial-upload-closes-no-bugs, asks the first upload of a package to Debian's archive to
# close its "intent to package" bug; these packages are not uploaded there (see the README).
include(${CMAKE_CURRENT_LIST_DIR}/debian_packages.cmake)
find_debian_packages()

find_program(LINTIAN lintian REQUIRED)
run_checked(${LINTIAN} --fail-on error,warning --tag-display-limit 0
            --suppress-tags initial-upload-closes-no-bugs ${package_files})
message(STATUS "${checked_output}")
