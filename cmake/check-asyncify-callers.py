#!/usr/bin/env python3
"""Fails when a function of the linked web program that leads to a wait is missing from the
asyncify list.

Usage: check-asyncify-callers.py WASM SYMBOLS ASYNCIFY_LIST WAITS_LIST

WASM is the linked program (without names), SYMBOLS its symbol map (emcc --emit-symbol-map:
index:name, the imports first), ASYNCIFY_LIST the names asyncify instruments (cmake/
WasmAsyncify.txt, * for any text), WAITS_LIST the wait entry points, their doors and the
imports of the page that suspend the program (cmake/WasmWaits.txt). The call graph of the
program (wasm-opt --print-call-graph) is followed from the compiled entry points, doors and
those imports back through every direct call: each function met on the way can be
on the stack during a wait, so the list must match it, or asyncify leaves it uninstrumented and
the wait corrupts the stack. Calls through a pointer (virtual functions, std::function) are not
followed: the list's ways in from the page's input stay the list's own. Exits 0 when every such
function is matched, 1 when not (each named), 2 when the program cannot be read.
"""

import re
import subprocess
import sys


def unescape(name):
    """A name of the symbol map as the compiler spelt it (the map writes \\28 for '(' and so on)."""
    return re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), name)


def matcher(path):
    """Whether a name matches a pattern of the asyncify list (only * is special there)."""
    patterns = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line:
                parts = map(re.escape, line.split("*"))
                patterns.append(re.compile("^" + ".*".join(parts) + "$"))
    return lambda name: any(p.match(name) for p in patterns)


def entry_points(path):
    """The names (Class::Name) of the wait entry points and their doors, which wait through
    asyncify (the event loop of main does not), and the imports that suspend."""
    names, imports = [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if len(words) == 3 and words[0] in ("entry", "door"):
                names.append(words[2])
            elif len(words) == 2 and words[0] == "suspends":
                imports.append(words[1])
    return names, imports


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    wasm, symbols, asyncify_list, waits_list = sys.argv[1:]
    names = {}
    with open(symbols, encoding="utf-8") as f:
        for line in f:
            index, _, name = line.rstrip("\n").partition(":")
            names[int(index)] = unescape(name)
    graph = subprocess.run(["wasm-opt", wasm, "--print-call-graph", "-o", "/dev/null"],
                           capture_output=True, text=True)
    if graph.returncode != 0:
        print(graph.stderr, file=sys.stderr)
        return 2
    dot = graph.stdout
    # Unnamed imports are fimport$N by their index; the defined functions follow them.
    imported = len(set(re.findall(r'^\s*"(fimport\$\d+)" \[', dot, re.M)))

    def name(node):
        if node.startswith("fimport$"):
            return names.get(int(node[len("fimport$"):]), node)
        return names.get(int(node) + imported, node) if node.isdigit() else node

    defined = {name(node) for node in re.findall(r'^\s*"(\d+)" \[', dot, re.M)}
    callers = {}
    for caller, callee in re.findall(r'^\s*"([^"]+)" -> "([^"]+)"; // call', dot, re.M):
        callers.setdefault(name(callee), set()).add(name(caller))
    entries, imports = entry_points(waits_list)
    # A compiled name is Class::Name(parameters), in its namespaces, a const after it maybe.
    start = {n for n in defined if any(re.search(r"(^|::)" + re.escape(e) + r"\(", n)
                                       for e in entries)}
    start |= set(imports)
    met, todo = set(start), list(start)
    while todo:
        for caller in callers.get(todo.pop(), ()):
            if caller not in met:
                met.add(caller)
                todo.append(caller)
    listed = matcher(asyncify_list)
    missing = sorted(n for n in met if n in defined and not listed(n))
    for n in missing:
        print(f"error: {n} leads to a wait (a direct call on the way to one), but no name of "
              f"{asyncify_list} matches it", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
