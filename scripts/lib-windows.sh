# Helpers for building and testing the Windows program on Debian. Source it after lib.sh.
# The static Qt and GoogleTest for Windows are built once into a cache outside the
# repository, keyed by their versions and flags, so later runs only build the program.
# The lists and names here are used by the scripts that source it.
# shellcheck shell=bash disable=SC2034
shopt -s inherit_errexit
# shellcheck source=scripts/lib-cross.sh
source "$ROOT/scripts/lib-cross.sh"

# What the cross build and the Wine runs need.
WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix cmake ninja-build dpkg-dev
  qt6-base-dev qt6-base-dev-tools googletest "${QT_TRANSLATION_PACKAGES[@]}"
  wine wine64 xvfb xauth x11-utils xdotool xclip imagemagick zip
)

WINDOWS_TOOLCHAIN="$ROOT/cmake/mingw-w64-x86_64.cmake"
WINDOWS_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/flight-windows"
WINDOWS_HOST=x86_64-w64-mingw32

# The static Qt: the modules the program and its tests use (Core, Gui, Widgets, Print Support,
# Test) and no other (no SQL, network, XML, D-Bus, concurrency or OpenGL), the Windows and
# offscreen platforms but not the Direct2D one, the PNG image format alone, no ODF or Markdown
# text formats. Print Support holds the Windows printer support itself (its plugin is built into
# the module and imported by it), so a static program needs no plugin of its own for it. Without
# Direct2D the DirectWrite font engines go too: Qt builds them only with Direct2D (so every face
# is drawn through GDI either way) but refers to them without it, from the DirectWrite 3 font
# database (used only when asked for with fontengine=directwrite) and from the print engine's
# text. The widgets and dialogs the program never shows stay: Qt's all-of-Widgets header, which
# its own style plugin precompiles, includes each of them and fails without it. Debian's source
# lacks the tablet library the Windows platform plugin would link.
QT_WINDOWS_FLAGS=(
  -release -static -opensource -confirm-license -nomake examples -nomake tests
  -no-feature-tabletevent -no-opengl -no-dbus -no-icu -no-feature-sql -no-feature-network
  -no-feature-xml -no-feature-concurrent
  -no-feature-direct2d -no-feature-directwrite -no-feature-directwrite3
  -no-feature-gif -no-feature-ico -no-feature-jpeg -no-libjpeg
  -no-feature-textodfwriter -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
  -qt-zlib -qt-pcre -qt-libpng -qt-freetype -qt-harfbuzz
)

# At most 8 parallel jobs: others share the machine.
windows_jobs() {
  local n
  n="$(jobs_count)"
  [ "$n" -gt 8 ] && n=8
  echo "$n"
}

# Where the static Qt for Windows is kept: keyed by Qt's version, its flags and the toolchain.
windows_qt_prefix() {
  local version key
  version="$(qt_source_version)"
  key="$(cache_key --file "$WINDOWS_TOOLCHAIN" "$version" "${QT_WINDOWS_FLAGS[@]}")"
  echo "$WINDOWS_CACHE/qt-${version%%+*}-$key"
}

# Builds the static Qt for Windows once; prints its prefix.
ensure_windows_qt() {
  local prefix jobs
  prefix="$(windows_qt_prefix)"
  jobs="$(windows_jobs)"
  ensure_static_qt Windows "$prefix" "$WINDOWS_TOOLCHAIN" "$jobs" QT_WINDOWS_FLAGS
}

# Builds GoogleTest from Debian's googletest sources for Windows once; prints its prefix.
ensure_windows_gtest() {
  local version jobs
  version="$(gtest_source_version)"
  jobs="$(windows_jobs)"
  ensure_gtest_for "$WINDOWS_CACHE/gtest-$version" "$WINDOWS_TOOLCHAIN" "$jobs" \
    -Dgtest_disable_pthreads=OFF
}

# Configures the project for Windows into a folder against the given prefixes (the static Qt
# first, then GoogleTest and any other), with CMake's further arguments after them. Export
# FLIGHT_WINDOWS_PREFIX with the same prefixes for the build too (the toolchain file reads it).
# Usage: configure_windows DIR QT-PREFIX OTHER-PREFIXES -- CMAKE-ARG...
configure_windows() {
  local dir="$1" qt="$2" others="$3"
  shift 3
  [ "${1:-}" = -- ] && shift
  FLIGHT_WINDOWS_PREFIX="$qt;$others" configure_cross "$dir" "$qt" \
    -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" -DCMAKE_PREFIX_PATH="$qt;$others" "$@"
}

# The Wine prefix the tests run in, made once and kept in the cache.
WINE_PREFIX_DIR="$WINDOWS_CACHE/wine-prefix"
WINESERVER=/usr/lib/wine/wineserver64

# Creates the Wine prefix when missing and keeps one Wine server running for it until a minute
# after its last program, so that each test program does not wait for Wine to start, and no
# other run's programs are cut short when this one ends.
start_wine() {
  export WINEPREFIX="$WINE_PREFIX_DIR" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  # Exits non-zero when a server for this prefix runs already, which is as good.
  "$WINESERVER" -p60 2>/dev/null || true
  [ -f "$WINEPREFIX/system.reg" ] || echo "Creating the Wine prefix $WINEPREFIX"
  # wineboot may exit non-zero on an existing prefix while other Wine programs start; the
  # tests then still run, so that is only reported.
  local status=0
  timeout 300 /usr/lib/wine/wine64 wineboot >/dev/null 2>&1 || status=$?
  [ "$status" -eq 0 ] || echo "wineboot exited $status" >&2
}

# Builds Google Benchmark for Windows once from Debian's benchmark source package (MinGW has
# no packaged one); prints its prefix. Only the Windows benchmark figures need it.
ensure_windows_benchmark() {
  local jobs
  jobs="$(windows_jobs)"
  ensure_benchmark_for "$WINDOWS_CACHE/benchmark" "$WINDOWS_TOOLCHAIN" "$jobs"
}

# Qt's offscreen platform on Windows reads its fonts from one folder (QT_QPA_FONTDIR): this fills
# the given folder with links to the host's fonts, the faces the Linux tests see through
# fontconfig.
link_host_fonts() {
  rm -rf "$1"
  mkdir -p "$1"
  find /usr/share/fonts -type f \
    \( -name '*.ttf' -o -name '*.otf' -o -name '*.ttc' -o -name '*.pfb' \) -exec ln -sf -t "$1" {} +
}
