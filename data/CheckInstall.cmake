# Runs `cmake --install` of BUILD_DIR into PREFIX (emptied first) and checks what it put there,
# in the folders the build was configured with (GNUInstallDirs' CMAKE_INSTALL_BINDIR,
# CMAKE_INSTALL_LIBEXECDIR, CMAKE_INSTALL_DATADIR and CMAKE_INSTALL_MANDIR, given relative).
# Called by the test data.InstallsIntoPrefix with those, BUILD_DIR, SOURCE_DIR (data/), PREFIX,
# APP_ID, COMMAND_NAME, ICON_SIZES and DESKTOP_FILE_VALIDATE (empty: no validation) set.
foreach(dir CMAKE_INSTALL_BINDIR CMAKE_INSTALL_LIBEXECDIR CMAKE_INSTALL_DATADIR
            CMAKE_INSTALL_MANDIR)
  if(NOT ${dir} OR IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "this check wants ${dir} set and relative, not '${${dir}}'")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()

# The program in a folder of its own under the libexec folder, not in bin.
set(PROGRAM_DIR "${CMAKE_INSTALL_LIBEXECDIR}/${COMMAND_NAME}")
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
# The manual pages under the command's name, each language's page in its own folder.
foreach(page "man1|${COMMAND_NAME}.1" "ru/man1|${COMMAND_NAME}.ru.1")
  string(REPLACE "|" ";" page "${page}")
  list(GET page 0 folder)
  list(GET page 1 source)
  set(installed "${PREFIX}/${CMAKE_INSTALL_MANDIR}/${folder}/${COMMAND_NAME}.1")
  if(NOT EXISTS "${installed}")
    message(FATAL_ERROR "not installed: ${CMAKE_INSTALL_MANDIR}/${folder}/${COMMAND_NAME}.1")
  endif()
  file(SHA256 "${installed}" got)
  file(SHA256 "${SOURCE_DIR}/man/${source}" wanted)
  if(NOT got STREQUAL wanted)
    message(FATAL_ERROR "${CMAKE_INSTALL_MANDIR}/${folder}/${COMMAND_NAME}.1 is not man/${source}")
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
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${entry}" RESULT_VARIABLE valid)
  if(NOT valid EQUAL 0)
    message(FATAL_ERROR "the installed menu entry does not validate")
  endif()
else()
  message(STATUS "no desktop-file-validate: the installed menu entry is not validated")
endif()
message(STATUS "installed and checked in ${PREFIX}")
