#!/usr/bin/env python3
"""Checks the include lines of the tree against its floors.

Floors, bottom up: platform/ (knows no hospital), core/ (pure routines),
data/ (connection module, shared datasets and their rules, database
services), the subsystem directories, shell/ (main window, login, menus) and
the programs (app/, schema/ tools, bench/, fuzz/). A file may include its own floor
and the floors below it; a test directory (<dir>/tests) stands on the floor
of its directory and may also include the shared test support. Directories
of one floor must not include each other in a circle.

Usage: check-floors.py [root]      check the tree (default: the repository)
       check-floors.py --self-test check that a climbing include and a circle
                                   are found
Prints each fault as file:line and exits 1 when there is one.
"""
import os
import re
import sys
import tempfile

FLOORS = {"platform": 0, "core": 1, "data": 2, "shell": 4, "app": 5, "schema": 5, "bench": 5, "fuzz": 5}
SUBSYSTEM = 3
# Shared test support: any test may include it, whatever its floor.
TEST_SUPPORT = ("tests/support/", "platform/net/testing/")
SKIP_DIRS = {".git", "build", "build-bench", "cmake", "docs", "figuras", "scripts", ".ci"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def unit_of(path):
    """The directory a file belongs to for the check: platform/<x> or the top
    directory; None for files outside any unit."""
    parts = path.split("/")
    if len(parts) < 2:
        return None
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def floor_of(unit):
    top = unit.split("/")[0]
    return FLOORS.get(top, SUBSYSTEM)


def sources(root):
    for base, dirs, files in os.walk(root):
        rel = os.path.relpath(base, root)
        if rel == ".":
            dirs[:] = [d for d in dirs if d not in SKIP_DIRS and not d.startswith("build")]
            continue
        for name in files:
            if name.endswith((".h", ".cpp", ".hpp", ".cc")):
                yield os.path.join(rel, name).replace(os.sep, "/")


def check(root):
    faults = []
    edges = {}   # unit -> {included unit: first "file:line"}
    for path in sources(root):
        unit = unit_of(path)
        if unit is None or path.startswith("tests/"):
            continue
        floor = floor_of(unit)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                if "/" not in target or not os.path.exists(os.path.join(root, target)):
                    continue   # generated headers (ui_*.h) and same-folder includes
                if target.startswith(TEST_SUPPORT) and "/tests/" in "/" + path:
                    continue
                other = unit_of(target)
                if other is None or other == unit:
                    continue
                where = f"{path}:{number}"
                if floor_of(other) > floor:
                    faults.append(f"{where}: includes {target}, a floor above {unit}/")
                elif floor_of(other) == floor and "/tests/" not in "/" + path:
                    edges.setdefault(unit, {}).setdefault(other, where)
    faults += circles(edges)
    return faults


def circles(edges):
    """One fault per circle among directories of one floor, naming the
    include line of each step."""
    faults, seen = [], set()
    for start in sorted(edges):
        stack = [(start, [start])]
        while stack:
            unit, trail = stack.pop()
            for nxt in sorted(edges.get(unit, {})):
                if nxt == start:
                    cycle = trail + [start]
                    key = frozenset(cycle)
                    if key in seen:
                        continue
                    seen.add(key)
                    steps = [f"{a}/ -> {b}/ ({edges[a][b]})" for a, b in zip(cycle, cycle[1:])]
                    faults.append("circle: " + "; ".join(steps))
                elif nxt not in trail and nxt > start:
                    stack.append((nxt, trail + [nxt]))
    return faults


def self_test():
    files = {
        "core/Rotina.h": "#pragma once\n",
        "core/Rotina.cpp": '#include "core/Rotina.h"\n#include "shell/Janela.h"\n',
        "shell/Janela.h": '#pragma once\n#include "data/Dados.h"\n',
        "data/Dados.h": "#pragma once\n",
        "alpha/A.h": '#pragma once\n#include "beta/B.h"\n',
        "beta/B.h": '#pragma once\n#include "alpha/A.h"\n',
        "gamma/tests/g_test.cpp": '#include "tests/support/Apoio.h"\n#include "data/Dados.h"\n',
        "tests/support/Apoio.h": "#pragma once\n",
    }
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(root, name), "w") as f:
                f.write(text)
        faults = check(root)
    climbing = [f for f in faults if f.startswith("core/Rotina.cpp:2:")]
    circle = [f for f in faults if f.startswith("circle:") and "alpha/" in f and "beta/" in f]
    if len(climbing) != 1 or len(circle) != 1 or len(faults) != 2:
        print("self-test failed; found:", *faults, sep="\n  ")
        return 1
    print("self-test passed: a climbing include and a circle were found")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the floors (see docs/ARCHITECTURE.md)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
