// Puts the page together: node bundle.mjs MODULE_DIR SIMD_MODULE_DIR SITE_DIR
// bundles src/main.js with three.js into SITE_DIR/app.js and src/worker.js
// with fflate into SITE_DIR/worker.js (esbuild, nothing left to fetch at run
// time), and copies the page, its style and the conversion module
// (pellwick.js, pellwick.wasm from MODULE_DIR; pellwick-simd.js and
// pellwick-simd.wasm, its WebAssembly SIMD build, from SIMD_MODULE_DIR).
import { build } from 'esbuild';
import { copyFileSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const [moduleDir, simdModuleDir, siteDir] = process.argv.slice(2);
if (!moduleDir || !simdModuleDir || !siteDir) {
  console.error('usage: node bundle.mjs MODULE_DIR SIMD_MODULE_DIR SITE_DIR');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
mkdirSync(siteDir, { recursive: true });
// The page with three.js, and the worker with fflate (it makes the zip).
for (const [entry, out] of [['main.js', 'app.js'], ['worker.js', 'worker.js']]) {
  await build({
    entryPoints: [join(here, 'src', entry)],
    bundle: true,
    minify: true,
    format: 'iife',
    target: 'es2020',
    outfile: join(siteDir, out),
    logLevel: 'warning',
  });
}
for (const name of ['index.html', 'style.css']) {
  copyFileSync(join(here, 'src', name), join(siteDir, name));
}
for (const name of ['pellwick.js', 'pellwick.wasm']) {
  copyFileSync(join(moduleDir, name), join(siteDir, name));
}
for (const name of ['pellwick-simd.js', 'pellwick-simd.wasm']) {
  copyFileSync(join(simdModuleDir, name), join(siteDir, name));
}
