#!/usr/bin/env bash
# Opens Project1.exe under Wine on its own Xvfb display and drives it as a user would:
#  1. a window titled "Form1" maps;
#  2. with the animation off, Calculate on the initial 10 m/s at 45° shows the range 10.204 and
#     the height 2.551 (read back through the clipboard);
#  3. a speed of 0 is rejected with a message box captioned "Project1";
# and leaves screenshots in OUTDIR. Every wait is for what the program shows (a window, a field's
# text, the box's text on Ctrl+C), none for a fixed time.
# Usage: smoke_test.sh WINE_RUN PROJECT1_EXE OUTDIR
set -euo pipefail
shopt -s inherit_errexit
wine_run="$1" exe="$(realpath "$2")" out="$3"
# The real Windows platform with Windows' own fonts, whatever the unit tests around asked for.
unset QT_QPA_PLATFORM QT_QPA_FONTDIR
# Wine's regional settings follow the Unix locale; in "C" the decimal separator is the full stop
# that the expected figures are written with.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
# A Wine prefix of its own: Wine's desktop belongs to the server of a prefix and is made by the
# first program that needs one, which for the shared prefix may be an offscreen test without a
# display; then no window would ever reach this display.
export WINEPREFIX="${XDG_CACHE_HOME:-$HOME/.cache}/flight-windows/wine-prefix-display"
mkdir -p "$WINEPREFIX"
mkdir -p "$out"
rm -f "$out"/*.png

fail() {
  echo "FAIL: $*" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$out/failure.png" 2>/dev/null || true
  exit 1
}

program=""
own_display=""
cleanup() {
  if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi
  # This prefix's server and desktop serve this display only.
  /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  if [ -n "$own_display" ]; then kill "$own_display" 2>/dev/null || true; fi
  wait 2>/dev/null || true
}
trap cleanup EXIT
# A display of its own, which ends with this script however it ends.
exec {display_fd}< <("$(dirname "$0")/../support/own-display" --screen 1280x800x24 \
  --log "$out/xvfb.log")
own_display=$!
read -r DISPLAY <&"$display_fd" || fail "no display of its own: $(cat "$out/xvfb.log")"
export DISPLAY

# The caption of a window of the program's, or nothing while there is none.
wait_window() {
  local title="$1" id
  for _ in $(seq 240); do
    id="$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)" || true
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$program" 2>/dev/null || return 1
    sleep 0.5
  done
  return 1
}

# Clicks at a point of the window given in the layout's coordinates (client area). The X server
# hands the program the pointer's move, the click and any keys after them in this order.
click() {
  xdotool mousemove --window "$form" "$1" "$2" click 1
}

# The text the program puts on the clipboard after the given keys, once it is there; nothing
# when it puts none within the wait.
copied_after() {
  printf '' | xclip -selection clipboard
  xdotool key "$@"
  local text
  for _ in $(seq 200); do
    text="$(xclip -o -selection clipboard 2>/dev/null)" || text=""
    if [ -n "$text" ]; then
      echo "$text"
      return 0
    fi
    sleep 0.1
  done
}

# The text of an edit box, copied to the clipboard from the program.
read_edit() {
  click "$1" "$2"
  copied_after ctrl+a ctrl+c
}

# Waits until the edit box at the given point shows the given text (the program has taken in
# everything before and answered); prints what it shows at last.
edit_shows() {
  local text="" deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ]; do
    text="$(read_edit "$1" "$2")"
    if [ "$text" = "$3" ]; then
      break
    fi
  done
  echo "$text"
}

"$wine_run" "$exe" >"$out/program.log" 2>&1 &
program=$!

form="$(wait_window Form1)" || fail 'no window titled "Form1" mapped'
size="$(xwininfo -id "$form" | grep -E 'Width|Height' | tr -s ' ' | tr '\n' ' ')"
echo "window Form1 mapped:$size"
# The window answers: Edit1 (930, 120, 60 × 21) gives its initial speed.
speed="$(edit_shows 960 130 10)"
[ "$speed" = "10" ] || fail "the speed field gives '$speed', not the initial 10"
import -window root "$out/start.png"

# CheckBox1 (550, 520, 260 × 25): the animation off. Button1 (820, 260, 175 × 45): Calculate.
click 560 532
click 907 282
# Edit4 (930, 386) shows the range once the calculation is done, then Edit3 (930, 351) the height.
range="$(edit_shows 960 396 10.204)"
height="$(read_edit 960 361)"
import -window root "$out/calculated.png"
[ "$range" = "10.204" ] || fail "range shows '$range', expected 10.204"
[ "$height" = "2.551" ] || fail "height shows '$height', expected 2.551"
echo "10 m/s at 45°: range $range, height $height"

# Edit1 (930, 120, 60 × 21): a speed of 0, rejected.
click 960 130
xdotool key ctrl+a type 0
click 907 282
box="$(wait_window Project1)" || fail 'no message box captioned "Project1"'
# The box answers: Ctrl+C copies its text.
said="$(copied_after ctrl+c)"
[ -n "$said" ] || fail "the box gives no text to Ctrl+C"
import -window root "$out/rejected.png"
echo "rejected input: box captioned Project1 ($box), saying: $(tr '\n' ' ' <<<"$said")"
xdotool key Return
echo "screenshots: $out/start.png $out/calculated.png $out/rejected.png"
