# Warnings for the project's own targets only: link pelcop_warnings privately.
add_library(pelcop_warnings INTERFACE)
if(MSVC)
  target_compile_options(pelcop_warnings INTERFACE /W4 $<$<BOOL:${PELCOP_WARNINGS_AS_ERRORS}>:/WX>)
else()
  target_compile_options(pelcop_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    $<$<BOOL:${PELCOP_WARNINGS_AS_ERRORS}>:-Werror>)
endif()
