#!/usr/bin/env python3
"""Checks that every #include "folder/..." of the project's own code follows
the layers: a folder may include only itself and the folders below it.

The arrows (also drawn in docs/architecture.md):
    support                -> nothing
    math                   -> support (its processor test, support/cpu_features.h)
    model                  -> math, support
    motion                 -> model
    formats                -> motion
    check                  -> formats
    convert                -> check
    dialog                 -> convert
    preview                -> nothing (Qt only)
    cli                    -> convert, preview (its plain interface)
    web                    -> convert (the browser page's module)
    app                    -> dialog
    win                    -> dialog (the native Windows dialog)
    python                 -> convert (the Python module, a front end)
    testing                -> math (its sine, so the texts are the same everywhere)
    tests, bench, tools    -> anything
Each arrow includes what the target folder may include. Exits 1 and names
every include that goes against them, and any cycle between folders.
"""
import pathlib
import re
import subprocess
import sys

DIRECT = {
    "support": set(),
    "math": {"support"},
    "model": {"math", "support"},
    "motion": {"model"},
    "formats": {"motion"},
    "check": {"formats"},
    "convert": {"check"},
    "dialog": {"convert"},
    "preview": set(),
    "cli": {"convert", "preview"},
    "web": {"convert"},
    "app": {"dialog"},
    "win": {"dialog"},
    "python": {"convert"},
    "testing": {"math"},
}


def allowed(folder):
    """The folder itself and everything reachable from it."""
    seen = {folder}
    todo = [folder]
    while todo:
        for below in DIRECT.get(todo.pop(), set()):
            if below not in seen:
                seen.add(below)
                todo.append(below)
    return seen


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    files = subprocess.run(["git", "ls-files", "*.h", "*.cpp"], cwd=root, check=True,
                           capture_output=True, text=True).stdout.split()
    include = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')
    problems = []
    edges = {}
    for name in files:
        folder = name.split("/")[0]
        if folder not in DIRECT:
            continue  # tests, bench, scripts: free to use every layer
        for number, line in enumerate((root / name).read_text(errors="replace").splitlines(), 1):
            match = include.match(line)
            if not match:
                continue
            target = match.group(1)
            if target not in DIRECT:
                continue
            if target != folder:
                edges.setdefault(folder, set()).add(target)
            if target not in allowed(folder):
                problems.append(f"{name}:{number}: {folder}/ may not include {target}/")
    # A cycle would need some edge against the layers, but say so plainly.
    for folder, targets in edges.items():
        for target in targets:
            if folder in allowed(target) and folder != target:
                problems.append(f"cycle: {folder}/ and {target}/ include each other")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"layers: {len(files)} files, includes follow the arrows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
