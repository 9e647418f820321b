# The Windows build: one static .exe per program (no MinGW or Qt DLLs beside it), the program
# without a console window, and, for a static Qt, the offscreen platform linked into every
# executable, which the tests use.
add_link_options(-static)

# Called at the end of the top-level list, once every target exists.
function(flight_windows_finish)
  if(TARGET Project1)
    set_target_properties(Project1 PROPERTIES WIN32_EXECUTABLE ON)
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
