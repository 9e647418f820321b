#!/usr/bin/env python3
"""The include check on small trees made here: it must find an include that runs up a layer, a
loop between units (through their sources) and a product file that includes a test, and pass a
tree that keeps the layers."""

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
    "app/body.h": '#include "plot/Plot.h"\n',
    "app/body.cpp": '#include "app/body.h"\n#include "app/Gate.h"\n',
    "app/Gate.h": "",
    "app/Gate.cpp": '#include "app/Gate.h"\n',
    "tests/app/BodyTest.cpp": '#include "app/body.h"\n',
}

CASES = [
    ("a tree that keeps the layers", {}, 0, []),
    ("the model includes the plot", {"model/Flight.h": '#include "plot/Plot.h"\n'}, 1,
     ["model/Flight.h (model) includes plot/Plot.h (plot), against the layers"]),
    ("a loop through a source", {"app/Gate.cpp": '#include "app/Gate.h"\n#include "app/body.h"\n'},
     1, ["units include each other in a loop: app/Gate, app/body"]),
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
