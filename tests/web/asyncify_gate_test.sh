#!/bin/sh
# The gate of the web program's link (cmake/wasm-link-checked) against a planted wrong name: a
# link whose asyncify pass warns that a name of the list matched no function must fail and leave
# neither the program's script nor its code behind, so that no build ships it; a clean link
# passes and keeps them. The link is played by a stand-in that prints what the optimiser prints.
# Then the call graph's side: a small program (its text below, assembled by binaryen) whose
# handler calls the box's door, which calls the box's entry point, which sleeps, with a paced
# lambda that sleeps too and a function that waits for nothing; the asyncify list without a name
# for a function on the way to a sleep must fail the link and leave no program, one that only
# leaves out the function that waits for nothing passes.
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
if [ -n "${PROGRAM:-}" ]; then
  cp "$PROGRAM.wasm" "${out%.js}.wasm"
  cp "$PROGRAM.symbols" "$out.symbols"
fi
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
# The program: the import first (index 0), then the functions in their order (1 to 5).
cat >"$work/program.wat" <<'WAT'
(module
 (import "a" "a" (func $sleep (param i32)))
 (func $handler (call $door))
 (func $door (call $entry))
 (func $entry (call $sleep (i32.const 1)))
 (func $paced (call $sleep (i32.const 1)))
 (func $elsewhere (nop))
 (export "a" (func $handler)) (export "b" (func $paced)) (export "c" (func $elsewhere)))
WAT
wasm-as "$work/program.wat" -o "$work/program.wasm"
cat >"$work/program.symbols" <<'SYMBOLS'
0:emscripten_sleep
1:TForm1::Button1Click\28QObject*\29
2:ShowMessageBox\28QString\20const&\29
3:\28anonymous\20namespace\29::BoxPresenter::PresentMessage\28QString\20const&\2c\20QString\20const&\29
4:std::__2::__function::__func<AnimationKeeper::AnimationKeeper\28QWidget&\29::$_0>::operator\28\29\28\29
5:TForm1::Elsewhere\28\29
SYMBOLS
# name | the list's names | the function the failure names ("" where the link passes)
while IFS='|' read -r name names missing; do
  echo "$names" | tr ' ' '\n' >"$work/list.txt"
  PROGRAM="$work/program" "$gate" "$work/link" -O3 "-sASYNCIFY_ONLY=@$work/list.txt" \
    -o "$work/Project1.js" --emit-symbol-map >"$work/log" 2>&1
  status=$?
  if [ -z "$missing" ]; then
    if [ "$status" -ne 0 ] || [ ! -e "$work/Project1.wasm" ]; then
      echo "FAIL  $name: status $status: $(cat "$work/log")"
      failures=1
    else
      echo "ok    $name"
    fi
  elif [ "$status" -eq 0 ] || [ -e "$work/Project1.js" ] || [ -e "$work/Project1.wasm" ] ||
    [ -e "$work/Project1.js.symbols" ] || ! grep -qF "error: $missing leads to a wait" "$work/log"; then
    echo "FAIL  $name: status $status, outputs left: $(ls "$work" | tr '\n' ' '): $(cat "$work/log")"
    failures=1
  else
    echo "ok    $name"
  fi
done <<'CASES'
every function on the way to a sleep named|TForm1::* ShowMessageBox* *BoxPresenter::* std::__2::__function::__func*AnimationKeeper*|
only the function that waits for nothing left out|TForm1::Button1Click* ShowMessageBox* *BoxPresenter::* *AnimationKeeper*|
a planted removal of the box's door|TForm1::* *BoxPresenter::* *AnimationKeeper*|ShowMessageBox(QString const&)
the handler that calls the door left out|ShowMessageBox* *BoxPresenter::* *AnimationKeeper*|TForm1::Button1Click(QObject*)
the entry point itself left out|TForm1::* ShowMessageBox* *AnimationKeeper*|(anonymous namespace)::BoxPresenter::PresentMessage(QString const&, QString const&)
the paced lambda that sleeps left out|TForm1::* ShowMessageBox* *BoxPresenter::*|std::__2::__function::__func<AnimationKeeper::AnimationKeeper(QWidget&)::$_0>::operator()()
CASES
exit "$failures"
