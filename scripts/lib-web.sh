# Helpers for building and testing the web program (WebAssembly, run in a browser or under node)
# on Debian. Source it after lib.sh. The static Qt for WebAssembly is built once into a cache
# outside the repository, keyed by its inputs, so later runs only build the program.
# The lists and names here are used by the scripts that source it.
# shellcheck shell=bash disable=SC2034
shopt -s inherit_errexit
# shellcheck source=scripts/lib-cross.sh
source "$ROOT/scripts/lib-cross.sh"

# What the web build and its tests need: Debian's emscripten with its optimiser and node, the
# tools Qt's build uses, the browser and its driver for the page's tests, and the fonts the page
# embeds (the stand-ins the Linux program uses).
WEB_PACKAGES=(
  emscripten binaryen nodejs cmake ninja-build dpkg-dev zip gzip brotli
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgtest-dev
  chromium chromium-driver python3-selenium
)

WEB_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/flight-web"
EMSCRIPTEN_TOOLCHAIN=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

# The features of the static Qt: Core, Gui, Widgets and Test, nothing the program does not use.
# Single-threaded, so that the page needs no cross-origin isolation from its server. No built-in
# copy of the MIME database (0.3 MB, compressed already): only file dialogs and files dropped on
# the page look types up, and the page has neither. No style sheets, graphics view or Markdown
# (0.47 MB of code together): the program sets no style sheet, has no scene, and shows no
# Markdown (its labels take plain text or HTML).
QT_WEB_FLAGS=(
  -release -static -opensource -confirm-license -nomake examples -nomake tests
  -platform wasm-emscripten -no-feature-thread -optimize-size
  -no-dbus -no-icu -no-feature-sql -no-feature-network -no-feature-printsupport
  -no-feature-xml -no-feature-concurrent -no-feature-tabletevent -no-feature-mimetype-database
  -no-feature-style-stylesheet -no-feature-graphicsview -no-feature-textmarkdownreader
  -no-feature-textmarkdownwriter
  -no-gif -no-ico -no-libjpeg
  -qt-zlib -qt-pcre -qt-libpng -qt-freetype -qt-harfbuzz
)
# What the build changes in Qt's own build tree, part of the cache's key with the flags above.
QT_WEB_CHANGES="the web platform's own fonts left out; the styles' images but one"

# Prints Debian's emscripten version (e.g. 3.1.6).
emscripten_version() {
  emcc --version | sed -n '1s/.*) \([0-9][0-9.]*\).*/\1/p'
}

# Sets up emscripten for our builds: a configuration of our own whose cache of system libraries
# is writable (Debian's is frozen), seeded once from Debian's prebuilt libraries; a stand-in for
# the EMSDK folder that Qt reads its version and toolchain from; node with the optimiser's
# modules. Exports EM_CONFIG, EM_CACHE, EMSDK, NODE_PATH.
setup_emscripten() {
  local shipped=/usr/share/emscripten version
  version="$(emscripten_version)"
  local dir="$WEB_CACHE/emscripten-$version"
  if [ ! -f "$dir/.complete" ] || [ ! -f "$dir/config" ] || [ ! -d "$dir/cache" ] ||
    [ ! -f "$dir/emsdk/.emscripten" ]; then
    rm -rf "$dir"
    mkdir -p "$dir/emsdk/upstream/emscripten"
    echo "Preparing emscripten $version's writable cache in $dir (once)" >&2
    cp -r "$shipped/cache" "$dir/cache" || return 1
    rm -f "$dir/cache/cache.lock"
    # Debian's settings, then ours (a later assignment wins; its last line has no line end).
    cat "$shipped/.emscripten" >"$dir/config" || return 1
    printf "\nFROZEN_CACHE = False\nCACHE = '%s'\n" "$dir/cache" >>"$dir/config"
    # The stand-in holds the compiler drivers and the CMake files where an EMSDK has them.
    local tool
    for tool in emcc em++ emar emranlib; do
      ln -s "/usr/bin/$tool" "$dir/emsdk/upstream/emscripten/$tool" || return 1
    done
    ln -s "$shipped/cmake" "$dir/emsdk/upstream/emscripten/cmake" || return 1
    printf "EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten'\n" >"$dir/emsdk/.emscripten"
    touch "$dir/.complete"
  fi
  export EM_CONFIG="$dir/config" EM_CACHE="$dir/cache" EMSDK="$dir/emsdk"
  export NODE_PATH=/usr/share/nodejs
}

# Where the static Qt for WebAssembly is kept: keyed by Qt's version, emscripten's, the flags and
# the change to Qt's build tree.
web_qt_prefix() {
  local version emscripten key
  version="$(qt_source_version)"
  emscripten="$(emscripten_version)"
  key="$(cache_key "$version" "$emscripten" "${QT_WEB_FLAGS[@]}" "$QT_WEB_CHANGES")"
  echo "$WEB_CACHE/qt-${version%%+*}-$key"
}

# Qt's web platform always builds in three fonts of its own (Vera, DejaVu Sans and its mono cut,
# 1.06 MB). The program brings the faces of the Linux desktop itself (cmake/Wasm.cmake), DejaVu
# Sans among them, so the platform's resource is left empty; its font database then holds only
# the program's faces, as a Linux desktop with the stand-ins does. Run in the configured tree.
leave_out_web_fonts() {
  local fonts=src/plugins/platforms/wasm/.rcc/wasmfonts.qrc
  [ -f "$fonts" ] || { echo "ensure_web_qt: $fonts not found" >&2; return 1; }
  printf '<RCC>\n  <qresource prefix="/fonts"/>\n</RCC>\n' >"$fonts"
}

# Qt's widgets build in the common style's images (0.35 MB, nearly all of it the icons of file
# dialogs, docks, sub-windows, tool bars and media players, which the page has none of; the
# boxes' icons are drawn from images in the code) and the macOS style's (only that style reads
# them). The Fusion style draws a group box's frame from one of them, which stays. Run in the
# configured tree.
leave_out_style_images() {
  local images=src/widgets/.rcc/qstyle.qrc mac=src/widgets/.rcc/qstyle1.qrc
  if [ ! -f "$images" ] || [ ! -f "$mac" ]; then
    echo "ensure_web_qt: $images or $mac not found" >&2
    return 1
  fi
  grep -q 'alias="images/fusion_groupbox.png"' "$images" ||
    { echo "ensure_web_qt: $images has no fusion_groupbox.png" >&2; return 1; }
  sed -i '/<file /{/alias="images\/fusion_groupbox\.png"/!d}' "$images"
  sed -i '/<file /d' "$mac"
}

# The changes QT_WEB_CHANGES names, made in Qt's configured build tree.
change_web_qt_tree() {
  leave_out_web_fonts && leave_out_style_images
}

# Builds the static Qt for WebAssembly once; prints its prefix. Call setup_emscripten first.
ensure_web_qt() {
  local prefix jobs
  prefix="$(web_qt_prefix)"
  jobs="$(web_jobs)"
  ensure_static_qt WebAssembly "$prefix" "$EMSCRIPTEN_TOOLCHAIN" "$jobs" QT_WEB_FLAGS \
    change_web_qt_tree
}

# At most 8 parallel jobs: others share the machine.
web_jobs() {
  local n
  n="$(jobs_count)"
  [ "$n" -gt 8 ] && n=8
  echo "$n"
}

# Builds GoogleTest from Debian's googletest sources for WebAssembly once (no threads, exceptions
# caught); prints its prefix. Call setup_emscripten first.
ensure_web_gtest() {
  local version emscripten jobs
  version="$(gtest_source_version)"
  emscripten="$(emscripten_version)"
  jobs="$(web_jobs)"
  ensure_gtest_for "$WEB_CACHE/gtest-$version-$emscripten" "$EMSCRIPTEN_TOOLCHAIN" "$jobs" \
    -DCMAKE_CXX_FLAGS="-sDISABLE_EXCEPTION_CATCHING=0" -Dgtest_disable_pthreads=ON
}

# Builds Google Benchmark for WebAssembly once from Debian's benchmark source package (Debian
# has none for WebAssembly; the same source as the Windows one); prints its prefix. Only the
# redraw figures under node need it. Call setup_emscripten first.
ensure_web_benchmark() {
  local emscripten jobs
  emscripten="$(emscripten_version)"
  jobs="$(web_jobs)"
  ensure_benchmark_for "$WEB_CACHE/benchmark-$emscripten" "$EMSCRIPTEN_TOOLCHAIN" "$jobs" \
    -DCMAKE_CXX_FLAGS="-sDISABLE_EXCEPTION_CATCHING=0"
}

# Configures the project for WebAssembly into a folder: the given Qt and GoogleTest prefixes,
# then any further CMake arguments.
configure_web() {
  local dir="$1" qt="$2" gtest="$3"
  shift 3
  configure_cross "$dir" "$qt" -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$EMSCRIPTEN_TOOLCHAIN" -DGTest_DIR="$gtest/lib/cmake/GTest" \
    -DFLIGHT_BUILD_BENCH=OFF "$@"
}
