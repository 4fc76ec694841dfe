// The 3D view's reader on a large take, run by hand (not by test.sh):
//
//   node web/bench/viewer_bench.mjs [FRAMES] [RUNS]
//
// Generates a take of FRAMES frames (default 300,000: about 200 MB of BVH),
// converts it with the native pellwick-convert, and reads it with
// bvh_index.js as the page does (from a Blob, here one backed by the file)
// and from its bytes in memory, RUNS times each (default 5): the time to
// index its frames, the longest the reader held the event loop meanwhile
// (a timer that should fire every millisecond measures the gaps), and the
// time to read one frame in a block not read yet and in one read before.
// Against it, the whole-text parse (bvh.js) once, which holds the loop for
// all its time. With PELLWICK_NATIVE_DIR (default build/release).
import { spawnSync } from 'node:child_process';
import { openAsBlob, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { performance } from 'node:perf_hooks';
import { parseBvh } from '../src/bvh.js';
import { openBvh } from '../src/bvh_index.js';

const root = resolve(new URL('../..', import.meta.url).pathname);
const nativeDir = resolve(root, process.env.PELLWICK_NATIVE_DIR || 'build/release');
const frames = Number(process.argv[2] || 300000);
const runs = Number(process.argv[3] || 5);
const work = mkdtempSync(join(tmpdir(), 'pellwick-viewer-bench-'));

function run(command, args) {
  const done = spawnSync(command, args, { encoding: 'utf8' });
  if (done.status !== 0) throw new Error(`${command}: ${done.stderr}`);
}

// The longest gap between the turns of a timer asking for every millisecond,
// while work() runs.
async function withGaps(work) {
  let last = performance.now();
  let longest = 0;
  const timer = setInterval(() => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
  }, 1);
  const start = performance.now();
  const result = await work();
  const took = performance.now() - start;
  clearInterval(timer);
  longest = Math.max(longest, performance.now() - last);
  return { result, took, longest };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;

try {
  run(join(nativeDir, 'bench/pellwick_make_take'), [String(frames), work, '3', 'humanoid']);
  const bvh = join(work, 'take.bvh');
  run(join(nativeDir, 'cli/pellwick-convert'), [join(work, 'take.asf'), join(work, 'take.amc'), bvh]);
  console.log(`take: ${frames} frames, ${(statSync(bvh).size / 1e6).toFixed(1)} MB of BVH`);
  const bytes = readFileSync(bvh);
  for (const [kind, data] of [['Blob (file)', await openAsBlob(bvh)], ['bytes', bytes]]) {
    const index = [];
    const gaps = [];
    const cold = [];
    const warm = [];
    for (let r = 0; r < runs; r++) {
      const { result: take, took, longest } = await withGaps(() => openBvh(data));
      index.push(took);
      gaps.push(longest);
      const f = Math.floor(((r + 1) / (runs + 1)) * take.frameCount);
      let start = performance.now();
      await take.frame(f);
      cold.push(performance.now() - start);
      start = performance.now();
      await take.frame(f + 1);
      warm.push(performance.now() - start);
    }
    console.log(`${kind}: index ${ms(median(index))} (${ms(Math.min(...index))}-${ms(Math.max(...index))}), ` +
      `longest hold ${ms(median(gaps))} (at most ${ms(Math.max(...gaps))}), ` +
      `a frame: ${ms(median(cold))} in a new block, ${ms(median(warm))} in a block read`);
  }
  const { took } = await withGaps(async () => parseBvh(bytes.toString('latin1')));
  console.log(`whole-text parse: ${ms(took)}, all of it holding the loop`);
} finally {
  rmSync(work, { recursive: true, force: true });
}
