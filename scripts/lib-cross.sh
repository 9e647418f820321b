# Helpers shared by the two cross builds (Windows in lib-windows.sh, WebAssembly in lib-web.sh):
# the static Qt built once out of Debian's qt6-base source, GoogleTest built once from Debian's
# googletest sources, and the project's configure against both. Source it after lib.sh; the two
# platform libraries source it themselves.
# Every step that is kept in a cache is marked complete only once what it makes is there, and a
# cache entry marked complete without it is built again.
# shellcheck shell=bash
shopt -s inherit_errexit

# The folder of the host's CMake packages (Qt's host tools among them), by the host's multiarch
# triplet, e.g. /usr/lib/x86_64-linux-gnu/cmake.
host_cmake_dir() {
  local multiarch
  multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
  echo "/usr/lib/$multiarch/cmake"
}

# The key of a cache entry: the first 12 hex digits of the SHA-256 of the given lines, each
# ended by a line feed, followed by the text of the file given with --file (its inputs).
# Usage: cache_key [--file FILE] LINE...
cache_key() {
  local file=""
  if [ "${1:-}" = --file ]; then
    file="$2"
    shift 2
  fi
  local sum
  if [ -n "$file" ]; then
    sum="$(printf '%s\n' "$@" | cat - "$file" | sha256sum)"
  else
    sum="$(printf '%s\n' "$@" | sha256sum)"
  fi
  echo "${sum:0:12}"
}

# Whether the static Qt in the given prefix is complete: marked so, and with the toolchain file
# every build against it starts from.
static_qt_complete() {
  [ -f "$1/.complete" ] && [ -f "$1/lib/cmake/Qt6/qt.toolchain.cmake" ]
}

# Builds a static Qt for another platform once, out of the shared source (ensure_qt_source),
# into the given prefix (CACHE/qt-VERSION-KEY); prints the prefix. It builds in CACHE/qt-build-KEY,
# which a failed build keeps, for a look.
# Usage: ensure_static_qt PLATFORM PREFIX TOOLCHAIN JOBS FLAGS-ARRAY [BEFORE-BUILD]
#   PLATFORM     what the messages call it (Windows, WebAssembly)
#   FLAGS-ARRAY  the name of the array of Qt's configure flags
#   BEFORE-BUILD a function run in the configured build tree before it is built
ensure_static_qt() {
  local platform="$1" prefix="$2" toolchain="$3" jobs="$4" before_build="${6:-}"
  local -n qt_flags="$5"
  if static_qt_complete "$prefix"; then
    echo "$prefix"
    return 0
  fi
  local src cmake_dir version
  src="$(ensure_qt_source)"
  cmake_dir="$(host_cmake_dir)"
  version="$(qt_source_version)"
  local work
  work="$(dirname "$prefix")/qt-build-${prefix##*-}"
  rm -rf "$work" "$prefix"
  mkdir -p "$work"
  echo "Building the static Qt $version for $platform into $prefix (once)" >&2
  local start=$SECONDS
  # Each step only after the one before it succeeded (set -e does not hold in a list like this).
  if ! (
    cd "$work" &&
      "$src/configure" -prefix "$prefix" -qt-host-path /usr "${qt_flags[@]}" -- \
        -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR="$cmake_dir" >&2 &&
      { [ -z "$before_build" ] || "$before_build"; } &&
      cmake --build . --parallel "$jobs" >&2 &&
      cmake --install . >&2
  ); then
    echo "The static Qt for $platform did not build; its build tree is kept in $work" >&2
    return 1
  fi
  if [ ! -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
    echo "The static Qt for $platform built, but $prefix has no lib/cmake/Qt6/qt.toolchain.cmake;" \
      "its build tree is kept in $work" >&2
    return 1
  fi
  echo "Static Qt for $platform built in $((SECONDS - start)) s" >&2
  rm -rf "$work"
  touch "$prefix/.complete"
  echo "$prefix"
}

# Whether GoogleTest in the given prefix is complete: marked so, and with its CMake package.
gtest_complete() {
  [ -f "$1/.complete" ] && [ -f "$1/lib/cmake/GTest/GTestConfig.cmake" ]
}

# The version of Debian's googletest sources (e.g. 1.12.1-0.2), which the cross builds of
# GoogleTest are built from.
gtest_source_version() {
  package_field googletest Version
}

# Builds GoogleTest from Debian's googletest sources once into the given prefix with the given
# toolchain; prints the prefix. Further arguments go to CMake.
# Usage: ensure_gtest_for PREFIX TOOLCHAIN JOBS [CMAKE-ARG...]
ensure_gtest_for() {
  local prefix="$1" toolchain="$2" jobs="$3"
  shift 3
  if gtest_complete "$prefix"; then
    echo "$prefix"
    return 0
  fi
  rm -rf "$prefix" "$prefix-build"
  if ! {
    cmake -S /usr/src/googletest -B "$prefix-build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >&2 &&
      cmake --build "$prefix-build" --parallel "$jobs" >&2 &&
      cmake --install "$prefix-build" >&2
  }; then
    echo "GoogleTest did not build into $prefix" >&2
    return 1
  fi
  if [ ! -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
    echo "GoogleTest built, but $prefix has no lib/cmake/GTest/GTestConfig.cmake" >&2
    return 1
  fi
  rm -rf "$prefix-build"
  touch "$prefix/.complete"
  echo "$prefix"
}

# Empties the given build folder when it was configured against another static Qt than the given
# one (after a change of its flags): CMake keeps the Qt it found first.
forget_other_qt() {
  if [ -f "$1/CMakeCache.txt" ] && ! grep -qF "Qt6_DIR:PATH=$2/" "$1/CMakeCache.txt"; then
    echo "Rebuilding $1 against $2" >&2
    rm -rf "$1"
  fi
}

# Configures the project for another platform into a folder against the given static Qt, with
# the system's Qt as the host tools; further arguments go to CMake (the toolchain among them).
# Usage: configure_cross DIR QT-PREFIX CMAKE-ARG...
configure_cross() {
  local dir="$1" qt="$2" cmake_dir
  shift 2
  cmake_dir="$(host_cmake_dir)"
  forget_other_qt "$dir" "$qt"
  cmake -S "$ROOT" -B "$dir" -G Ninja -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$cmake_dir" \
    "$@" >/dev/null
}
