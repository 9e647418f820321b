# Shared helpers for the project's scripts. Source it; do not run it.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian packages needed to build the program and run its tests.
BUILD_PACKAGES=(
  g++ make cmake pkgconf locales
  qt6-base-dev libgl-dev
  libgtest-dev libbenchmark-dev libmpfr-dev
  clang-format
  appstream desktop-file-utils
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
# What the desktop tests need: a virtual X display, a window manager that frames windows, and
# the X utilities that read a window's frame, class and icon from outside.
DESKTOP_TEST_PACKAGES=(xvfb openbox x11-utils)
# The arm64 cross build and its test run: the cross compiler, the user-mode emulator, and the
# arm64 builds of the libraries that the program and its tests link (Debian multiarch, beside
# the host's; Qt's code generators stay the host's, from BUILD_PACKAGES).
ARM64_PACKAGES=(g++-aarch64-linux-gnu qemu-user
  qt6-base-dev:arm64 libgl-dev:arm64 libgtest-dev:arm64 libbenchmark-dev:arm64 libmpfr-dev:arm64)

# Installs the Debian packages given as arguments that are not installed yet; a name such as
# qt6-base-dev:arm64 first adds its architecture to dpkg's. Runs apt-get update only when
# something is missing; uses sudo when not root.
ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing packages: ${missing[*]}; run this script as root or install sudo." >&2
      return 1
    fi
    sudo=(sudo)
  fi
  local arch
  for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*:\([a-z0-9]*\)$/\1/p' | sort -u); do
    if [ "$arch" != "$(dpkg --print-architecture)" ] &&
      ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
      "${sudo[@]}" dpkg --add-architecture "$arch"
    fi
  done
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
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
