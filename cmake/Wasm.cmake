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
# Fonts), from Debian's font packages, in the cuts the layout and the plot use: DejaVu Sans for
# the plot's labels and Qt's own texts, its condensed cuts for the system font of the layout,
# Liberation Sans, Liberation Serif bold, Z003 and Comfortaa bold for the faces it names. No bold
# DejaVu Sans: no text of the window is in it (Comfortaa and Z003 hold every letter of theirs).
set(FLIGHT_WEB_FONTS
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf
  /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
  /usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf
  /usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf
  /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf)

# Called at the end of the top-level list, once every target exists.
function(flight_wasm_finish)
  if(TARGET Project1)
    # The program in the page: the fonts built in and registered at start, the accessibility
    # mirrored into the page for the browser's screen readers; modal boxes and the
    # paced trace wait for the browser through asyncify, which lets the page paint and take
    # input meanwhile.
    target_sources(Project1 PRIVATE ${PROJECT_SOURCE_DIR}/web/WebStart.cpp
                                    ${PROJECT_SOURCE_DIR}/web/AccessibilityMirror.cpp
                                    ${PROJECT_SOURCE_DIR}/web/WindowFocus.cpp
                                    ${PROJECT_SOURCE_DIR}/web/WebOutput.cpp
                                    ${PROJECT_SOURCE_DIR}/web/WebTouch.cpp)
    # The mirror switches Qt's accessibility events on through the platform's interface.
    target_link_libraries(Project1 PRIVATE Qt6::GuiPrivate)
    # DejaVu Sans and its cuts are cut down at build time to the characters the page can show
    # (WebFontCharacters.txt; every glyph at its index, every kept one byte for byte): they hold
    # some 6,000 glyphs each, of which the page uses a few hundred. Their licence allows a
    # modified font under their name (only "Bitstream" and "Vera" are reserved). The other faces
    # are small, and go in as Debian ships them: the licences of Liberation and Comfortaa let no
    # modified font keep its name, which the program finds them by.
    # The system's Python, as the tests take it (not one first on a user's PATH).
    find_program(FLIGHT_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
    set(subsetter ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/subset-font.py)
    set(characters ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WebFontCharacters.txt)
    set(fonts)
    foreach(font IN LISTS FLIGHT_WEB_FONTS)
      get_filename_component(name ${font} NAME)
      if(name MATCHES "^DejaVu.*\\.ttf$")
        set(cut ${CMAKE_CURRENT_BINARY_DIR}/webfonts/${name})
        add_custom_command(OUTPUT ${cut}
                           COMMAND ${CMAKE_COMMAND} -E make_directory
                                   ${CMAKE_CURRENT_BINARY_DIR}/webfonts
                           COMMAND ${FLIGHT_PYTHON} ${subsetter} ${characters} ${font} ${cut}
                           DEPENDS ${font} ${subsetter} ${characters}
                           COMMENT "Cutting ${name} down to the page's characters" VERBATIM)
        set(font ${cut})
      endif()
      set_source_files_properties(${font} PROPERTIES QT_RESOURCE_ALIAS ${name})
      list(APPEND fonts ${font})
    endforeach()
    qt_add_resources(Project1 web_fonts PREFIX /webfonts FILES ${fonts})
    # The page's side of the lesson's output, as a library of the program's JavaScript.
    target_link_options(Project1 PRIVATE --js-library ${PROJECT_SOURCE_DIR}/web/WebOutput.js)
    set_property(TARGET Project1 APPEND PROPERTY LINK_DEPENDS
                 ${PROJECT_SOURCE_DIR}/web/WebOutput.js)
    # Asyncify instruments only the functions that can be on the stack while the program waits
    # (WasmAsyncify.txt; all of them would add half to the code): every way from the page's
    # input into a command (mouse, touch, keys, timers), the command gate, the handlers and
    # the boxes' exec, the paced trace. A new way to a box or a wait (a command started from
    # elsewhere) must be added there, or the wait corrupts the stack; a wait in another place
    # than the wait entry points (WasmWaits.txt) fails the build below.
    # Not linked at -Oz: it saves 0.3 % and merges similar functions into new ones whose names
    # the list cannot know (which the gate below cannot see either). scripts/build-web builds
    # for speed (-O3), which inlines more: the gate then finds the names that went.
    # The symbol map (Project1.js.symbols, not shipped) gives the gate below the functions'
    # names in the program's call graph; the code stays the same but for which short names
    # the imports get.
    target_link_options(Project1 PRIVATE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
                        "-sASYNCIFY_ONLY=@${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WasmAsyncify.txt"
                        -sENVIRONMENT=web -sINITIAL_MEMORY=67108864 --emit-symbol-map)
    set_property(TARGET Project1 APPEND PROPERTY LINK_DEPENDS
                 ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WasmAsyncify.txt)
    # A name of the list that matches no function of the linked program (a function renamed,
    # moved or inlined away) would leave its wait uninstrumented without a word: the link fails
    # instead (cmake/wasm-link-checked), and leaves no program behind; so does a function that
    # leads to a wait by direct calls (from the wait entry points of WasmWaits.txt and the
    # imports that suspend) and that the list does not match (check-asyncify-callers.py).
    set_property(TARGET Project1 PROPERTY RULE_LAUNCH_LINK
                 ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/wasm-link-checked)
    # The functions that can be on the stack during a wait are the ways into the few functions
    # of ours that may wait (WasmWaits.txt, its wait entry points): before the program is
    # linked, a wait anywhere else in our code fails the build (check-wasm-waits.py).
    file(GLOB_RECURSE scanned CONFIGURE_DEPENDS
         LIST_DIRECTORIES false RELATIVE ${PROJECT_SOURCE_DIR}
         ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/app/*.h
         ${PROJECT_SOURCE_DIR}/platform/*.cpp ${PROJECT_SOURCE_DIR}/platform/*.h
         ${PROJECT_SOURCE_DIR}/model/*.cpp ${PROJECT_SOURCE_DIR}/model/*.h
         ${PROJECT_SOURCE_DIR}/plot/*.cpp ${PROJECT_SOURCE_DIR}/plot/*.h
         ${PROJECT_SOURCE_DIR}/web/*.cpp ${PROJECT_SOURCE_DIR}/web/*.js)
    list(TRANSFORM scanned PREPEND ${PROJECT_SOURCE_DIR}/)
    set(checker ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check-wasm-waits.py)
    set_property(TARGET Project1 APPEND PROPERTY LINK_DEPENDS
                 ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check-asyncify-callers.py
                 ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WasmWaits.txt)
    set(waits_checked ${CMAKE_BINARY_DIR}/waits-checked.stamp)
    add_custom_command(OUTPUT ${waits_checked}
                       COMMAND ${FLIGHT_PYTHON} ${checker} ${PROJECT_SOURCE_DIR}
                       COMMAND ${CMAKE_COMMAND} -E touch ${waits_checked}
                       DEPENDS ${checker} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WasmWaits.txt
                               ${scanned}
                       COMMENT "Checking that the page waits only at its wait entry points"
                       VERBATIM)
    add_custom_target(flight_waits_checked DEPENDS ${waits_checked})
    add_dependencies(Project1 flight_waits_checked)
  endif()
  # Under node the plot tests and the redraw benchmark draw on a platform of their own that
  # needs no page.
  foreach(target IN ITEMS plot_tests flight_redraw_bench)
    if(TARGET ${target})
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/web/NodePlatform.cpp)
      target_link_libraries(${target} PRIVATE Qt6::GuiPrivate)
    endif()
  endforeach()
endfunction()
