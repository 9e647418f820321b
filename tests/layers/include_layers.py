#!/usr/bin/env python3
"""Checks the includes of the project's own headers and sources against its layers.

The layers point one way: (web ->) app -> plot -> model -> platform (numbers, clock, shell). A file may
include its own folder and the folders below it, never one above; and no units (a header with
its source) include each other in a loop, within a folder or across folders: body.cpp including
a header whose source includes body.h is such a loop. The folders of app (window, accessibility,
lesson) are one layer, but the screen-reader layer and the lesson's output never include each
other: each serves the window, which alone attaches them. Tests, benchmarks and fuzz targets may
include anything of the product, and nothing of the product may include them.
Usage: include_layers.py SOURCE_ROOT
"""

import os
import re
import sys

# What each product folder may include besides itself.
ALLOWED = {
    "platform/numbers": set(),
    "platform/clock": set(),
    "platform/shell": {"platform/numbers"},
    "model": {"platform/numbers"},
    "plot": {"model", "platform/numbers", "platform/clock"},
    "app": {"plot", "model", "platform/numbers", "platform/clock", "platform/shell"},
    # What only the web program has: its start in the page and the page's accessibility mirror.
    "web": {"app", "plot", "model", "platform/numbers", "platform/clock", "platform/shell"},
}
# Folders inside one layer that never include each other.
APART = [("app/accessibility", "app/lesson")]
SOURCE_FOLDERS = tuple(ALLOWED) + ("tests", "bench", "fuzz")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(path):
    """The product folder a repository path lies in, or None for tests and tools."""
    for folder in sorted(ALLOWED, key=len, reverse=True):
        if path.startswith(folder + "/"):
            return folder
    return None


def read_includes(root):
    """Every own file with the own files it includes, as repository paths."""
    files = {}
    for top in SOURCE_FOLDERS:
        for base, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    full = os.path.join(base, name)
                    files[os.path.relpath(full, root).replace(os.sep, "/")] = full
    graph = {}
    for path, full in files.items():
        with open(full, encoding="utf-8") as f:
            text = f.read()
        targets = []
        for name in INCLUDE.findall(text):
            # Includes name their folder from the root; a bare name is a file beside this one.
            beside = os.path.dirname(path) + "/" + name
            if name in files:
                targets.append(name)
            elif beside in files:
                targets.append(beside)
        graph[path] = targets
    return graph


def layer_faults(graph):
    faults = []
    for path, targets in sorted(graph.items()):
        own = folder_of(path)
        for target in targets:
            theirs = folder_of(target)
            if own is None:
                continue  # tests and tools may include anything of the product
            if theirs is None:
                faults.append(f"{path} includes {target}, which is not part of the product")
            elif theirs != own and theirs not in ALLOWED[own]:
                faults.append(f"{path} ({own}) includes {target} ({theirs}), against the layers")
            for pair in APART:
                for mine, other in (pair, pair[::-1]):
                    if path.startswith(mine + "/") and target.startswith(other + "/"):
                        faults.append(f"{path} includes {target}: {mine} and {other} stand apart")
    return faults


def unit_graph(graph):
    """The includes between units: a header and its source are one unit, named without suffix."""
    units = {}
    for path, targets in graph.items():
        unit = os.path.splitext(path)[0]
        units.setdefault(unit, set()).update(
            os.path.splitext(t)[0] for t in targets if os.path.splitext(t)[0] != unit)
    return {unit: sorted(targets) for unit, targets in units.items()}


def loops(graph):
    """One loop of includes per strongly connected set of units (Tarjan's algorithm)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in graph.get(node, []):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            members = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                members.append(member)
                if member == node:
                    break
            if len(members) > 1 or node in graph.get(node, []):
                found.append(sorted(members))

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    graph = read_includes(sys.argv[1])
    faults = layer_faults(graph)
    faults += ["units include each other in a loop: " + ", ".join(m) for m in loops(unit_graph(graph))]
    for fault in faults:
        print(fault)
    edges = sum(len(t) for t in graph.values())
    print(f"{len(graph)} files, {edges} includes of our own, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
