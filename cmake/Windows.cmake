# The Windows build: one static .exe per program (no MinGW or Qt DLLs beside it), the program
# without a console window, and, for a static Qt, the offscreen platform linked into every
# executable, which the tests use.
add_link_options(-static)

# Called at the end of the top-level list, once every target exists.
function(flight_windows_finish)
  if(TARGET Project1)
    set_target_properties(Project1 PROPERTIES WIN32_EXECUTABLE ON)
    flight_windows_resources(Project1)
  endif()
  flight_windows_import_offscreen(${PROJECT_SOURCE_DIR})
endfunction()

# Links the offscreen platform plugin into every executable defined under the given folder.
function(flight_windows_import_offscreen dir)
  if(NOT TARGET Qt6::QOffscreenIntegrationPlugin)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      qt_import_plugins(${target} INCLUDE Qt6::QOffscreenIntegrationPlugin)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    flight_windows_import_offscreen(${subdir})
  endforeach()
endfunction()

# The program's icon (the menu entry's PNG sizes in one .ico), version information and manifest
# (data/windows). The maintainer and the project's address come from debian/control, where the
# Debian package has them too.
function(flight_windows_resources target)
  enable_language(RC)
  file(STRINGS ${PROJECT_SOURCE_DIR}/debian/control maintainer REGEX "^Maintainer:")
  string(REGEX REPLACE "^Maintainer: *([^<]*[^< ]) *<([^>]*)>.*" "\\1" FLIGHT_MAINTAINER
         "${maintainer}")
  string(REGEX REPLACE "^Maintainer: *([^<]*[^< ]) *<([^>]*)>.*" "\\2" FLIGHT_CONTACT
         "${maintainer}")
  file(STRINGS ${PROJECT_SOURCE_DIR}/debian/control homepage REGEX "^Homepage:")
  string(REGEX REPLACE "^Homepage: *" "" FLIGHT_SOURCE "${homepage}")
  if(NOT FLIGHT_MAINTAINER OR NOT FLIGHT_CONTACT OR NOT FLIGHT_SOURCE)
    message(FATAL_ERROR "debian/control names no Maintainer with an address, or no Homepage")
  endif()
  set(version ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  set(FLIGHT_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0)
  set(FLIGHT_VERSION_FOUR ${version}.0.0)

  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(windows ${PROJECT_SOURCE_DIR}/data/windows)
  set(FLIGHT_ICON ${CMAKE_BINARY_DIR}/windows/Project1.ico)
  set(FLIGHT_MANIFEST ${CMAKE_BINARY_DIR}/windows/Project1.exe.manifest)
  set(pngs)
  foreach(size 16 32 48 64 128 256)
    list(APPEND pngs ${PROJECT_SOURCE_DIR}/data/icons/org.thrownbody.Project1-${size}.png)
  endforeach()
  add_custom_command(OUTPUT ${FLIGHT_ICON}
    COMMAND ${Python3_EXECUTABLE} ${windows}/make_icon.py ${PROJECT_SOURCE_DIR}/data/icons
            ${FLIGHT_ICON}
    DEPENDS ${windows}/make_icon.py ${pngs}
    COMMENT "The Windows icon from the PNG icons")
  configure_file(${windows}/Project1.exe.manifest ${FLIGHT_MANIFEST} @ONLY)
  configure_file(${windows}/Project1.rc.in ${CMAKE_BINARY_DIR}/windows/Project1.rc @ONLY)
  # The icon is made in this folder, for a target of another one.
  add_custom_target(flight_windows_icon DEPENDS ${FLIGHT_ICON})
  add_dependencies(${target} flight_windows_icon)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/windows/Project1.rc)
  # The resource script is UTF-8, for its Russian texts.
  set_source_files_properties(${CMAKE_BINARY_DIR}/windows/Project1.rc TARGET_DIRECTORY ${target}
    PROPERTIES OBJECT_DEPENDS "${FLIGHT_ICON};${FLIGHT_MANIFEST}" COMPILE_OPTIONS "-c65001")
endfunction()
