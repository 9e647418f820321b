# Runs `cmake --install` of BUILD_DIR into PREFIX (emptied first) and checks what it put there.
# Called by the test data.InstallsIntoPrefix with BUILD_DIR, PREFIX, APP_ID and
# DESKTOP_FILE_VALIDATE set.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()

include(GNUInstallDirs)
set(expected
  "${CMAKE_INSTALL_BINDIR}/Project1"
  "${CMAKE_INSTALL_DATADIR}/applications/${APP_ID}.desktop"
  "${CMAKE_INSTALL_DATADIR}/metainfo/${APP_ID}.metainfo.xml"
  "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps/${APP_ID}.svg")
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
execute_process(COMMAND test -x "${PREFIX}/${CMAKE_INSTALL_BINDIR}/Project1"
                RESULT_VARIABLE executable)
if(NOT executable EQUAL 0)
  message(FATAL_ERROR "the installed program is not executable")
endif()

set(entry "${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/${APP_ID}.desktop")
file(STRINGS "${entry}" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=${PREFIX}/${CMAKE_INSTALL_BINDIR}/Project1")
  message(FATAL_ERROR "the menu entry starts '${exec}', not the installed program")
endif()
execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${entry}" RESULT_VARIABLE valid)
if(NOT valid EQUAL 0)
  message(FATAL_ERROR "the installed menu entry does not validate")
endif()
message(STATUS "installed and checked in ${PREFIX}")
