#!/usr/bin/env python3
"""Renders packaging/third-party-notices.txt, the one list of what the
programs hold and under which terms.

Usage:
  notices.py --windows-licence FILE   Pellwick's own licence text (stanza 1)
  notices.py --windows FILE           the notices of every component in the zip
  notices.py --debian                 the Files paragraphs of Debian's copyright
                                      file, on standard output
The texts for Windows end their lines with CR LF.
"""
import argparse
import pathlib
import sys
import textwrap

LIST = pathlib.Path(__file__).resolve().parents[2] / "packaging" / "third-party-notices.txt"


def stanzas(text):
    """The stanzas as lists of (field, first line, continuation lines)."""
    result, current = [], []
    for line in text.splitlines():
        if line.startswith("#"):
            continue
        if not line.strip():
            if current:
                result.append(current)
            current = []
        elif line[0] in " \t":
            current[-1][2].append(line[1:])
        else:
            field, _, value = line.partition(":")
            current.append((field, value.strip(), []))
    if current:
        result.append(current)
    return result


def plain(lines):
    return ["" if line.strip() == "." else line for line in lines]


def field(stanza, name):
    for key, first, rest in stanza:
        if key == name:
            return first, rest
    return None, []


def windows_notices(entries):
    out = [
        "Third-party notices",
        "===================",
        "",
        "Besides Pellwick's own code (LICENSE.txt), the programs of this folder",
        "hold the components below, each under its own terms, reproduced here as",
        "those terms ask.",
    ]
    for stanza in entries[1:]:
        programs, _ = field(stanza, "Windows")
        if not programs:
            continue
        name, _ = field(stanza, "Component")
        copyright_first, copyright_rest = field(stanza, "Copyright")
        licence, text = field(stanza, "License")
        comment_first, comment_rest = field(stanza, "Comment")
        out += ["", "-" * 72, name, "In: " + ", ".join(programs.split()),
                "Copyright: " + " ".join([copyright_first] + copyright_rest),
                "Licence: " + licence]
        if comment_first:
            out += textwrap.wrap(" ".join([comment_first] + comment_rest), 72)
        out += [""] + plain(text)
    return out


def windows_licence(entries):
    name, _ = field(entries[0], "Component")
    copyright_first, _ = field(entries[0], "Copyright")
    licence, text = field(entries[0], "License")
    return [name, "", "Copyright " + copyright_first, "Licence: " + licence, ""] + plain(text)


def debian_paragraphs(entries):
    out = []
    for stanza in entries:
        files, _ = field(stanza, "Debian-Files")
        if not files:
            continue
        out.append("Files: " + files)
        for key in ("Copyright", "License", "Comment"):
            first, rest = field(stanza, key)
            if first is not None:
                out.append(f"{key}: {first}")
                out += [" " + line for line in rest]
        out.append("")
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--windows", metavar="FILE")
    group.add_argument("--windows-licence", metavar="FILE")
    group.add_argument("--debian", action="store_true")
    arguments = parser.parse_args()
    entries = stanzas(LIST.read_text(encoding="utf-8"))
    if arguments.debian:
        sys.stdout.write("\n".join(debian_paragraphs(entries)))
        return 0
    lines = windows_notices(entries) if arguments.windows else windows_licence(entries)
    target = arguments.windows or arguments.windows_licence
    pathlib.Path(target).write_bytes(("\r\n".join(lines) + "\r\n").encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
