// The 3D view's glTF reader under Node (no browser): a generated take
// converted by the command line to .glb, to .gltf and to BVH, opened with
// take.js as the view opens a result (from bytes, a Blob and a string), has
// the BVH's joints, parents, end sites, frame count and frame time, and at
// every frame looked at each joint's world position is the BVH's forward
// kinematics within what the BVH's printed digits and single precision
// explain, relative to the skeleton's size; the figure, when there is one,
// has each bone's box from the bone's joint to its child at every frame
// looked at. Files the reader cannot read fail with a message that says why.
//
//   node --test web/tests/gltf_view_reader_test.mjs
// with PELLWICK_NATIVE_DIR (the native release build; default build/release).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { converter, generatedTake, scratchFolder } from './native_build.mjs';
import { openTake } from '../src/take.js';


const work = scratchFolder('pellwick-gltf-view-');
let serial = 0;

function convert(asf, amc, extension, args) {
  const out = join(work, `out-${serial++}${extension}`);
  const run = spawnSync(converter, [...args, asf, amc, out], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return readFileSync(out);
}

function generated(frames, seed, kind) {
  return generatedTake(work, kind, frames, seed);
}

// The glTF's take against the BVH's (in centimetres, whose four printed
// decimals are finer than metres'), at frames, joint by joint.
async function assertSameTake(gltf, bvh, frames, withFigure) {
  assert.equal(gltf.units, 'metres');
  assert.equal(bvh.units, null);
  assert.equal(gltf.frameCount, bvh.frameCount);
  assert.ok(Math.abs(gltf.frameTime - bvh.frameTime) < 1e-6, `${gltf.frameTime} against ${bvh.frameTime}`);
  // A BVH end site "NAME end" is the glTF's "NAME_end".
  const names = (take) => take.joints.map((j) => j.name.replace(/ end$/, '_end'));
  assert.deepEqual(names(gltf), names(bvh));
  const shape = (take) => take.joints.map((j) => [take.joints.indexOf(j.parent), j.endSite]);
  assert.deepEqual(shape(gltf), shape(bvh));
  let size = 0;
  const first = bvh.pose(await bvh.frame(0));
  for (let i = 0; i < first.length; i += 3) size = Math.max(size, Math.hypot(first[i], first[i + 1], first[i + 2]) / 100);
  const allowed = 2e-5 * size;
  for (const f of frames) {
    const want = bvh.pose(await bvh.frame(f));
    const got = gltf.pose(await gltf.frame(f));
    assert.deepEqual(gltf.framesNow(f), await gltf.frameAlone(f));
    for (let j = 0; j < gltf.joints.length; j++) {
      const apart = Math.hypot(got[j * 3] - want[j * 3] / 100, got[j * 3 + 1] - want[j * 3 + 1] / 100, got[j * 3 + 2] - want[j * 3 + 2] / 100);
      assert.ok(apart <= allowed, `${gltf.joints[j].name} at frame ${f + 1}: ${apart} m apart, allowed ${allowed}`);
    }
    if (withFigure) assertFigureOnBones(gltf, got, gltf.figure.skin(await gltf.frame(f)), allowed, f);
  }
  assert.equal(gltf.figure !== null, withFigure);
}

// Pellwick's figure is a box of eight vertices a bone, four around the
// joint it leaves and four around the child it reaches: at a frame, the
// first four's middle is a joint and the last four's is one of its children.
function assertFigureOnBones(take, positions, vertices, allowed, f) {
  assert.equal(vertices.length % 24, 0);
  const middle = (from) => [0, 1, 2].map((c) => (vertices[from + c] + vertices[from + 3 + c] + vertices[from + 6 + c] + vertices[from + 9 + c]) / 4);
  const near = (point, j) => Math.hypot(point[0] - positions[j * 3], point[1] - positions[j * 3 + 1], point[2] - positions[j * 3 + 2]) <= allowed;
  for (let box = 0; box < vertices.length; box += 24) {
    const [base, tip] = [middle(box), middle(box + 12)];
    const joint = take.joints.findIndex((j, n) => near(base, n) && take.joints.some((c, m) => c.parent === j && near(tip, m)));
    assert.ok(joint >= 0, `box ${box / 24} at frame ${f + 1} runs from ${base} to ${tip}, along no bone`);
  }
}

const takes = [
  ['humanoid', 300, 9, []],
  ['varied', 200, 4, ['--figure']],
  ['humanoid', 120, 3, ['--fps', '120', '--portable-root', '--figure']],
];
for (const [kind, frames, seed, args] of takes) {
  test(`the view reads the glTF of a generated ${kind} take (${[frames, seed, ...args].join(' ')}) as its BVH`, async () => {
    const [asf, amc] = generated(frames, seed, kind);
    const bvh = await openTake(new Blob([convert(asf, amc, '.bvh', ['--units', 'cm', ...args])]));
    const glb = convert(asf, amc, '.glb', ['--units', 'm', ...args]);
    const looked = [0, 1, 7, Math.floor(frames / 2), frames - 1];
    const withFigure = args.includes('--figure');
    await assertSameTake(await openTake(glb), bvh, looked, withFigure);
    await assertSameTake(await openTake(new Blob([glb])), bvh, looked, withFigure);
    const gltf = convert(asf, amc, '.gltf', ['--units', 'm', ...args]);
    await assertSameTake(await openTake(gltf.toString('utf8')), bvh, looked, withFigure);
  });
}

test('glTF files the view cannot read are refused with what it cannot read', async () => {
  const [asf, amc] = generated(20, 1, 'humanoid');
  const glb = convert(asf, amc, '.glb', []);
  const gltf = JSON.parse(convert(asf, amc, '.gltf', []).toString('utf8'));
  const edited = (change) => {
    const copy = structuredClone(gltf);
    change(copy);
    return JSON.stringify(copy);
  };
  const version1 = Buffer.from(glb);
  version1.writeUInt32LE(1, 4);
  for (const [what, data, message] of [
    ['a .glb cut short', glb.subarray(0, 200), /^glTF: a chunk at byte 12 runs past the end of the file$/],
    ['a .glb of version 1', version1, /^glTF: version 1, not 2$/],
    ['JSON cut short', '{"asset":{"version":"2.0"},', /^glTF: the JSON cannot be read/],
    ['a buffer in another file', edited((g) => { g.buffers[0].uri = 'take.bin'; }), /^glTF: the buffer is not in the file/],
    ['no nodes', edited((g) => { delete g.nodes; }), /^glTF: no nodes$/],
    ['keys of other lengths', edited((g) => { g.accessors.push({ ...g.accessors[g.animations[0].samplers[0].input], count: 3 }); g.animations[0].samplers[1].input = g.accessors.length - 1; }),
      /^glTF: the view reads animations whose channels share their keys$/],
    ['an accessor past the buffer', edited((g) => { g.accessors[g.animations[0].samplers[0].output].count = 10 ** 6; }), /^glTF: accessor \d+ runs past the buffer$/],
  ]) {
    await assert.rejects(openTake(data), { message }, what);
  }
});
