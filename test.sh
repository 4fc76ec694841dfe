#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build,
# the release build with the strict warnings (dev), the AddressSanitizer +
# UndefinedBehaviorSanitizer build, and the ThreadSanitizer build of the
# tests that run threads (its presets pick the targets and the tests);
# then the long check of the sine, cosine and arcsine against MPFR on the
# release build, the Python module (built by pip into a fresh virtual environment,
# tested there with pytest against the release build's command line, type-checked;
# then as sdist and wheel into another, and as an editable install), Blender's
# glTF import of the .glb (when blender is installed), the browser page (built
# with emscripten, its module under Node and the page in headless Chromium,
# both against the release build's output; the glTF through the Khronos
# validator and three.js), the Debian
# package, made and checked (scripts/check-package.sh), the Windows build
# (cross-compiled, tested under wine against the release build's bytes), and
# the formatting of every tracked C++ file.
# PELLWICK_JOBS sets the parallel build and test jobs (default: all cores),
# and the threads of the long math check. PELLWICK_LONG_MATH_COUNT sets its
# random arguments per function (default 100000000).
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh test

echo "== layers"
python3 scripts/check-layers.py --self-test
python3 scripts/check-layers.py

jobs=${PELLWICK_JOBS:-$(nproc)}
for preset in release dev asan tsan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done

echo "== long math"
build/release/tests/math/math_sample_long "${PELLWICK_LONG_MATH_COUNT:-100000000}" "$jobs"

echo "== python"
# Debian's interpreter, whose NumPy and pytest the environments see. pip
# builds the module offline through CMake into build/python/cmake.
python=${PELLWICK_PYTHON:-/usr/bin/python3}
pydir=build/python
rm -rf "$pydir/venv" "$pydir/prefix" "$pydir/wheel-venv" "$pydir/dist"
pytest_in() {  # the suite of python/tests in the environment $1
  (cd python/tests &&
    PELLWICK_CONVERT="$OLDPWD/build/release/cli/pellwick-convert" \
    PELLWICK_MAKE_TAKE="$OLDPWD/build/release/bench/pellwick_make_take" \
    "$OLDPWD/$1/bin/python" -m pytest -q -p no:cacheprovider .)
}
"$python" -m venv --system-site-packages "$pydir/venv"
PELLWICK_JOBS=$jobs PELLWICK_CMAKE_BUILD_DIR="$PWD/$pydir/cmake" \
  "$pydir/venv/bin/python" -m pip install --no-build-isolation --no-index --quiet .
# cmake --install puts the same package into the install component python.
cmake --install "$pydir/cmake" --component python --prefix "$PWD/$pydir/prefix" >/dev/null
PYTHONPATH=$(echo "$PWD/$pydir"/prefix/lib/python3*/site-packages) "$python" -c \
  'import pellwick; assert "/prefix/" in pellwick.__file__; pellwick.Take'
pytest_in "$pydir/venv"
scripts/check-python-types.sh "$pydir/venv"

echo "== python: sdist and wheel"
# python3 -m build makes the sdist, then the wheel from the unpacked sdist
# (so the sdist must carry every source), offline; the wheel installs into
# a fresh environment and passes the suite there.
PELLWICK_JOBS=$jobs "$python" -m build --no-isolation --outdir "$pydir/dist" . >"$pydir/build.log" 2>&1 ||
  { tail -n 40 "$pydir/build.log"; exit 1; }
ls "$pydir"/dist/pellwick-*.tar.gz "$pydir"/dist/pellwick-*.whl
"$python" -m venv --system-site-packages "$pydir/wheel-venv"
"$pydir/wheel-venv/bin/python" -m pip install --no-index --no-deps --quiet "$pydir"/dist/pellwick-*.whl
pytest_in "$pydir/wheel-venv"

echo "== python: editable install"
# An editable install into the first environment (the CMake build folder
# reused), which leaves nothing untracked in the tree, nor does its removal.
untracked_before=$(git status --porcelain --untracked-files=all)
PELLWICK_JOBS=$jobs PELLWICK_CMAKE_BUILD_DIR="$PWD/$pydir/cmake" \
  "$pydir/venv/bin/python" -m pip install --no-build-isolation --no-index --quiet -e .
(cd /tmp && "$OLDPWD/$pydir/venv/bin/python" -c \
  'import pellwick, sys; assert pellwick.__file__.startswith(sys.argv[1]), pellwick.__file__' \
  "$OLDPWD/python/pellwick")
"$pydir/venv/bin/python" -m pip uninstall --yes --quiet pellwick
if [ "$(git status --porcelain --untracked-files=all)" != "$untracked_before" ]; then
  echo "the editable install left files in the tree:" >&2
  git status --porcelain --untracked-files=all >&2
  exit 1
fi
echo "editable install: imports from python/pellwick, nothing untracked left"

echo "== blender"
# Blender's glTF importer on the .glb (only where blender is installed: it
# is no dependency of the project), against Take.positions() of the module
# installed from the wheel.
scripts/check-blender.sh "$pydir/wheel-venv/bin/python" build/release

echo "== web"
PELLWICK_JOBS="$jobs" web/build.sh
node --test web/tests/wasm_test.mjs web/tests/page_test.mjs web/tests/visitor_test.mjs \
  web/tests/viewer_page_test.mjs web/tests/viewer_reader_test.mjs \
  web/tests/gltf_view_reader_test.mjs web/tests/gltf_view_page_test.mjs \
  web/tests/gltf_threejs_test.mjs web/tests/prune_threejs_test.mjs \
  web/tests/gltf_validator_test.mjs

echo "== package"
# Built with another python3 first on PATH (a virtual environment): the
# packages are still for /usr/bin/python3 (scripts/check-package-install.sh
# checks the dependency range and the extension suffix).
rm -rf build/package build/package-path-venv
/usr/bin/python3 -m venv build/package-path-venv
PATH="$PWD/build/package-path-venv/bin:$PATH" CMAKE_BUILD_PARALLEL_LEVEL="$jobs" \
  cmake --workflow --preset package
grep -Eqx 'Python_EXECUTABLE:[A-Z]+=/usr/bin/python3' build/package/CMakeCache.txt
scripts/check-package.sh build/package build/release/cli/pellwick-convert

echo "== windows"
PELLWICK_JOBS=$jobs scripts/windows/stage.sh

echo "== format"
scripts/check-format.sh
