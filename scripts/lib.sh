# Shared helpers for the project's scripts. Source it; do not run it.
# The package lists and names here are used by the scripts that source it.
# shellcheck shell=bash disable=SC2034
# A failure inside $(...) fails the command it is part of, as everywhere else.
shopt -s inherit_errexit

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Qt's own Russian texts (its dialogs and menus): read by the Linux program at run time, built
# into the Windows and browser programs.
QT_TRANSLATION_PACKAGES=(qt6-translations-l10n)
# Debian packages needed to build the program and run its tests.
BUILD_PACKAGES=(
  g++ make cmake pkgconf locales
  qt6-base-dev libgl-dev
  libgtest-dev libbenchmark-dev libmpfr-dev
  clang-format
  appstream desktop-file-utils
  "${QT_TRANSLATION_PACKAGES[@]}"
)
# Fonts the window's faces fall back to (Liberation for Arial and Times New Roman,
# URW Z003 for Monotype Corsiva and TrueGritCTT, DejaVu Sans and its condensed cut for
# MS Sans Serif, Comfortaa for Segoe Print), plus fontconfig itself.
FONT_PACKAGES=(fontconfig fonts-dejavu-core fonts-dejavu-extra fonts-liberation fonts-urw-base35
  fonts-comfortaa)
# What the screen-reader tests need: a virtual X display, a D-Bus session, the AT-SPI bus and
# registry, and the Python binding that reads the window through them; the Orca screen reader
# with its speech server, the Openbox window manager and xdotool to press keys; xclip to read the
# clipboard as another program; unshare to start another root's X server beside the tests' own.
A11Y_TEST_PACKAGES=(xvfb xauth dbus at-spi2-core python3-pyatspi
  orca speech-dispatcher openbox xdotool xclip util-linux)
# What the desktop tests need: a virtual X display, a window manager that frames windows, the
# X utilities that read a window's frame, class and icon from outside, and ImageMagick's import
# for screenshots of a window.
DESKTOP_TEST_PACKAGES=(xvfb openbox x11-utils imagemagick)
# What the window tests read a printed page with: poppler's pdftoppm and pdftotext, and
# pdfinfo for the Windows program's page, read on the host. (Printing itself, Qt Print Support,
# comes with qt6-base-dev, also for arm64.)
PAGE_TEST_PACKAGES=(poppler-utils)
# What the saved flights table is read back with: LibreOffice Calc's text import, headless.
IMPORT_TEST_PACKAGES=(libreoffice-calc-nogui)
# The arm64 cross build and its test run: the cross compiler, the user-mode emulator, and the
# arm64 builds of the libraries that the program and its tests link (Debian multiarch, beside
# the host's; Qt's code generators stay the host's, from BUILD_PACKAGES).
ARM64_PACKAGES=(g++-aarch64-linux-gnu qemu-user
  qt6-base-dev:arm64 libgl-dev:arm64 libgtest-dev:arm64 libbenchmark-dev:arm64 libmpfr-dev:arm64)

# Runs the given command as root: as it is when this script runs as root, else through sudo;
# fails with a message when neither is possible.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "This needs root ($*): run the script as root or install sudo." >&2
    return 1
  fi
}

# Installs the Debian packages given as arguments that are not installed yet; a name such as
# qt6-base-dev:arm64 first adds its architecture to dpkg's. Runs apt-get update only when
# something is missing; as root (see as_root).
ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local arch
  for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*:\([a-z0-9]*\)$/\1/p' | sort -u); do
    if [ "$arch" != "$(dpkg --print-architecture)" ] &&
      ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
      as_root dpkg --add-architecture "$arch"
    fi
  done
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Parallel jobs: FLIGHT_JOBS where set (to leave room for other work on the machine), else one
# per processor this process may use.
jobs_count() {
  if [ -n "${FLIGHT_JOBS:-}" ]; then
    echo "$FLIGHT_JOBS"
  else
    nproc 2>/dev/null || echo 2
  fi
}

# Configures and builds into the given folder with the given extra CMake arguments.
build_tree() {
  local dir="$1"
  shift
  cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$(jobs_count)"
}

# Adds a deb-src twin of every enabled deb entry of the machine's apt sources, in a file of its
# own, when no deb-src entry exists yet; `apt-get source` needs one.
ensure_deb_src() {
  local list=/etc/apt/sources.list.d/flight-deb-src.sources
  if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 0
  fi
  echo "Adding deb-src entries for the existing apt sources: $list"
  {
    # One-line entries: "deb [options] URI suite components..."
    if [ -f /etc/apt/sources.list ]; then
      awk '$1 == "deb" {
        i = 2; opts = ""
        if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
        comps = ""; for (j = i + 2; j <= NF; j++) comps = comps " " $j
        print "Types: deb-src"; print "URIs: " $i; print "Suites: " $(i + 1)
        print "Components:" comps
        if (opts ~ /signed-by=/) { s = opts; sub(/.*signed-by=/, "", s); sub(/[] ].*/, "", s)
          print "Signed-By: " s }
        print ""
      }' /etc/apt/sources.list
    fi
    # Deb822 stanzas with Types including deb; the rest of the stanza is kept as it is.
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
      if [ ! -f "$f" ] || [ "$f" = "$list" ]; then
        continue
      fi
      awk 'BEGIN { RS = ""; FS = "\n" }
        {
          deb = 0; enabled = 1; out = ""
          for (i = 1; i <= NF; i++) {
            if ($i ~ /^#/) continue
            if ($i ~ /^Types:/) { if ($i ~ /[ \t]deb([ \t]|$)/) deb = 1; continue }
            if ($i ~ /^Enabled:[ \t]*no/) enabled = 0
            out = out $i "\n"
          }
          if (deb && enabled) printf "Types: deb-src\n%s\n", out
        }' "$f"
    done
  } | as_root tee "$list" >/dev/null
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
}

# Prints a field of an installed package, once even when it is installed for several
# architectures.
package_field() {
  dpkg-query -W -f="\${$2}\n" "$1" | head -n 1
}

# Prints the source version of Debian's qt6-base the host Qt comes from (e.g. 6.4.2+dfsg-10).
qt_source_version() {
  package_field qt6-base-dev-tools source:Version
}

# The unpacked source of Debian's qt6-base that the host Qt comes from, fetched once into a cache
# of its own keyed by the package version, and shared by every Qt built here for another platform
# (each builds out of it into a folder of its own and never writes into it); prints its folder.
ensure_qt_source() {
  local version dir
  version="$(qt_source_version)"
  dir="${XDG_CACHE_HOME:-$HOME/.cache}/flight-qt-source/qt6-base-$version"
  if [ -f "$dir/.complete" ] && [ -x "$dir/src/configure" ]; then
    echo "$dir/src"
    return 0
  fi
  ensure_deb_src >&2 || return 1
  rm -rf "$dir"
  mkdir -p "$dir"
  echo "Fetching and unpacking Debian's qt6-base $version into $dir (once)" >&2
  if ! (cd "$dir" && apt-get source -q "qt6-base=$version" >&2); then
    echo "apt-get source qt6-base=$version failed" >&2
    return 1
  fi
  local src
  src="$(find "$dir" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)"
  if [ -z "$src" ] || [ ! -x "$src/configure" ]; then
    echo "apt-get source qt6-base=$version left no source with its configure script in $dir" >&2
    return 1
  fi
  mv "$src" "$dir/src" || return 1
  find "$dir" -maxdepth 1 -type f -delete
  touch "$dir/.complete"
  echo "$dir/src"
}

# Builds Google Benchmark once from Debian's benchmark source package, for a platform Debian has
# no package of it for; prints its prefix. Arguments: the prefix in a cache (the source's version
# is appended), the CMake toolchain file, the number of jobs, then further CMake arguments.
ensure_benchmark_for() {
  local version prefix work toolchain="$2" jobs="$3"
  version="$(package_field libbenchmark-dev source:Version)"
  prefix="$1-$version"
  shift 3
  local config="$prefix/lib/cmake/benchmark/benchmarkConfig.cmake"
  if [ -f "$prefix/.complete" ] && [ -f "$config" ]; then
    echo "$prefix"
    return 0
  fi
  ensure_deb_src >&2 || return 1
  work="$prefix-build"
  rm -rf "$work" "$prefix"
  mkdir -p "$work"
  if ! (cd "$work" && apt-get source -q "benchmark=$version" >&2); then
    echo "apt-get source benchmark=$version failed" >&2
    return 1
  fi
  local src
  src="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'benchmark-*' | head -n 1)"
  if [ -z "$src" ]; then
    echo "apt-get source benchmark=$version left no source in $work" >&2
    return 1
  fi
  # Each step only after the one before it succeeded (set -e does not hold in a list like this).
  if ! {
    cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
      -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DGIT_VERSION="${version%%-*}" "$@" >&2 &&
      cmake --build "$work/build" --parallel "$jobs" >&2 &&
      cmake --install "$work/build" >&2
  }; then
    echo "Google Benchmark did not build; its build tree is kept in $work" >&2
    return 1
  fi
  if [ ! -f "$config" ]; then
    echo "Google Benchmark built, but $config is missing" >&2
    return 1
  fi
  rm -rf "$work"
  touch "$prefix/.complete"
  echo "$prefix"
}
