#!/usr/bin/env python3
"""Holds the lists of options outside the code to the option table.

    check-option-lists.py OPTION_TABLE [--fix]

OPTION_TABLE is the pellwick_option_table program (tools/option_table.cpp),
which prints convert/option_list.h. Checked:
  - packaging/pellwick-convert.bash offers every command-line option and no
    other, knows which ones take a value, and completes the choices;
  - README.md's options table (between "<!-- options begin -->" and
    "<!-- options end -->") is the one this script writes from the table;
    --fix writes it.
The page's fields and the Python module's hints are checked by their own
tests against the same table. Exits 1 naming each difference.
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
BEGIN, END = "<!-- options begin -->", "<!-- options end -->"


def options(program):
    text = subprocess.run([program], check=True, capture_output=True, text=True).stdout
    table = []
    for line in text.splitlines():
        name, short, value, value_name, fronts, choices, default, help_text = line.split("\t")
        table.append(dict(name=name, short=short, value=value, value_name=value_name,
                          fronts=fronts.split(","), choices=[c for c in choices.split(",") if c],
                          default=default, help=help_text))
    return [o for o in table if "command-line" in o["fronts"]]


def readme_table(table):
    rows = ["| Option | What it does |", "|---|---|",
            "| `-h, --help` | Print this help message and exit |",
            "| `--version` | Display program version information and exit |"]
    for o in table:
        names = (f"-{o['short']}, " if o["short"] else "") + f"--{o['name']}"
        if o["value"] != "flag":
            names += f" {o['value_name']}"
        text = o["help"].replace("|", "\\|")
        if o["default"]:
            text += f" (default: {o['default']})"
        rows.append(f"| `{names}` | {text} |")
    return "\n".join(rows)


def check_completion(table, problems):
    text = (ROOT / "packaging" / "pellwick-convert.bash").read_text()
    words = re.search(r"compgen -W '([^']*)' -- \"\$cur\"\)\)\n\s*\[\[ \$\{COMPREPLY", text)
    if not words:
        problems.append("pellwick-convert.bash: the list of options to complete is not found")
        return
    offered = {w.rstrip("=") for w in words.group(1).split()} - {"--help", "--version"}
    wanted = {f"--{o['name']}" for o in table}
    for name in sorted(wanted - offered):
        problems.append(f"pellwick-convert.bash does not complete {name}")
    for name in sorted(offered - wanted):
        problems.append(f"pellwick-convert.bash completes {name}, which is no option")
    valued = [o for o in table if o["value"] != "flag"]
    skip = re.search(r"case \$\{words\[i\]\} in.*?\n\s*([^)]*)\)\s*\n\s*\(\(i\+\+\)\)", text, re.S)
    skipped = set(skip.group(1).replace("|", " ").split()) if skip else set()
    for o in valued:
        if f"--{o['name']}" not in skipped:
            problems.append(f"pellwick-convert.bash does not skip the value of --{o['name']}")
        if o["short"] and f"-{o['short']}" not in skipped:
            problems.append(f"pellwick-convert.bash does not skip the value of -{o['short']}")
    for o in table:
        if o["choices"] and f"compgen -W '{' '.join(o['choices'])}'" not in text:
            problems.append(f"pellwick-convert.bash does not complete the values of --{o['name']}")


def check_readme(table, fix, problems):
    path = ROOT / "README.md"
    text = path.read_text()
    if BEGIN not in text or END not in text:
        problems.append(f"README.md has no options table between {BEGIN} and {END}")
        return
    head, rest = text.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    wanted = f"{head}{BEGIN}\n{readme_table(table)}\n{END}{tail}"
    if wanted != text:
        if fix:
            path.write_text(wanted)
        else:
            problems.append("README.md's options table differs from the option table "
                            "(scripts/check-option-lists.py OPTION_TABLE --fix writes it)")


def main():
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] != "--fix"):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    table = options(sys.argv[1])
    problems = []
    check_completion(table, problems)
    check_readme(table, len(sys.argv) == 3, problems)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
