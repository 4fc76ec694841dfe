#!/usr/bin/env bash
# Installs what building and running the converter and the dialog need
# (scripts/install-deps.sh run), builds them with the release preset (no
# tests or benchmarks: ./test.sh adds those), and converts the
# bundled samples into a fresh folder under out/ (out/run-1, out/run-2, ...),
# so that earlier results are never touched. Quick on a second run: the
# package check and the build have nothing to do.
#
# ./run.sh --web installs what the page needs (scripts/install-deps.sh web),
# builds the browser page instead and serves it on
# http://127.0.0.1:8080/ (PELLWICK_WEB_PORT picks another port) until Ctrl-C.
set -euo pipefail
cd "$(dirname "$0")"

if [ "${1:-}" = "--web" ]; then
  scripts/install-deps.sh web
  web/build.sh
  port=${PELLWICK_WEB_PORT:-8080}
  echo "Open http://127.0.0.1:$port/ in a browser (Ctrl-C stops the server)."
  exec python3 -m http.server --bind 127.0.0.1 --directory build/web/site "$port"
fi

# Only what converting and the dialog need: the tests and benchmarks (and
# what they need installed) are ./test.sh's, which builds them in the same
# folder.
scripts/install-deps.sh run
cmake --preset release -DPELLWICK_BUILD_TESTS=OFF -DPELLWICK_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release

converter=build/release/cli/pellwick-convert

# The first free out/run-N; mkdir fails when another run took the name first.
mkdir -p out
n=1
until mkdir "out/run-$n" 2>/dev/null; do
  n=$((n + 1))
done
output="out/run-$n"

# The sample lists name their files relative to samples/; write lists that
# point the same sets at the new folder.
lists=$(mktemp -d)
trap 'rm -rf "$lists"' EXIT
while IFS= read -r line || [ -n "$line" ]; do echo "samples/$line"; done <samples/list_asf.txt >"$lists/asf.txt"
while IFS= read -r line || [ -n "$line" ]; do echo "samples/$line"; done <samples/list_amc.txt >"$lists/amc.txt"
while IFS= read -r line || [ -n "$line" ]; do echo "$output/$line"; done <samples/list_bvh.txt >"$lists/bvh.txt"

status=0
"$converter" --batch "$lists/asf.txt" "$lists/amc.txt" "$lists/bvh.txt" || status=$?
echo "BVH files are in $output/:"
ls -1 "$output"

# Desktop dialog: when a display is available, it opens in samples/, where
# Batch Convert converts the bundled samples at once (into samples/; a set
# whose BVH file is already there is skipped).
dialog=build/release/app/Pellwick
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Opening the desktop dialog in samples/ (press Batch Convert)"
  (cd samples && "../$dialog") || echo "The desktop dialog could not start." >&2
else
  echo "No display: to use the desktop dialog, run (cd samples && ../$dialog) on a desktop."
fi

exit "$status"
