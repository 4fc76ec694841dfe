"""Builds the package pellwick with the project's own CMake build.

The native part is the CMake target pellwick_python, built from this
folder with the flags of every other target (no contraction of
floating-point operations), so that it writes the command line's bytes.
It is built for the interpreter that runs this build (its headers and
extension suffix). Needs CMake 3.25+, a C++20 compiler, pybind11 and
CLI11's headers (python/pellwick_backend.py asks pip for the first and
third where the machine has none); a missing one is named before the build
starts. Nothing is downloaded here.

PELLWICK_JOBS (or CMAKE_BUILD_PARALLEL_LEVEL) limits the build jobs;
PELLWICK_CMAKE_BUILD_DIR names the CMake build folder (default: one in
setuptools' temporary build folder).
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent

# setuptools before 70.1 makes wheels only with the package wheel installed;
# without it (an interpreter of one's own, pip's --no-build-isolation) it
# would only say "invalid command 'bdist_wheel'".
if {"bdist_wheel", "editable_wheel"} & set(sys.argv):
    try:
        import setuptools.command.bdist_wheel  # noqa: F401  (setuptools 70.1+)
    except ImportError:
        try:
            import wheel.bdist_wheel  # noqa: F401
        except ImportError:
            sys.exit(f"pellwick: {sys.executable} cannot build a wheel without the package "
                     "wheel (Debian: python3-wheel; pip install wheel), or setuptools 70.1+")


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(Pellwick VERSION ([0-9.]+)", text).group(1)


def python_tool(module, attribute):
    """A tool that a Python package of the build environment brings, or None."""
    try:
        return getattr(__import__(module), attribute)
    except (ImportError, AttributeError):
        return None


class CMakeBuild(build_ext):
    def run(self):
        self.missing = []
        self.cmake = shutil.which("cmake")
        if self.cmake is None:
            folder = python_tool("cmake", "CMAKE_BIN_DIR")
            self.cmake = folder and str(pathlib.Path(folder) / "cmake")
        if self.cmake is None:
            self.missing.append("CMake 3.25 or newer (Debian: cmake; pip: cmake)")
        compiler = os.environ.get("CXX") or next(
            (c for c in ("c++", "g++", "clang++") if shutil.which(c)), None)
        if compiler is None or shutil.which(compiler.split()[0]) is None:
            self.missing.append("a C++20 compiler (Debian: g++), or CXX naming one")
        self.generator = []
        ninja_folder = python_tool("ninja", "BIN_DIR")
        if shutil.which("ninja") or ninja_folder:
            self.generator = ["-G", "Ninja"]
            if not shutil.which("ninja"):
                self.generator.append(f"-DCMAKE_MAKE_PROGRAM={pathlib.Path(ninja_folder) / 'ninja'}")
        pybind11_dir = python_tool("pybind11", "get_cmake_dir")
        self.pybind11 = [f"-Dpybind11_DIR={pybind11_dir()}"] if pybind11_dir else []
        if self.missing:
            sys.exit("pellwick cannot be built here; missing: " + "; ".join(self.missing))
        super().run()

    def build_extension(self, ext):
        build = pathlib.Path(os.environ.get("PELLWICK_CMAKE_BUILD_DIR")
                             or pathlib.Path(self.build_temp) / "cmake").resolve()
        jobs = os.environ.get("PELLWICK_JOBS") or os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") \
            or str(os.cpu_count() or 1)
        configure = subprocess.run(
            [self.cmake, "-S", str(ROOT), "-B", str(build), *self.generator,
             "-DCMAKE_BUILD_TYPE=Release", "-DPELLWICK_BUILD_PYTHON=ON",
             "-DPELLWICK_BUILD_APP=OFF", "-DPELLWICK_BUILD_TESTS=OFF",
             "-DPELLWICK_BUILD_BENCH=OFF", "-DPELLWICK_BUILD_PACKAGING=OFF",
             f"-DPython_EXECUTABLE={sys.executable}", *self.pybind11],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if configure.returncode != 0:
            print(configure.stdout, file=sys.stderr)
            hints = [hint for needle, hint in (
                ("pybind11", "pybind11 2.6+ (Debian: pybind11-dev; pip: pybind11)"),
                ("CLI11", "CLI11's headers (Debian: libcli11-dev)"),
                ("Python", f"the headers of {sys.executable} (Debian: python3-dev)"),
                ("CMAKE_CXX_COMPILER", "a C++20 compiler (Debian: g++)"),
            ) if needle in configure.stdout]
            sys.exit("pellwick: CMake could not configure the build"
                     + ("; missing: " + "; ".join(hints) if hints else " (its messages are above)"))
        subprocess.run([self.cmake, "--build", str(build), "--target", "pellwick_python",
                        "-j", jobs], check=True)
        built = next((build / "python" / "pellwick").glob("_pellwick*.so"))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(
    name="pellwick",
    version=project_version(),
    description="ASF/AMC motion capture to BVH at native speed, with NumPy access",
    long_description=(ROOT / "README.md").read_text(encoding="utf-8"),
    long_description_content_type="text/markdown",
    python_requires=">=3.9",
    package_dir={"": "python"},
    packages=["pellwick"],
    package_data={"pellwick": ["py.typed", "*.pyi"]},
    install_requires=["numpy"],
    ext_modules=[Extension("pellwick._pellwick", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
