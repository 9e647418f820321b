#!/usr/bin/env bash
# The cross builds' scripts fail loudly: where a step of what they keep in a cache fails, or
# reports success but leaves nothing behind, the script exits non-zero and marks nothing of it
# complete, so that no later build trusts it. Each case runs the real scripts against a scratch
# cache (XDG_CACHE_HOME) with stubs first on PATH: an `apt-get` whose `source` fails or fetches
# nothing, a Qt source whose configure fails or succeeds without building, a `cmake` that fails
# or does nothing. What a case needs from an earlier step (the Qt source, the static Qt,
# GoogleTest, emscripten's cache) is planted in the scratch cache as complete.
# A case whose script would first have to install packages (a machine that never ran the cross
# builds) is skipped; exit status 77 when every case was.
# Usage: fail_loudly_test.sh
set -euo pipefail
shopt -s inherit_errexit
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/fail-loudly.XXXXXX")"
trap 'rm -rf -- "$work"' EXIT

failures=0
ran=0
skipped=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs the given code in a shell that has sourced the libraries with the given cache: the names
# they compute (the Qt source's version, the static Qts' prefixes), their package lists.
in_libraries() {
  # shellcheck disable=SC2016 # the inner shell expands its own $1 and $2
  XDG_CACHE_HOME="$1" bash -c 'set -euo pipefail; shopt -s inherit_errexit
    source "$1/scripts/lib.sh"; source "$1/scripts/lib-windows.sh"; source "$1/scripts/lib-web.sh"
    eval "$2"' - "$root" "$2"
}
version="$(in_libraries "$work/probe" qt_source_version)"
gtest_version="$(in_libraries "$work/probe" "package_field googletest Version")"
have_web=0
if command -v emcc >/dev/null; then
  have_web=1
fi

# Whether every package a script installs first is there already (else it would run apt-get
# install, not reach the cache).
installed() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || return 1
  done
}

# A stub named $1 first on PATH in folder $2 that logs its arguments and then runs $3.
stub() {
  mkdir -p "$2"
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls.log"\n%s\n' "$1" "$2" "$3" >"$2/$1"
  chmod +x "$2/$1"
}

# Plants the unpacked Qt source, complete, with the given configure script body.
plant_source() {
  local dir="$1/flight-qt-source/qt6-base-$version"
  mkdir -p "$dir/src"
  printf '#!/bin/sh\n%s\n' "$2" >"$dir/src/configure"
  chmod +x "$dir/src/configure"
  touch "$dir/.complete"
}
# Plants emscripten's writable cache, complete (Debian's settings, its frozen cache).
plant_emscripten() {
  local dir
  dir="$1/flight-web/emscripten-$(emcc --version | sed -n '1s/.*) \([0-9][0-9.]*\).*/\1/p')"
  mkdir -p "$dir/emsdk" "$dir/cache"
  cp /usr/share/emscripten/.emscripten "$dir/config"
  echo "EMSCRIPTEN_ROOT = emsdk_path" >"$dir/emsdk/.emscripten"
  touch "$dir/.complete"
}
# Plants a static Qt, complete, at the prefix the library computes ($2: windows or web).
plant_qt() {
  local prefix
  prefix="$(in_libraries "$1" "$2_qt_prefix")"
  mkdir -p "$prefix/lib/cmake/Qt6"
  touch "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" "$prefix/.complete"
}
plant_gtest() {
  local prefix="$1"
  mkdir -p "$prefix/lib/cmake/GTest"
  touch "$prefix/lib/cmake/GTest/GTestConfig.cmake" "$prefix/.complete"
}

# Runs one case: a name, the packages the script needs, a function that prepares the scratch
# cache $cache and the stub folder $stubs, the script and its arguments. The script must exit
# non-zero, no .complete may be there but the planted ones, and the project itself must never be
# configured (a stub cmake would log it); where given, the stub log must show the step that was
# meant to fail ($expect_call).
expect_call=""
run_case() {
  local name="$1" packages="$2" prepare="$3"
  shift 3
  # shellcheck disable=SC2086 # a list of names
  if ! installed $packages; then
    echo "SKIP: $name (the script would install packages first)"
    skipped=$((skipped + 1))
    return 0
  fi
  ran=$((ran + 1))
  cache="$work/$ran/cache"
  stubs="$work/$ran/stubs"
  mkdir -p "$cache" "$stubs"
  "$prepare"
  local planted after status=0
  planted="$(find "$cache" -name .complete | sort)"
  PATH="$stubs:$PATH" XDG_CACHE_HOME="$cache" FLIGHT_JOBS=2 "$@" >"$work/$ran/log" 2>&1 ||
    status=$?
  after="$(find "$cache" -name .complete | sort)"
  if [ "$status" -eq 0 ]; then
    fail "$name: $* exited 0; its output ends:"
    tail -n 5 "$work/$ran/log" | sed 's/^/    /'
  fi
  if [ "$after" != "$planted" ]; then
    fail "$name: marked complete: $(comm -13 <(echo "$planted") <(echo "$after") | tr '\n' ' ')"
  fi
  if [ -n "$expect_call" ] && ! grep -qF -- "$expect_call" "$stubs/calls.log" 2>/dev/null; then
    fail "$name: the stub never saw \"$expect_call\"; it saw: $(cat "$stubs/calls.log" 2>/dev/null)"
  fi
  # Nothing goes on past the failed step: the project itself is never configured.
  if grep -qF -- "cmake -S $root " "$stubs/calls.log" 2>/dev/null; then
    fail "$name: the project was configured after the failure"
  fi
  if [ "$status" -ne 0 ] && [ "$after" = "$planted" ]; then
    echo "ok: $name: exit status $status, nothing marked complete ($(tail -n 1 "$work/$ran/log"))"
  fi
  expect_call=""
}

# shellcheck disable=SC2016 # expanded by the libraries' shell
windows_packages="$(in_libraries "$work/probe" 'echo "${WINDOWS_PACKAGES[*]}" \
  "${FONT_PACKAGES[*]}" "${PAGE_TEST_PACKAGES[*]}" python3')"
# shellcheck disable=SC2016 # expanded by the libraries' shell
web_packages="$(in_libraries "$work/probe" 'echo "${WEB_PACKAGES[*]}" "${FONT_PACKAGES[*]}" \
  "${BUILD_PACKAGES[*]}" "${PAGE_TEST_PACKAGES[*]}"')"

failing_apt_get() { stub apt-get "$stubs" 'exit 100'; }
empty_apt_get() { stub apt-get "$stubs" 'exit 0'; }
failing_configure() { plant_source "$cache" 'echo "planted: configure fails" >&2; exit 1'; }
empty_build() {
  plant_source "$cache" 'exit 0'
  stub cmake "$stubs" 'exit 0'
}
failing_windows_gtest() {
  plant_qt "$cache" windows
  stub cmake "$stubs" 'exit 1'
}
empty_windows_gtest() {
  plant_qt "$cache" windows
  stub cmake "$stubs" 'exit 0'
}
failing_windows_benchmark() {
  plant_qt "$cache" windows
  plant_gtest "$cache/flight-windows/gtest-$gtest_version"
  stub apt-get "$stubs" 'exit 100'
}
failing_web_configure() {
  plant_emscripten "$cache"
  failing_configure
}
empty_web_build() {
  plant_emscripten "$cache"
  # The files the web build changes in Qt's configured tree are there; nothing else is made.
  plant_source "$cache" 'mkdir -p src/plugins/platforms/wasm/.rcc src/widgets/.rcc
touch src/plugins/platforms/wasm/.rcc/wasmfonts.qrc
echo "<file alias=\"images/fusion_groupbox.png\">x</file>" >src/widgets/.rcc/qstyle.qrc
touch src/widgets/.rcc/qstyle1.qrc'
  stub cmake "$stubs" 'exit 0'
}
failing_web_gtest() {
  plant_emscripten "$cache"
  plant_qt "$cache" web
  stub cmake "$stubs" 'exit 1'
}

expect_call="apt-get source -q qt6-base=$version"
run_case "apt-get source of Qt fails" "$windows_packages" failing_apt_get \
  "$root/scripts/build-windows"
expect_call="apt-get source -q qt6-base=$version"
run_case "apt-get source of Qt fetches nothing" "$windows_packages" empty_apt_get \
  "$root/scripts/build-windows"
run_case "Qt's configure fails (build-windows)" "$windows_packages" failing_configure \
  "$root/scripts/build-windows"
run_case "Qt's configure fails (test-windows)" "$windows_packages" failing_configure \
  "$root/scripts/test-windows"
expect_call="cmake --install"
run_case "Qt's build succeeds but installs nothing" "$windows_packages" empty_build \
  "$root/scripts/build-windows"
expect_call="cmake -S /usr/src/googletest"
run_case "GoogleTest's configure fails" "$windows_packages" failing_windows_gtest \
  "$root/scripts/build-windows"
expect_call="cmake --install"
run_case "GoogleTest's build installs nothing" "$windows_packages" empty_windows_gtest \
  "$root/scripts/test-windows"
expect_call="apt-get source -q benchmark="
run_case "apt-get source of Google Benchmark fails" "$windows_packages libbenchmark-dev" \
  failing_windows_benchmark "$root/scripts/build-windows" --bench
if [ "$have_web" -eq 1 ]; then
  run_case "Qt's configure fails (build-web)" "$web_packages" failing_web_configure \
    "$root/scripts/build-web"
  run_case "Qt's configure fails (test-web)" "$web_packages" failing_web_configure \
    "$root/scripts/test-web"
  expect_call="cmake --install"
  run_case "the web Qt's build installs nothing" "$web_packages" empty_web_build \
    "$root/scripts/build-web"
  expect_call="cmake -S /usr/src/googletest"
  run_case "GoogleTest's configure fails (web)" "$web_packages" failing_web_gtest \
    "$root/scripts/build-web"
else
  echo "SKIP: the web cases (no emscripten)"
  skipped=$((skipped + 4))
fi

echo "$ran cases ran, $skipped skipped, $failures failed"
if [ "$failures" -gt 0 ]; then
  exit 1
fi
if [ "$ran" -eq 0 ]; then
  exit 77
fi
