# Builds what ships beside the module for the hosts' developers.
#
#   Windows: pelcop.lib, the import library for Microsoft's linker.

# pelcop.lib is generated here, apart from the build's own outputs.
set(PELCOP_PACKAGING_FOLDER ${PROJECT_BINARY_DIR}/packaging)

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
endif()
