#!/usr/bin/env bash
# Builds the browser page into build/web/site/ (a static folder for any web
# server): the core and web/pellwick_web.cpp with Debian's emscripten into
# build/wasm/ and, with WebAssembly SIMD, build/wasm-simd/, then the page
# bundled with three.js (npm packages pinned in web/package-lock.json,
# installed into web/node_modules when missing).
# PELLWICK_JOBS sets the parallel compile jobs (default 4).
set -euo pipefail
cd "$(dirname "$0")/.."

# emcc's JavaScript optimiser needs acorn, from Debian's node-acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Two builds of the module: build/wasm/ for every browser, and
# build/wasm-simd/ with WebAssembly SIMD, which the worker loads where the
# browser validates a SIMD module (both give the same bytes).
for variant in wasm:OFF wasm-simd:ON; do
  dir=build/${variant%%:*}
  if [ ! -f "$dir/build.ninja" ]; then
    emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DPELLWICK_WASM_SIMD="${variant##*:}" >/dev/null
  fi
  cmake --build "$dir" -j "${PELLWICK_JOBS:-4}" --target pellwick_web pellwick_web_small_memory
done

# npm ci installs exactly the locked versions; again only when the lock
# file changed since.
if [ ! -f web/node_modules/.package-lock.json ] ||
   [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi
node web/bundle.mjs build/wasm/web build/wasm-simd/web build/web/site
echo "The page is in build/web/site/"
