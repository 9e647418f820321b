#!/usr/bin/env python3
"""The rule of the page's waits (cmake/check-wasm-waits.py, cmake/WasmWaits.txt) against planted
faults: each case copies the source tree, changes one file the way a later change might, and
expects the check to pass, or to fail naming the place. The tree as it is must pass."""

import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(ROOT, "cmake", "check-wasm-waits.py")
BOX = "platform/shell/MessageBox.cpp"
KEEPER = "app/window/AnimationKeeper.cpp"
LESSON = "app/lesson/LessonCommands.cpp"
OUTPUT = "web/WebOutput.js"
LIST = "cmake/WasmWaits.txt"
TOUCH = "web/WebTouch.cpp"
HISTORY = "model/FlightHistory.cpp"
START = "web/WebStart.cpp"

# name, file, text found, its replacement, what the failure must say (None: the check passes)
CASES = [
    ("the tree as it is", None, None, None, None),
    ("a box's exec in the lesson's commands", LESSON, "#include",
     "void F(QDialog& d) { d.exec(); }\n#include",
     (LESSON + ":", "'exec(' waits outside")),
    ("a menu's exec through a pointer", TOUCH, "#include",
     "void F(QMenu* m) { m->exec (QPoint()); }\n#include",
     (TOUCH + ":", "'exec (' waits outside")),
    ("processEvents in the model", HISTORY, "#include",
     "void F() { QCoreApplication::processEvents(); }\n#include",
     (HISTORY + ":", "'processEvents(' waits outside")),
    ("a sleep of emscripten in the page's start", START, "#include",
     "void F() { emscripten_sleep(5); }\n#include",
     (START + ":", "'emscripten_sleep(' waits outside")),
    ("Qt's static box, which runs its own loop", LESSON, "#include",
     "void F() { QMessageBox::information(nullptr, {}, {}); }\n#include",
     (LESSON + ":", "'QMessageBox::information(' waits outside")),
    ("a wait in the entry point's file, outside the entry point", KEEPER,
     "void AnimationKeeper::Finish() {",
     "void Other() { emscripten_sleep(1); }\nvoid AnimationKeeper::Finish() {",
     (KEEPER + ":", "'emscripten_sleep(' waits outside")),
    ("a second wait inside an entry point", KEEPER, "  dropping_ = finishing_ = false;",
     "  QCoreApplication::processEvents();\n  dropping_ = finishing_ = false;", None),
    ("an asynchronous function of the page's library", OUTPUT,
     "  // Puts the printed page's view",
     "  Later: function () { return Asyncify.handleSleep(function (w) { w(); }); },\n"
     "  // Puts the printed page's view",
     (OUTPUT + ":", "'Asyncify.handleSleep' waits outside")),
    ("a wait named in a comment and a string only", LESSON, "#include",
     "// exec() processEvents()\nconst char* Said = \"emscripten_sleep(1) exec()\";\n#include",
     None),
    ("an entry point renamed in the code", KEEPER, "AnimationKeeper::Finish()",
     "AnimationKeeper::Done()", ("AnimationKeeper::Finish is defined 0 times",)),
    ("an entry point that no longer waits", BOX,
     "CentredMessageBox(QMessageBox::Critical, caption, text).exec();",
     "CentredMessageBox(QMessageBox::Critical, caption, text).show();",
     ("PresentErrorReport in " + BOX + " no longer waits",)),
    ("an entry of a file that is gone", LIST, "loop app/window/Project1.cpp main",
     "loop app/window/Project1.cpp main\nentry app/window/Gone.cpp Gone",
     ("app/window/Gone.cpp is not a file",)),
    ("an entry in the class the code does not define it in", LIST,
     "BoxPresenter::PresentMessage", "OtherPresenter::PresentMessage",
     ("OtherPresenter::PresentMessage is defined 0 times", BOX + ":", "'exec(' waits outside")),
]


def run(case, work):
    name, path, old, new, expected = case
    tree = os.path.join(work, "tree")
    shutil.rmtree(tree, ignore_errors=True)
    for top in ("app", "platform", "model", "plot", "web"):
        shutil.copytree(os.path.join(ROOT, top), os.path.join(tree, top))
    os.makedirs(os.path.join(tree, "cmake"))
    shutil.copy(os.path.join(ROOT, LIST), os.path.join(tree, LIST))
    if path is not None:
        target = os.path.join(tree, path)
        with open(target, encoding="utf-8") as f:
            text = f.read()
        if old not in text:
            return f"the fixture's text is not in {path}: {old!r}"
        with open(target, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))
    result = subprocess.run([sys.executable, CHECK, tree], capture_output=True, text=True)
    if expected is None:
        return None if result.returncode == 0 else f"failed: {result.stderr.strip()}"
    if result.returncode == 0:
        return "passed"
    missing = [text for text in expected if text not in result.stderr]
    return f"failed without {missing!r}: {result.stderr.strip()}" if missing else None


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for case in CASES:
            problem = run(case, work)
            print(f"ok    {case[0]}" if problem is None else f"FAIL  {case[0]}: {problem}")
            failures += problem is not None
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
