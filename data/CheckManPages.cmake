# Each manual page formats for a UTF-8 terminal without a warning of groff's (an unknown macro or
# escape, a character it cannot find, a line it cannot break), the check lintian makes of the
# installed pages. Called by the test data.ManPagesFormat with GROFF and MANPAGES (a list) set.
if(NOT MANPAGES)
  message(FATAL_ERROR "MANPAGES is not given")
endif()
foreach(page IN LISTS MANPAGES)
  # -k reads the page's UTF-8 through preconv, -ww gives every warning, -z writes no output.
  execute_process(COMMAND "${GROFF}" -k -Tutf8 -man -ww -z "${page}"
                  RESULT_VARIABLE status ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff on ${page} (exit ${status}):\n${warnings}")
  endif()
endforeach()
message(STATUS "the manual pages format without warnings")
