#!/usr/bin/env bash
# Takes the pictures of the desktop dialog that the README shows, under a
# virtual X server (Xvfb), and writes them to docs/:
#   docs/main-dialog.png        the dialog as it opens
#   docs/main-dialog-batch.png  after Batch Convert over the bundled samples
#   docs/about-box.png          the About box
# The batch runs in a temporary copy of samples/, so samples/ stays as it is.
#
# Usage: scripts/screenshots.sh
# Environment: PELLWICK_BUILD_DIR, the build folder to use (default
# build/release, configured and built here when it has no Pellwick yet).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

build=${PELLWICK_BUILD_DIR:-build/release}
app="$root/$build/app/Pellwick"
if [ ! -x "$app" ]; then
  scripts/install-deps.sh
  cmake --preset release >/dev/null
  cmake --build --preset release --target Pellwick
  app="$root/build/release/app/Pellwick"
fi
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is missing: run scripts/install-deps.sh" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -f samples/list_asf.txt ] && [ -f samples/list_amc.txt ] && [ -f samples/list_bvh.txt ]; then
  cp -R samples/. "$work/"
else
  echo "samples/ has no batch lists; the batch picture shows an empty run" >&2
fi

mkdir -p docs
(
  cd "$work"
  PELLWICK_SCREENSHOT_DIR="$root/docs" QT_QPA_PLATFORM=xcb \
    xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" "$app"
)
ls -l docs/main-dialog.png docs/main-dialog-batch.png docs/about-box.png
