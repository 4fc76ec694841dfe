#!/usr/bin/env bash
# Installs the Debian packages of one or more sets, when missing:
#   run   building and running the converter and the desktop dialog
#         (./run.sh): the compiler, CMake, CLI11, Qt 6, help2man
#   web   building and serving the browser page (./run.sh --web):
#         emscripten, Node.js and npm
#   test  everything ./test.sh needs: both sets above and the test
#         libraries, sanitizers, MPFR, the Python module's build and type
#         checks, the package checks, and the Windows cross-build under wine
# Usage: scripts/install-deps.sh [run|web|test]...   (no set: test)
set -euo pipefail

run_packages=(
  cmake ninja-build g++ pkg-config libcli11-dev
  qt6-base-dev libgl-dev
  # The manual pages of a Linux build (packaging/), made by help2man.
  help2man python3
)

# The browser page (web/): Debian's emscripten, the acorn its JavaScript
# optimiser needs, Node.js for the bundling (npm below) and the server's
# python3.
web_packages=(
  cmake ninja-build emscripten node-acorn nodejs python3
)

test_packages=(
  "${run_packages[@]}" "${web_packages[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  xvfb xauth locales hyperfine
  libmpfr-dev
  # The layer and format checks list the tracked files, and the stages
  # check that nothing untracked was left behind: git, even where the tree
  # came as an archive.
  git
  # The Debian packages and their checks.
  dpkg-dev file lintian desktop-file-utils appstream man-db bash-completion
  # The Python module: its build (pip, and python3 -m build for the wheel
  # and the sdist), NumPy, pytest, and mypy for the type check.
  pybind11-dev python3-dev python3-numpy python3-pytest python3-pip python3-setuptools
  python3-venv python3-wheel python3-build mypy python3-typing-extensions
  # The tests of the browser page run it in Chromium.
  chromium
  # The Windows stage (scripts/windows/stage.sh): the MinGW-w64 cross
  # compiler (its "posix" threads, which std::thread needs), GoogleTest's
  # source to cross-build, wine to run the tests, and zip for the package.
  g++-mingw-w64-x86-64-posix googletest wine wine64 zip
)

sets=("$@")
[ ${#sets[@]} -eq 0 ] && sets=(test)
packages=()
need_npm=false
for set in "${sets[@]}"; do
  case "$set" in
    run) packages+=("${run_packages[@]}") ;;
    web) packages+=("${web_packages[@]}") && need_npm=true ;;
    test) packages+=("${test_packages[@]}") && need_npm=true ;;
    *)
      echo "usage: scripts/install-deps.sh [run|web|test]... (unknown set: $set)" >&2
      exit 2
      ;;
  esac
done

missing=()
for package in $(printf '%s\n' "${packages[@]}" | sort -u); do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
# npm: Debian packs it apart from nodejs; Node.js builds from elsewhere bring
# their own, which Debian's package would conflict with.
if $need_npm && ! command -v npm >/dev/null; then
  missing+=(npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
