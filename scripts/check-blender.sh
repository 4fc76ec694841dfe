#!/usr/bin/env bash
# Imports .glb takes with Blender's own glTF importer (in the background)
# and checks the armature against the project's forward kinematics: the
# joints and their parents, and every joint's head at rest and at a few
# frames (tests/blender/check_blender.py says what and how closely).
# Blender is not one of the project's dependencies (it is large): without
# `blender` on PATH this prints "skipped: blender not installed" and exits 0.
#
# Usage: scripts/check-blender.sh [PYTHON [NATIVE_BUILD]]
#   PYTHON: an interpreter that imports pellwick (default python3);
#   NATIVE_BUILD: the release build with cli/pellwick-convert and
#   bench/pellwick_make_take (default build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v blender >/dev/null; then
  echo "skipped: blender not installed (apt-get install blender to run this check)"
  exit 0
fi
python=${1:-python3}
native=${2:-build/release}
"$python" tests/blender/check_blender.py "$native/cli/pellwick-convert" \
  "$native/bench/pellwick_make_take"
