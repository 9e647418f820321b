#!/usr/bin/env python3
"""The include check on small trees made here: it must find an include that runs up a layer, a
loop between units (through their sources), a product file that includes a test and an include
between two folders of app that stand apart, and pass a tree that keeps the layers."""

import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "include_layers.py")


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout


SOUND = {
    "model/Flight.h": '#include "platform/numbers/Extended.h"\n',
    "platform/numbers/Extended.h": "",
    "plot/Plot.h": '#include "model/Flight.h"\n',
    "app/window/body.h": '#include "plot/Plot.h"\n',
    "app/window/body.cpp": ('#include "app/window/body.h"\n#include "app/window/Gate.h"\n'
                            '#include "app/accessibility/Names.h"\n'
                            '#include "app/lesson/Output.h"\n'),
    "app/window/Gate.h": "",
    "app/window/Gate.cpp": '#include "app/window/Gate.h"\n',
    "app/window/Controls.h": "",
    "app/accessibility/Names.h": "",
    "app/accessibility/Names.cpp": ('#include "app/accessibility/Names.h"\n'
                                    '#include "app/window/Controls.h"\n'),
    "app/lesson/Output.h": '#include "plot/Plot.h"\n',
    "app/lesson/Output.cpp": '#include "app/lesson/Output.h"\n#include "app/window/Controls.h"\n',
    "tests/app/BodyTest.cpp": '#include "app/window/body.h"\n',
}

CASES = [
    ("a tree that keeps the layers", {}, 0, []),
    ("the model includes the plot", {"model/Flight.h": '#include "plot/Plot.h"\n'}, 1,
     ["model/Flight.h (model) includes plot/Plot.h (plot), against the layers"]),
    ("a loop through a source",
     {"app/window/Gate.cpp": '#include "app/window/Gate.h"\n#include "app/window/body.h"\n'},
     1, ["units include each other in a loop: app/window/Gate, app/window/body"]),
    ("the lesson's output includes the screen-reader layer",
     {"app/lesson/Output.cpp": ('#include "app/lesson/Output.h"\n'
                                '#include "app/accessibility/Names.h"\n')},
     1, ["app/lesson/Output.cpp includes app/accessibility/Names.h: "
         "app/lesson and app/accessibility stand apart"]),
    ("the product includes a test", {"plot/Plot.h": '#include "tests/app/Fixture.h"\n',
                                     "tests/app/Fixture.h": ""}, 1,
     ["plot/Plot.h includes tests/app/Fixture.h, which is not part of the product"]),
]


def main():
    failures = 0
    for name, change, code, lines in CASES:
        got_code, out = run({**SOUND, **change})
        missing = [line for line in lines if line not in out.splitlines()]
        if got_code != code or missing:
            failures += 1
            print(f"FAIL {name}: exit {got_code}, wanted {code}; missing {missing}\n{out}")
        else:
            print(f"ok   {name}")
    print(f"{len(CASES) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
