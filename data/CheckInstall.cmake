# Runs `cmake --install` of BUILD_DIR into PREFIX (emptied first) and checks what it put there.
# Called by the test data.InstallsIntoPrefix with BUILD_DIR, PREFIX, APP_ID, COMMAND_NAME,
# PROGRAM_DIR, ICON_SIZES and DESKTOP_FILE_VALIDATE set.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()

include(GNUInstallDirs)
set(expected
  "${PROGRAM_DIR}/Project1"
  "${CMAKE_INSTALL_BINDIR}/${COMMAND_NAME}"
  "${CMAKE_INSTALL_DATADIR}/applications/${APP_ID}.desktop"
  "${CMAKE_INSTALL_DATADIR}/metainfo/${APP_ID}.metainfo.xml"
  "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps/${APP_ID}.svg")
foreach(size IN LISTS ICON_SIZES)
  list(APPEND expected "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
endforeach()
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# The program file alone stands under its generic name, and not in bin.
if(EXISTS "${PREFIX}/${CMAKE_INSTALL_BINDIR}/Project1")
  message(FATAL_ERROR "Project1 installed into ${CMAKE_INSTALL_BINDIR}")
endif()
foreach(file "${PROGRAM_DIR}/Project1" "${CMAKE_INSTALL_BINDIR}/${COMMAND_NAME}")
  execute_process(COMMAND test -x "${PREFIX}/${file}" RESULT_VARIABLE executable)
  if(NOT executable EQUAL 0)
    message(FATAL_ERROR "the installed ${file} is not executable")
  endif()
endforeach()

# The command execs the program by its full path, so the program runs as Project1.
set(command "${PREFIX}/${CMAKE_INSTALL_BINDIR}/${COMMAND_NAME}")
file(STRINGS "${command}" execs REGEX "^exec ")
if(NOT execs STREQUAL "exec '${PREFIX}/${PROGRAM_DIR}/Project1' \"$@\"")
  message(FATAL_ERROR "the command runs '${execs}', not the installed program")
endif()

set(entry "${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/${APP_ID}.desktop")
file(STRINGS "${entry}" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=${command}")
  message(FATAL_ERROR "the menu entry starts '${exec}', not the installed command")
endif()
execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${entry}" RESULT_VARIABLE valid)
if(NOT valid EQUAL 0)
  message(FATAL_ERROR "the installed menu entry does not validate")
endif()
message(STATUS "installed and checked in ${PREFIX}")
