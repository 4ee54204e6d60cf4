# Installs the module with its header, a CMake package giving pelcop::pelcop and a pkg-config file.
# Both stay right wherever the prefix is chosen, at configure or at install time: each finds the
# prefix from its own place in it. The module is the component runtime, what hosts build against
# is development.
include(CMakePackageConfigHelpers)

set(PELCOP_PACKAGE_FOLDER ${CMAKE_INSTALL_LIBDIR}/cmake/pelcop)
set(PELCOP_PKG_CONFIG_FOLDER ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS pelcop EXPORT pelcopTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/include/pelcop.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

install(EXPORT pelcopTargets
  NAMESPACE pelcop::
  DESTINATION ${PELCOP_PACKAGE_FOLDER}
  COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/pelcopConfig.cmake.in
  ${PROJECT_BINARY_DIR}/pelcopConfig.cmake
  INSTALL_DESTINATION ${PELCOP_PACKAGE_FOLDER})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/pelcopConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/pelcopConfig.cmake
  ${PROJECT_BINARY_DIR}/pelcopConfigVersion.cmake
  DESTINATION ${PELCOP_PACKAGE_FOLDER}
  COMPONENT development)

# pkg-config sets ${pcfiledir} to the folder the file is found in, so the prefix is that folder's
# ancestor; only folders given as absolute paths are written as they are.
if(IS_ABSOLUTE "${PELCOP_PKG_CONFIG_FOLDER}")
  set(PELCOP_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH PELCOP_PC_PREFIX_FROM_FILE /${PELCOP_PKG_CONFIG_FOLDER} /)
  string(REGEX REPLACE "/$" "" PELCOP_PC_PREFIX_FROM_FILE "${PELCOP_PC_PREFIX_FROM_FILE}")
  set(PELCOP_PC_PREFIX "\${pcfiledir}/${PELCOP_PC_PREFIX_FROM_FILE}")
endif()
foreach(folder LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${folder}}")
    set(PELCOP_PC_${folder} "${CMAKE_INSTALL_${folder}}")
  else()
    set(PELCOP_PC_${folder} "\${prefix}/${CMAKE_INSTALL_${folder}}")
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/pelcop.pc.in ${PROJECT_BINARY_DIR}/pelcop.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/pelcop.pc
  DESTINATION ${PELCOP_PKG_CONFIG_FOLDER} COMPONENT development)
