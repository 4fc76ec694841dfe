"""The build backend of the package pellwick: setuptools', asking for the
native build's tools as Python packages only where the machine lacks them.

pip (with build isolation) installs what get_requires_for_build_* returns;
python3 -m build --no-isolation checks that it is there. A machine with its
own CMake 3.25+, Ninja and pybind11 (Debian: cmake, ninja-build,
pybind11-dev) needs none of them from the package index, so the build
works offline; elsewhere pip fetches the packages cmake, ninja and
pybind11, whose tools setup.py then finds. A C++20 compiler and CLI11's
headers (Debian: g++, libcli11-dev) have no such package: setup.py names
them when they are missing.
"""
import os
import pathlib
import re
import shutil
import subprocess

from setuptools import build_meta as _setuptools
from setuptools.build_meta import *  # noqa: F401,F403  (the hooks this module does not change)


def _cmake_is_recent() -> bool:
    cmake = shutil.which("cmake")
    if cmake is None:
        return False
    try:
        text = subprocess.run([cmake, "--version"], capture_output=True, text=True).stdout
    except OSError:
        return False
    found = re.search(r"version (\d+)\.(\d+)", text)
    return bool(found) and (int(found.group(1)), int(found.group(2))) >= (3, 25)


def _system_pybind11() -> bool:
    prefixes = [p for p in os.environ.get("CMAKE_PREFIX_PATH", "").split(os.pathsep) if p]
    prefixes += ["/usr", "/usr/local", "/opt/homebrew"]
    for prefix in prefixes:
        for folder in ("lib/cmake/pybind11", "share/cmake/pybind11", "lib64/cmake/pybind11"):
            if (pathlib.Path(prefix) / folder / "pybind11Config.cmake").is_file():
                return True
    return False


def _native_tools() -> list:
    tools = []
    if not _cmake_is_recent():
        tools.append("cmake>=3.25")
    if shutil.which("ninja") is None:
        tools.append("ninja")
    if not _system_pybind11():
        tools.append("pybind11>=2.6")
    return tools


def get_requires_for_build_wheel(config_settings=None):
    return _setuptools.get_requires_for_build_wheel(config_settings) + _native_tools()


def get_requires_for_build_editable(config_settings=None):
    return _setuptools.get_requires_for_build_editable(config_settings) + _native_tools()
