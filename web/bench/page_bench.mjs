// The page's conversion module against the native converter, run by hand
// (not by test.sh):
//
//   node web/bench/page_bench.mjs [RUNS]
//
// Times the page's conversion under Node, as its worker makes it (a fresh
// module from the compiled code, Module.convertTake reading the files in
// chunks and handing the BVH out in blocks, which become a Blob), for the
// baseline module and its WebAssembly SIMD build, against a whole run of the
// native pellwick-convert, in paired runs (native, then each module, then
// the next round), on a generated take and, when PELLWICK_DATA names a
// folder holding the CMU files 01.asf and 01_06.amc, on that take. It
// reports each pair's ratio (median and range), and the module's heap
// (Module.HEAPU8, which grows and is never given back: the page drops the
// module after each take) after converting the take, against the input's
// size, for the streamed conversion and for the one in memory
// (Module.convert, its reference twin).
//
// With PELLWICK_WASM_DIR (default build/wasm/web), PELLWICK_WASM_SIMD_DIR
// (default build/wasm-simd/web) and PELLWICK_NATIVE_DIR (default
// build/release). The native time includes starting the process and
// writing the file, so the ratio is, if anything, kind to the module.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { performance } from 'node:perf_hooks';

const root = resolve(new URL('../..', import.meta.url).pathname);
const builds = [
  { name: 'baseline', dir: resolve(root, process.env.PELLWICK_WASM_DIR || 'build/wasm/web'), file: 'pellwick' },
  { name: 'SIMD', dir: resolve(root, process.env.PELLWICK_WASM_SIMD_DIR || 'build/wasm-simd/web'), file: 'pellwick-simd' },
];
const nativeDir = resolve(root, process.env.PELLWICK_NATIVE_DIR || 'build/release');
const converter = join(nativeDir, 'cli/pellwick-convert');
const makeTake = join(nativeDir, 'bench/pellwick_make_take');
const runs = Number(process.argv[2] || 10);
// Each module under Node adds its own process listeners; many are made here.
process.setMaxListeners(0);
for (const build of builds) {
  build.create = createRequire(import.meta.url)(join(build.dir, `${build.file}.js`));
  build.compiled = await WebAssembly.compile(readFileSync(join(build.dir, `${build.file}.wasm`)));
}
// A fresh module from the compiled code, as the worker makes one per take.
const freshModule = (build) => build.create({
  instantiateWasm(imports, done) {
    WebAssembly.instantiate(build.compiled, imports).then((instance) => done(instance, build.compiled));
    return {};
  },
});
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
  const input = statSync(take.asf).size + statSync(take.amc).size;
  // The take as the page converts it: the BVH as a Blob.
  const convertTake = async (build) => {
    const module = await freshModule(build);
    const answer = module.convertTake({ name: 'take.asf', path: take.asf }, { name: 'take.amc', path: take.amc }, { bvhName: 'take.bvh', options: {} });
    if (!answer.converted) throw new Error(`${take.name}: ${answer.messages}`);
    return { module, bvh: new Blob(answer.parts) };
  };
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
  const expected = readFileSync(nativeOut);
  console.log(`${take.name}: input ${mb(input)}, BVH ${mb(expected.length)}`);
  for (const build of builds) {
    const { module, bvh } = await convertTake(build);
    if (!expected.equals(Buffer.from(await bvh.arrayBuffer()))) throw new Error(`${take.name}: the ${build.name} module's bytes differ from native`);
    const inMemory = await freshModule(build);
    const heapAtLoad = inMemory.HEAPU8.length;
    inMemory.convert(readFileSync(take.asf), readFileSync(take.amc), { bvhName: 'take.bvh' });
    build.heaps = { atLoad: heapAtLoad, streamed: module.HEAPU8.length, inMemory: inMemory.HEAPU8.length };
    build.pairs = [];
  }
  for (let i = 0; i < runs; i++) {
    const nativeTime = nativeRun();
    for (const build of builds) {
      const start = performance.now();
      await convertTake(build);
      const moduleTime = performance.now() - start;
      build.pairs.push({ nativeTime, moduleTime, ratio: moduleTime / nativeTime });
    }
  }
  console.log(`  native ${median(builds[0].pairs.map((p) => p.nativeTime)).toFixed(1)} ms (median of ${runs})`);
  for (const build of builds) {
    const ratios = build.pairs.map((p) => p.ratio);
    const { atLoad, streamed, inMemory } = build.heaps;
    console.log(`  ${build.name} module ${median(build.pairs.map((p) => p.moduleTime)).toFixed(1)} ms; module / native: median ${median(ratios).toFixed(2)}x, ${Math.min(...ratios).toFixed(2)}-${Math.max(...ratios).toFixed(2)}x`);
    console.log(`    heap: ${mb(atLoad)} at load; after the take ${mb(streamed)} streamed (${(streamed / input).toFixed(1)}x the input), ${mb(inMemory)} in memory (${(inMemory / input).toFixed(1)}x)`);
  }
}
rmSync(work, { recursive: true, force: true });
