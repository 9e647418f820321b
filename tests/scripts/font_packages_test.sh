#!/usr/bin/env bash
# The font packages are listed once, FONT_PACKAGES in scripts/lib.sh, which the scripts install,
# the web build copies the licences of and the Debian package depends on (debian/rules); the one
# other list, debian/control's test build dependencies (which cannot take a substitution), must
# name the same packages, and every font file the web program embeds (cmake/Wasm.cmake) must
# come from one of them.
# Usage: font_packages_test.sh
set -euo pipefail
shopt -s inherit_errexit
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=scripts/lib.sh
source "$root/scripts/lib.sh"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

listed="$(printf '%s\n' "${FONT_PACKAGES[@]}" | sort)"
# Build-Depends runs from its field to the next field; the font entries are the test ones.
build_depends="$(sed -n '/^Build-Depends:/,/^[A-Z][A-Za-z-]*:/p' "$root/debian/control" |
  grep -oE '(fontconfig|fonts-[a-z0-9.+-]+) <!nocheck>' | sed 's/ <!nocheck>//' | sort)"
if [ "$build_depends" != "$listed" ]; then
  fail "debian/control's test build dependencies name the fonts $(echo "$build_depends" | tr '\n' ' ')" \
    "instead of FONT_PACKAGES: $(echo "$listed" | tr '\n' ' ')"
fi
depends="$(sed -n '/^Package:/,$p' "$root/debian/control" | sed -n '/^Depends:/,/^[A-Z][A-Za-z-]*:/p')"
if grep -qE '(fontconfig|fonts-)' <<<"$depends"; then
  fail "the package's Depends names fonts itself instead of \${fonts:Depends}: $depends"
fi
# shellcheck disable=SC2016 # the substitution's name, as debian/control writes it
grep -qF '${fonts:Depends}' <<<"$depends" || fail "the package's Depends lacks \${fonts:Depends}"

# The files the page embeds, each from a listed package (where they are installed).
mapfile -t files < <(sed -n '/^set(FLIGHT_WEB_FONTS/,/)/p' "$root/cmake/Wasm.cmake" |
  grep -oE '/usr/share/fonts/[^ )]+')
[ "${#files[@]}" -gt 0 ] || fail "no font files found in cmake/Wasm.cmake's FLIGHT_WEB_FONTS"
checked=0
for file in "${files[@]}"; do
  [ -e "$file" ] || continue
  package="$(dpkg-query -S "$file" | cut -d: -f1)"
  checked=$((checked + 1))
  grep -qx "$package" <<<"$listed" || fail "$file comes from $package, which FONT_PACKAGES lacks"
done
echo "FONT_PACKAGES: $(echo "$listed" | tr '\n' ' '); $checked of ${#files[@]} embedded files checked"
[ "$failures" -eq 0 ]
