// The command line's glTF checked by the Khronos glTF Validator (npm
// gltf-validator, pinned in web/package.json): generated takes and the
// project's own samples, as .glb and as .gltf, with every option that
// shapes the file (figure, rest frame, trims, resampling by a whole ratio
// and by interpolation, pruning, renaming, units and scale, a portable root,
// the Z-up turn, and all of them at once) give no error and no warning.
// Infos and hints are printed; the one expected is UNUSED_OBJECT for the
// skin of a file without the figure: glTF binds a skin through a mesh node
// only, but the skin is what makes Blender import an armature, three.js
// bones and Godot a Skeleton3D (without it they import plain nodes), so it
// stays. Any other info or hint fails the test, so that a new one is looked at.
//
//   node --test web/tests/gltf_validator_test.mjs
// with PELLWICK_NATIVE_DIR (the native release build; default build/release).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { before, describe, test } from 'node:test';
import { converter, makeTake, samples, scratchFolder } from './native_build.mjs';

import { validateBytes } from 'gltf-validator';


const work = scratchFolder('pellwick-gltf-validator-');
let serial = 0;
const takes = {};
before(() => {
  for (const [kind, frames, seed] of [['humanoid', 300, 3], ['varied', 200, 5]]) {
    const folder = join(work, kind);
    mkdirSync(folder);
    const made = spawnSync(makeTake, [String(frames), folder, String(seed), kind], { encoding: 'utf8' });
    assert.equal(made.status, 0, made.stderr);
    takes[kind] = [join(folder, 'take.asf'), join(folder, 'take.amc')];
  }
  takes.walk = [join(samples, 'humanoid.asf'), join(samples, 'walk.amc')];
  takes.wave = [join(samples, 'humanoid.asf'), join(samples, 'wave.amc')];
});

const map = join(samples, 'maps', 'mixamo.map');
// Options that shape the file, each alone, then together.
const optionSets = [
  [],
  ['--figure'],
  ['--rest-frame'],
  ['--first-frame', '5', '--last-frame', '60'],
  ['--start-time', '0.5', '--end-time', '1.5'],
  ['--resample', '60'],
  ['--resample', '45'],
  ['--drop-groups', 'fingers,toes,fixed'],
  ['--root-name', 'Hips'],
  ['--joint-names', map],  // names of the humanoid's bones: that take only
  ['--units', 'cm'],
  ['--scale', '2'],
  ['--portable-root'],
  ['--up-axis', 'z'],
  ['--figure', '--rest-frame', '--first-frame', '3', '--resample', '50', '--drop-groups', 'fingers',
    '--root-name', 'Hips', '--units', 'in', '--portable-root', '--up-axis', 'z'],
];

function convert(asf, amc, extension, args) {
  const out = join(work, `out-${serial++}${extension}`);
  const run = spawnSync(converter, ['-q', ...args, asf, amc, out], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return readFileSync(out);
}

async function report(bytes) {
  return validateBytes(new Uint8Array(bytes), { maxIssues: 0 });
}

// Fails on an error or warning, or an info or hint other than the unused
// skin of a file without the figure; returns the infos and hints as text.
function judge(result, figure) {
  const { numErrors, numWarnings, messages } = result.issues;
  const listed = messages.map((m) => `${m.code} ${m.pointer || ''}: ${m.message}`);
  assert.equal(numErrors + numWarnings, 0, listed.join('\n'));
  const expected = figure ? [] : ['UNUSED_OBJECT /skins/0'];
  assert.deepEqual(messages.map((m) => `${m.code} ${m.pointer}`), expected, listed.join('\n'));
  return listed;
}

describe('the Khronos glTF Validator finds no error or warning', () => {
  for (const kind of ['humanoid', 'varied']) {
    for (const args of optionSets) {
      for (const extension of ['.glb', '.gltf']) {
        if (kind !== 'humanoid' && args.includes(map)) continue;
        const label = `${kind} take ${extension} ${args.join(' ') || '(no options)'}`;
        test(label, async () => {
          const result = await report(convert(...takes[kind], extension, args));
          for (const line of judge(result, args.includes('--figure'))) console.log(`  ${label}: ${line}`);
        });
      }
    }
  }
  for (const sample of ['walk', 'wave']) {
    for (const args of [['--fps', '120'], ['--preset', 'cmu', '--figure']]) {
      test(`samples/${sample}.amc ${args.join(' ')}`, async () => {
        const result = await report(convert(...takes[sample], '.glb', args));
        judge(result, args.includes('--figure'));
      });
    }
  }
});
