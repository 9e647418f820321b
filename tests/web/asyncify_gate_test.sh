#!/bin/sh
# The gate of the web program's link (cmake/wasm-link-checked) against a planted wrong name: a
# link whose asyncify pass warns that a name of the list matched no function must fail and leave
# neither the program's script nor its code behind, so that no build ships it; a clean link
# passes and keeps them. The link is played by a stand-in that prints what the optimiser prints.
set -u
gate="$(dirname "$0")/../../cmake/wasm-link-checked"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# A stand-in link: writes both outputs, prints the given line on standard error.
cat >"$work/link" <<'LINK'
#!/bin/sh
out=
while [ $# -gt 0 ]; do
  [ "$1" = "-o" ] && out="$2"
  shift
done
: >"$out"
: >"${out%.js}.wasm"
[ -n "${SAYS:-}" ] && echo "$SAYS" >&2
exit 0
LINK
chmod +x "$work/link"

SAYS='warning: Asyncify onlylist contained a non-matching pattern: TForm1::Planted* (TForm1::Planted*)' \
  "$gate" "$work/link" -O2 -o "$work/Project1.js" >"$work/log" 2>&1
status=$?
if [ "$status" -eq 0 ] || [ -e "$work/Project1.js" ] || [ -e "$work/Project1.wasm" ] ||
  ! grep -q 'matches no function' "$work/log"; then
  echo "FAIL  a planted wrong name: status $status, outputs left: $(ls "$work" | tr '\n' ' ')"
  failures=1
else
  echo "ok    a planted wrong name fails the link and leaves no program"
fi

SAYS='warning: something else' "$gate" "$work/link" -o "$work/Project1.js" >"$work/log" 2>&1
status=$?
if [ "$status" -ne 0 ] || [ ! -e "$work/Project1.js" ] || [ ! -e "$work/Project1.wasm" ]; then
  echo "FAIL  a clean link: status $status"
  failures=1
else
  echo "ok    a clean link passes and keeps the program"
fi
exit "$failures"
