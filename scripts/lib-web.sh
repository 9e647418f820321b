# Helpers for building and testing the web program (WebAssembly, run in a browser or under node)
# on Debian. Source it after lib.sh. The static Qt for WebAssembly is built once into a cache
# outside the repository, keyed by its inputs, so later runs only build the program.
# The lists and names here are used by the scripts that source it.
# shellcheck shell=bash disable=SC2034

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
# Single-threaded, so that the page needs no cross-origin isolation from its server.
QT_WEB_FLAGS=(
  -release -static -opensource -confirm-license -nomake examples -nomake tests
  -platform wasm-emscripten -no-feature-thread -optimize-size
  -no-dbus -no-icu -no-feature-sql -no-feature-network -no-feature-printsupport
  -no-feature-xml -no-feature-concurrent -no-feature-tabletevent
  -no-gif -no-ico -no-libjpeg
  -qt-zlib -qt-pcre -qt-libpng -qt-freetype -qt-harfbuzz
)
# What the build changes in Qt's own build tree, part of the cache's key with the flags above.
QT_WEB_CHANGES="the web platform's own fonts left out"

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
  if [ ! -f "$dir/.complete" ]; then
    rm -rf "$dir"
    mkdir -p "$dir/emsdk/upstream/emscripten"
    echo "Preparing emscripten $version's writable cache in $dir (once)" >&2
    cp -r "$shipped/cache" "$dir/cache"
    rm -f "$dir/cache/cache.lock"
    # Debian's settings, then ours (a later assignment wins; its last line has no line end).
    cat "$shipped/.emscripten" >"$dir/config"
    printf "\nFROZEN_CACHE = False\nCACHE = '%s'\n" "$dir/cache" >>"$dir/config"
    # The stand-in holds the compiler drivers and the CMake files where an EMSDK has them.
    local tool
    for tool in emcc em++ emar emranlib; do
      ln -s "/usr/bin/$tool" "$dir/emsdk/upstream/emscripten/$tool"
    done
    ln -s "$shipped/cmake" "$dir/emsdk/upstream/emscripten/cmake"
    printf "EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten'\n" >"$dir/emsdk/.emscripten"
    touch "$dir/.complete"
  fi
  export EM_CONFIG="$dir/config" EM_CACHE="$dir/cache" EMSDK="$dir/emsdk"
  export NODE_PATH=/usr/share/nodejs
}

# Builds the static Qt for WebAssembly once; prints its prefix. Call setup_emscripten first.
ensure_web_qt() {
  local version key prefix
  version="$(qt_source_version)"
  key="$(printf '%s\n' "$version" "$(emscripten_version)" "${QT_WEB_FLAGS[@]}" "$QT_WEB_CHANGES" |
    sha256sum |
    cut -c1-12)"
  prefix="$WEB_CACHE/qt-${version%%+*}-$key"
  if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    return 0
  fi
  local src
  src="$(ensure_qt_source)"
  local work="$WEB_CACHE/qt-build-$key"
  rm -rf "$work" "$prefix"
  mkdir -p "$work"
  echo "Building the static Qt $version for WebAssembly into $prefix (once; about 6 min on" \
    "8 cores)" >&2
  local start=$SECONDS
  (
    set -e
    cd "$work"
    "$src/configure" -prefix "$prefix" -qt-host-path /usr "${QT_WEB_FLAGS[@]}" -- \
      -G Ninja -DCMAKE_TOOLCHAIN_FILE="$EMSCRIPTEN_TOOLCHAIN" \
      -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >&2
    # Qt's web platform always builds in three fonts of its own (Vera, DejaVu Sans and its mono
    # cut, 1.06 MB). The program brings the faces of the Linux desktop itself (cmake/Wasm.cmake),
    # DejaVu Sans among them, so the platform's resource is left empty; its font database then
    # holds only the program's faces, as a Linux desktop with the stand-ins does.
    local fonts=src/plugins/platforms/wasm/.rcc/wasmfonts.qrc
    [ -f "$fonts" ] || { echo "ensure_web_qt: $fonts not found" >&2; exit 1; }
    printf '<RCC>\n  <qresource prefix="/fonts"/>\n</RCC>\n' >"$fonts"
    cmake --build . --parallel "$(web_jobs)" >&2
    cmake --install . >&2
  )
  echo "Static Qt for WebAssembly built in $((SECONDS - start)) s" >&2
  rm -rf "$work"
  touch "$prefix/.complete"
  echo "$prefix"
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
  local version prefix
  version="$(package_field googletest Version)"
  prefix="$WEB_CACHE/gtest-$version-$(emscripten_version)"
  if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    return 0
  fi
  rm -rf "$prefix" "$prefix-build"
  cmake -S /usr/src/googletest -B "$prefix-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$EMSCRIPTEN_TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="-sDISABLE_EXCEPTION_CATCHING=0" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -Dgtest_disable_pthreads=ON >&2
  cmake --build "$prefix-build" --parallel "$(web_jobs)" >&2
  cmake --install "$prefix-build" >&2
  rm -rf "$prefix-build"
  touch "$prefix/.complete"
  echo "$prefix"
}

# Builds Google Benchmark for WebAssembly once from Debian's benchmark source package (Debian
# has none for WebAssembly; the same source as the Windows one); prints its prefix. Only the
# redraw figures under node need it. Call setup_emscripten first.
ensure_web_benchmark() {
  ensure_benchmark_for "$WEB_CACHE/benchmark-$(emscripten_version)" "$EMSCRIPTEN_TOOLCHAIN" \
    "$(web_jobs)" -DCMAKE_CXX_FLAGS="-sDISABLE_EXCEPTION_CATCHING=0"
}

# Configures the project for WebAssembly into a folder: the given Qt and GoogleTest prefixes,
# then any further CMake arguments.
configure_web() {
  local dir="$1" qt="$2" gtest="$3"
  shift 3
  # A folder configured against another Qt (one of another key) starts afresh: its cache would
  # keep finding the old one.
  if [ -f "$dir/CMakeCache.txt" ] &&
    ! grep -qxF "Qt6_DIR:PATH=$qt/lib/cmake/Qt6" "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
  cmake -S "$ROOT" -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$EMSCRIPTEN_TOOLCHAIN" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DGTest_DIR="$gtest/lib/cmake/GTest" -DFLIGHT_BUILD_BENCH=OFF "$@" >/dev/null
}
