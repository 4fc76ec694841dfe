#!/usr/bin/env python3
"""Checks that every #include "folder/..." of the project's own code follows
the layers drawn in docs/architecture.md.

The library layers (each may include itself and, through the arrows, every
layer below it):
    support                -> nothing
    math                   -> support (its processor test, support/cpu_features.h)
    model                  -> math, support
    motion                 -> model
    formats                -> motion
    check                  -> formats (the --check poses, the joint positions of a BVH file)
    edit                   -> formats (trim, resample, prune, rename, units, rest frame)
    convert                -> edit (the conversions, the batch, the front ends' reporting)

The front ends and their modules may include themselves and only the
folders named here, never what lies below those:
    dialog                 -> convert (the dialog's behaviour, no toolkit)
    cli                    -> convert, check, preview (its plain interface)
    web                    -> convert (the browser page's module)
    app                    -> dialog (the Qt dialog)
    win                    -> dialog, convert (the native Windows dialog)
    python                 -> convert, cli (the Python module; cli for python -m pellwick)
    preview                -> nothing (Qt only)
    tests, bench, tools    -> anything

testing/ (helpers of each layer for tests and bench) may include every
library layer (testing -> convert, through the arrows).

Exits 1 and names every include that goes against them, and any cycle
between folders.

--self-test runs the rules on a small made-up tree and exits 1 unless each
case is judged as it should be (a front end that includes formats/ fails).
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
    "edit": {"formats"},
    "convert": {"edit"},
    "dialog": {"convert"},
    "preview": set(),
    "cli": {"convert", "check", "preview"},
    "web": {"convert"},
    "app": {"dialog"},
    "win": {"dialog", "convert"},
    "python": {"convert", "cli"},
    "testing": {"convert"},
}

# Folders whose arrows do not carry on below their targets.
NOT_TRANSITIVE = {"dialog", "preview", "cli", "web", "app", "win", "python"}

PENDING = set()

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')


def allowed(folder):
    """The folder itself and what it may include."""
    if folder in NOT_TRANSITIVE:
        return {folder} | DIRECT[folder]
    seen = {folder}
    todo = [folder]
    while todo:
        for below in DIRECT.get(todo.pop(), set()):
            if below not in seen:
                seen.add(below)
                todo.append(below)
    return seen


def check(texts):
    """The breaches in texts (file name -> its text): (name, problem) pairs,
    with name None for a cycle."""
    problems = []
    edges = {}
    for name, text in sorted(texts.items()):
        folder = name.split("/")[0]
        if folder not in DIRECT:
            continue  # tests, bench, scripts: free to use every layer
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if target not in DIRECT:
                continue
            if target != folder:
                edges.setdefault(folder, set()).add(target)
            if target not in allowed(folder):
                problems.append((name, f"{name}:{number}: {folder}/ may not include {target}/"))
    # A cycle would need some edge against the layers, but say so plainly.
    for folder, targets in sorted(edges.items()):
        for target in sorted(targets):
            if folder in allowed(target) and folder != target:
                problems.append((None, f"cycle: {folder}/ and {target}/ include each other"))
    return problems


def self_test():
    cases = [
        ("a front end on convert/", {"cli/a.cpp": '#include "convert/convert.h"\n'}, 0),
        ("cli on check/ and preview/", {"cli/a.cpp": '#include "check/bvh_check.h"\n'
                                                     '#include "preview/preview_sheet.h"\n'}, 0),
        ("a front end on formats/", {"cli/a.cpp": '#include "formats/bvh_reader.h"\n'}, 1),
        ("a front end on support/", {"web/a.cpp": ' # include "support/status.h"\n'}, 1),
        ("the dialog on formats/", {"dialog/a.cpp": '#include "formats/asf_reader.h"\n'}, 1),
        ("app past dialog/", {"app/a.cpp": '#include "convert/convert.h"\n'}, 1),
        ("win on dialog/ and convert/", {"win/a.cpp": '#include "dialog/view_hooks.h"\n'
                                                      '#include "convert/wide_text.h"\n'}, 0),
        ("python on model/", {"python/a.cpp": '#include "model/dof.h"\n'}, 1),
        ("a library layer below its arrow's target",
         {"convert/a.cpp": '#include "support/status.h"\n'}, 0),
        ("convert on check/", {"convert/a.cpp": '#include "check/bvh_check.h"\n'}, 1),
        ("support on math/ (and so a cycle with math's arrow)",
         {"support/a.cpp": '#include "math/euler.h"\n'}, 2),
        ("a folder on itself and outside the layers",
         {"win/a.cpp": '#include "win/b.h"\n#include "pellwick/version.h"\n'}, 0),
        ("tests on anything", {"tests/a.cpp": '#include "formats/bvh_reader.h"\n'}, 0),
        ("a comment is no include", {"cli/a.cpp": '// #include "formats/bvh_reader.h"\n'}, 0),
        ("a cycle", {"motion/a.cpp": '#include "formats/bvh_writer.h"\n',
                     "formats/a.cpp": '#include "motion/motion_line.h"\n'}, 2),
    ]
    failures = 0
    for what, texts, expected in cases:
        got = len(check(texts))
        if got != expected:
            failures += 1
            print(f"self-test: {what}: {got} breaches, expected {expected}")
    if failures:
        return 1
    print(f"check-layers self-test: {len(cases)} cases as expected")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = pathlib.Path(__file__).resolve().parent.parent
    files = subprocess.run(["git", "ls-files", "*.h", "*.cpp"], cwd=root, check=True,
                           capture_output=True, text=True).stdout.split()
    texts = {name: (root / name).read_text(errors="replace")
             for name in files if (root / name).is_file()}
    failing = 0
    for name, problem in check(texts):
        if name in PENDING:
            print(f"pending: {problem}")
        else:
            print(problem)
            failing += 1
    if failing:
        return 1
    print(f"layers: {len(texts)} files, includes follow the arrows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
