#!/usr/bin/env python3
"""Reads the resources out of the built Windows programs and checks them.

Usage: check-resources.py VERSION_H PELLWICK_CONVERT_EXE PELLWICK_EXE

For each program: the manifest (resource type 24, id 1) declares
longPathAware and UTF-8 as the active code page, and for the dialog
per-monitor DPI awareness v2 and the common controls 6; the version
resource (type 16) holds the version of pellwick/version.h in its fixed
part and its strings, and the program's own file name; an icon group
(type 14) is there. The PE file is read by this script alone (the section
table and the resource directory), so that nothing beyond Python is needed.
"""
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree

RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 14, 16, 24


def resources(path):
    """{type: {name: bytes}} of the first language of each resource."""
    data = open(path, "rb").read()
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        raise SystemExit(f"{path}: not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    rva, _ = struct.unpack_from("<II", data, directories + 2 * 8)  # the resource directory
    table = optional + optional_size
    for i in range(sections):
        _, size, address, raw_size, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        if address <= rva < address + max(size, raw_size):
            base = raw + (rva - address)
            delta = address - raw
            break
    else:
        raise SystemExit(f"{path}: no resource section")

    def entries(offset):
        named, numbered = struct.unpack_from("<12xHH", data, base + offset)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, base + offset + 16 + 8 * i)
            yield name & 0x7FFFFFFF if name & 0x80000000 == 0 else f"name@{name & 0x7FFFFFFF}", target

    found = {}
    for kind, kind_target in entries(0):
        for name, name_target in entries(kind_target & 0x7FFFFFFF):
            for _, leaf in entries(name_target & 0x7FFFFFFF):
                data_rva, data_size = struct.unpack_from("<II", data, base + leaf)
                start = data_rva - delta
                found.setdefault(kind, {})[name] = data[start:start + data_size]
                break
    return found


def check_manifest(path, text, dialog, problems):
    root = ElementTree.fromstring(text)
    settings = {}
    for element in root.iter():
        tag = element.tag.split("}")[-1]
        settings.setdefault(tag, (element.text or "").strip())
    wanted = {"longPathAware": "true", "activeCodePage": "UTF-8"}
    if dialog:
        wanted["dpiAwareness"] = "PerMonitorV2"
    for tag, value in wanted.items():
        if settings.get(tag) != value:
            problems.append(f"{path}: manifest {tag} is {settings.get(tag)!r}, not {value!r}")
    controls = "Microsoft.Windows.Common-Controls" in text
    if dialog and not controls:
        problems.append(f"{path}: the manifest asks for no common controls 6")


def check_version(path, block, version, file_name, problems):
    signature = block.find(struct.pack("<I", 0xFEEF04BD))
    if signature < 0:
        problems.append(f"{path}: no fixed version information")
        return
    ms, ls = struct.unpack_from("<II", block, signature + 8)
    numbers = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    if numbers != version:
        problems.append(f"{path}: file version {numbers}, not {version}")
    strings = block.decode("utf-16-le", errors="replace")
    text = ", ".join(str(n) for n in version)
    for key, value in (("FileVersion", text), ("ProductVersion", text),
                       ("OriginalFilename", file_name)):
        match = re.search(key + "\0+([^\0]*)", strings)
        if not match or match.group(1) != value:
            problems.append(f"{path}: {key} is {match and match.group(1)!r}, not {value!r}")


def main():
    version_h, convert_exe, dialog_exe = sys.argv[1:4]
    header = open(version_h).read()
    version = tuple(int(re.search(rf"#define PELLWICK_VERSION_{part} (\d+)", header).group(1))
                    for part in ("MAJOR", "MINOR", "PATCH", "TWEAK"))
    problems = []
    for path, dialog, file_name in ((convert_exe, False, "pellwick-convert.exe"),
                                    (dialog_exe, True, "Pellwick.EXE")):
        found = resources(path)
        manifest = found.get(RT_MANIFEST, {}).get(1)
        if manifest is None:
            problems.append(f"{path}: no manifest")
        else:
            check_manifest(path, manifest.decode("utf-8"), dialog, problems)
        versions = found.get(RT_VERSION, {})
        if not versions:
            problems.append(f"{path}: no version resource")
        else:
            check_version(path, next(iter(versions.values())), version, file_name, problems)
        if not found.get(RT_GROUP_ICON):
            problems.append(f"{path}: no icon")
    for problem in problems:
        print("check-resources:", problem, file=sys.stderr)
    if problems:
        return 1
    print(f"resources: manifests, version {'.'.join(map(str, version))} and icons in both programs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
