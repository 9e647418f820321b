# The WebAssembly build (emscripten, for the browser and, for the tests, node): single-threaded,
# so that the page needs no special server headers; errors are caught as C++ exceptions, which
# the commands, the number reading and the plot's fallback to one thread rely on.
#
# Emscripten's older compiler and library get the two pieces they lack before every source.
add_compile_options("SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/WasmCompat.h"
                    "SHELL:-s DISABLE_EXCEPTION_CATCHING=0")
# Qt's own link options switch catching off; these come last on every link line and win.
set(CMAKE_CXX_STANDARD_LIBRARIES "${CMAKE_CXX_STANDARD_LIBRARIES} -sDISABLE_EXCEPTION_CATCHING=0")

# The faces the page brings along: the stand-ins the Linux program finds installed (README.md,
# Fonts), from Debian's font packages, in the cuts the layout and the plot use.
set(FLIGHT_WEB_FONTS
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf
  /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
  /usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf
  /usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf
  /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf
  CACHE STRING "The font files built into the web program")

# Called at the end of the top-level list, once every target exists.
function(flight_wasm_finish)
  if(TARGET Project1)
    # The program in the page: the fonts built in and registered at start, the accessibility
    # mirrored into the page for the browser's screen readers; modal boxes and the
    # paced trace wait for the browser through asyncify, which lets the page paint and take
    # input meanwhile.
    target_sources(Project1 PRIVATE ${PROJECT_SOURCE_DIR}/web/WebStart.cpp
                                    ${PROJECT_SOURCE_DIR}/web/AccessibilityMirror.cpp
                                    ${PROJECT_SOURCE_DIR}/web/WebOutput.cpp)
    set(fonts)
    foreach(font IN LISTS FLIGHT_WEB_FONTS)
      get_filename_component(name ${font} NAME)
      set_source_files_properties(${font} PROPERTIES QT_RESOURCE_ALIAS ${name})
      list(APPEND fonts ${font})
    endforeach()
    qt_add_resources(Project1 web_fonts PREFIX /webfonts FILES ${fonts})
    # The page's side of the lesson's output, as a library of the program's JavaScript.
    target_link_options(Project1 PRIVATE --js-library ${PROJECT_SOURCE_DIR}/web/WebOutput.js)
    set_property(TARGET Project1 APPEND PROPERTY LINK_DEPENDS
                 ${PROJECT_SOURCE_DIR}/web/WebOutput.js)
    target_link_options(Project1 PRIVATE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
                        -sENVIRONMENT=web -sINITIAL_MEMORY=67108864)
  endif()
  # Under node the plot tests draw on a platform of their own that needs no page.
  if(TARGET plot_tests)
    target_sources(plot_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/web/NodePlatform.cpp)
    target_link_libraries(plot_tests PRIVATE Qt6::GuiPrivate)
  endif()
endfunction()
