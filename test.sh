#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build
# and the AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

echo "== layers"
python3 scripts/check-layers.py

jobs=$(nproc)
for preset in release asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
