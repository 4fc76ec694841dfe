// The page's conversion module against the native converter, run by hand
// (not by test.sh):
//
//   node web/bench/page_bench.mjs [RUNS]
//
// Times the module's conversion under Node (the bytes copied in and the BVH
// copied out included, as the page's worker does) against a whole run of
// the native pellwick-convert, in paired runs (native, then module, then
// the next pair), on a generated take and, when PELLWICK_DATA names a folder
// holding the CMU files 01.asf and 01_06.amc, on that take. It reports each
// pair's ratio (median and range), and the module's heap (Module.HEAPU8,
// which grows and is never given back) after converting the take in a fresh
// module, against the input's size.
//
// With PELLWICK_WASM_DIR (default build/wasm/web) and PELLWICK_NATIVE_DIR
// (default build/release). The native time includes starting the process
// and writing the file, so the ratio is, if anything, kind to the module.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { performance } from 'node:perf_hooks';

const root = resolve(new URL('../..', import.meta.url).pathname);
const wasmDir = resolve(root, process.env.PELLWICK_WASM_DIR || 'build/wasm/web');
const nativeDir = resolve(root, process.env.PELLWICK_NATIVE_DIR || 'build/release');
const converter = join(nativeDir, 'cli/pellwick-convert');
const makeTake = join(nativeDir, 'bench/pellwick_make_take');
const runs = Number(process.argv[2] || 10);
const createPellwick = createRequire(import.meta.url)(join(wasmDir, 'pellwick.js'));
const wasmBinary = readFileSync(join(wasmDir, 'pellwick.wasm'));
const work = mkdtempSync(join(tmpdir(), 'pellwick-page-bench-'));

// The first file called name under folder, or null.
function findFile(folder, name) {
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isFile() && entry.name === name) return path;
    if (entry.isDirectory()) {
      const found = findFile(path, name);
      if (found) return found;
    }
  }
  return null;
}

const takes = [];
const generatedFrames = Number(process.env.PELLWICK_BENCH_FRAMES || 20000);
const generated = join(work, 'generated');
mkdirSync(generated);
const made = spawnSync(makeTake, [String(generatedFrames), generated, '1', 'humanoid'], { encoding: 'utf8' });
if (made.status !== 0) throw new Error(`pellwick_make_take failed: ${made.stderr}`);
takes.push({ name: `generated (${generatedFrames} frames)`, asf: join(generated, 'take.asf'), amc: join(generated, 'take.amc') });
if (process.env.PELLWICK_DATA && existsSync(process.env.PELLWICK_DATA)) {
  const asf = findFile(process.env.PELLWICK_DATA, '01.asf');
  const amc = findFile(process.env.PELLWICK_DATA, '01_06.amc');
  if (asf && amc) takes.push({ name: 'CMU 01_06', asf, amc });
  else console.log(`PELLWICK_DATA holds no 01.asf and 01_06.amc: CMU 01_06 left out`);
} else {
  console.log('PELLWICK_DATA is not set: CMU 01_06 left out');
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const mb = (bytes) => `${(bytes / 1024 / 1024).toFixed(1)} MB`;

for (const take of takes) {
  const asf = readFileSync(take.asf);
  const amc = readFileSync(take.amc);
  const input = asf.length + amc.length;
  const convert = (module) => {
    const answer = module.convert(new Uint8Array(asf), new Uint8Array(amc), { asfName: take.asf, amcName: take.amc, bvhName: 'take.bvh', options: {} });
    if (!answer.converted) throw new Error(`${take.name}: ${answer.messages}`);
    return answer.bvh;
  };
  // The heap of a fresh module once it has converted the take.
  const fresh = await createPellwick({ wasmBinary });
  const heapBefore = fresh.HEAPU8.length;
  const bvh = convert(fresh);
  const heapAfter = fresh.HEAPU8.length;
  const nativeOut = join(work, 'native.bvh');
  const nativeRun = () => {
    rmSync(nativeOut, { force: true });
    const start = performance.now();
    const run = spawnSync(converter, [take.asf, take.amc, nativeOut]);
    const time = performance.now() - start;
    if (run.status !== 0) throw new Error(`native: ${run.stderr}`);
    return time;
  };
  nativeRun();
  if (!readFileSync(nativeOut).equals(Buffer.from(bvh))) throw new Error(`${take.name}: the module's bytes differ from native`);
  const module = await createPellwick({ wasmBinary });
  convert(module);
  const pairs = [];
  for (let i = 0; i < runs; i++) {
    const nativeTime = nativeRun();
    const start = performance.now();
    convert(module);
    const moduleTime = performance.now() - start;
    pairs.push({ nativeTime, moduleTime, ratio: moduleTime / nativeTime });
  }
  const ratios = pairs.map((p) => p.ratio);
  console.log(`${take.name}: input ${mb(input)}, BVH ${mb(bvh.length)}`);
  console.log(`  native ${median(pairs.map((p) => p.nativeTime)).toFixed(1)} ms, module ${median(pairs.map((p) => p.moduleTime)).toFixed(1)} ms (medians of ${runs} pairs)`);
  console.log(`  module / native: median ${median(ratios).toFixed(2)}x, ${Math.min(...ratios).toFixed(2)}-${Math.max(...ratios).toFixed(2)}x`);
  console.log(`  module heap: ${mb(heapBefore)} at load, ${mb(heapAfter)} after the take = ${(heapAfter / input).toFixed(1)}x the input (${((heapAfter - heapBefore) / input).toFixed(1)}x grown)`);
}
rmSync(work, { recursive: true, force: true });
