#!/usr/bin/env python3
"""Fails when code built for the page waits outside the wait entry points of cmake/WasmWaits.txt.

Usage: check-wasm-waits.py [ROOT]

ROOT is the source tree (by default the one this script lies in). Every C++ source and header
under app/, platform/, model/, plot/ and web/ and every JavaScript file under web/ is read with
its comments and string literals blanked out; each wait found in it must lie inside the body of
a function the list names for that file. A wait elsewhere, an entry that names no function of
its file or a function that no longer waits, and a listed file that is gone, all fail, each
reported as FILE:LINE: what. Exits 0 when the rule holds, 1 when it does not.
"""

import os
import re
import sys

SCANNED = ("app", "platform", "model", "plot", "web")
LIST = os.path.join("cmake", "WasmWaits.txt")

# What waits, in C++: an exec() of a dialog, box, menu, drag or event loop; Qt's static boxes
# and dialogs, which run one inside; processEvents; emscripten's waits and asynchronous functions.
CPP_WAITS = re.compile(
    r"\bexec\s*\("
    r"|\bQMessageBox\s*::\s*(?:information|warning|critical|question|about|aboutQt)\s*\("
    r"|\bQ(?:Input|File|Color|Font)Dialog\s*::\s*get\w*\s*\("
    r"|\bprocessEvents\s*\("
    r"|\bemscripten_(?:sleep|wget|wget_data|idb_\w+|scan_registers|fiber_swap)\s*\("
    r"|\bEM_ASYNC_JS\b"
)
# What waits, in the page's JavaScript library: a function that suspends the program.
JS_WAITS = re.compile(r"\bAsyncify\s*\.\s*handle(?:Sleep|Async)\b|\b__async\s*:\s*true\b")


def blank(text, javascript):
    """The text with comments, string and character literals replaced by spaces, lines kept."""
    out = []
    i, n = 0, len(text)
    quotes = "\"'`" if javascript else "\"'"
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
        elif not javascript and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum()):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
        elif c in quotes and not (c == "'" and i > 0 and text[i - 1].isalnum() and not javascript):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
        else:
            out.append(c)
            i += 1
            continue
        out.append(re.sub(r"[^\n]", " ", text[i:j]))
        i = j
    return "".join(out)


def bodies(code, qualified):
    """The (start, end) offsets of the bodies of the function named qualified ("Class::Name" or
    "Name") defined in code: out of class as Class::Name, or in the body of class Class."""
    *owner, name = qualified.split("::")
    found = []
    for m in re.finditer(r"(?<![\w:])((?:\w+\s*::\s*)*)" + re.escape(name) + r"\s*\(", code):
        prefix = re.sub(r"\s", "", m.group(1))
        depth, j = 1, m.end()
        while j < len(code) and depth:
            depth += {"(": 1, ")": -1}.get(code[j], 0)
            j += 1
        k = j
        while k < len(code) and code[k] not in "{;":
            k += 1
        if k >= len(code) or code[k] != "{" or re.search(r"[=,]", code[j:k]):
            continue  # a declaration, a call or an initialisation, not a definition
        if owner and prefix != "::".join(owner) + "::":
            if prefix or not in_class(code, m.start(), owner[-1]):
                continue
        if not owner and prefix:
            continue
        depth, e = 0, k
        while e < len(code):
            depth += {"{": 1, "}": -1}.get(code[e], 0)
            if depth == 0:
                break
            e += 1
        found.append((k, e))
    return found


def in_class(code, offset, owner):
    """Whether offset lies in the body of class or struct owner."""
    for m in re.finditer(r"\b(?:class|struct)\s+" + re.escape(owner) + r"\b[^;{]*\{", code):
        depth, e = 1, m.end()
        while e < len(code) and depth:
            depth += {"{": 1, "}": -1}.get(code[e], 0)
            e += 1
        if m.end() <= offset < e:
            return True
    return False


def read_list(root):
    entries, outside, problems = {}, set(), []
    with open(os.path.join(root, LIST), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] in ("entry", "loop", "door") and len(words) == 3:
                entries.setdefault(words[1], []).append((words[2], number, words[0] != "door"))
            elif words[0] == "outside" and len(words) == 2:
                outside.add(words[1])
            elif words[0] == "suspends" and len(words) == 2:
                continue  # an import of the linked program (cmake/check-asyncify-callers.py)
            else:
                problems.append(f"{LIST}:{number}: not 'KIND FILE FUNCTION' nor 'outside FILE'")
            if len(words) > 1 and not os.path.isfile(os.path.join(root, words[1])):
                problems.append(f"{LIST}:{number}: {words[1]} is not a file of the tree")
    return entries, outside, problems


def check(root):
    entries, outside, problems = read_list(root)
    for top in SCANNED:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, root).replace(os.sep, "/")
                javascript = name.endswith(".js")
                if relative in outside or not (
                    javascript and top == "web" or name.endswith((".cpp", ".h"))
                ):
                    continue
                with open(path, encoding="utf-8") as f:
                    code = blank(f.read(), javascript)
                allowed = []
                for function, number, waits in entries.get(relative, []):
                    spans = bodies(code, function)
                    if len(spans) != 1:
                        problems.append(
                            f"{LIST}:{number}: {function} is defined {len(spans)} times in "
                            f"{relative}, not once"
                        )
                    elif not waits:
                        continue  # a door waits through a pointer, not in its own body
                    elif not (JS_WAITS if javascript else CPP_WAITS).search(code, *spans[0]):
                        problems.append(
                            f"{LIST}:{number}: {function} in {relative} no longer waits"
                        )
                    allowed += spans
                for m in (JS_WAITS if javascript else CPP_WAITS).finditer(code):
                    if not any(start <= m.start() < end for start, end in allowed):
                        line = code.count("\n", 0, m.start()) + 1
                        problems.append(
                            f"{relative}:{line}: '{m.group(0).strip()}' waits outside the page's "
                            f"wait entry points ({LIST})"
                        )
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(here)
    problems = check(root)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print("error: every way to a wait goes through the entry points named there",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
