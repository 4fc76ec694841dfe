// The command line's binary glTF read back by three.js: GLTFLoader parses
// the .glb of a take, an AnimationMixer plays its animation, and the world
// position of every joint (end sites too) at key frames and between them
// equals that of the BVH of the same take, both in metres, as BVHLoader
// reads and the same mixer plays it. The BVH is converted in centimetres,
// whose four printed decimals are finer than metres'; the two agree within
// what the BVH's printing and single precision explain, joint by joint.
//
//   node --test web/tests/gltf_threejs_test.mjs
// with PELLWICK_NATIVE_DIR (the native release build; default build/release).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { converter, generatedTake, samples, scratchFolder } from './native_build.mjs';

import * as THREE from 'three';
import { BVHLoader } from 'three/examples/jsm/loaders/BVHLoader.js';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';


const work = scratchFolder('pellwick-gltf-three-');
let serial = 0;

function convert(asf, amc, extension, units, args) {
  const out = join(work, `out-${serial++}${extension}`);
  const run = spawnSync(converter, ['--units', units, ...args, asf, amc, out], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return readFileSync(out);
}

function parseGlb(bytes) {
  const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
  return new Promise((done, fail) => new GLTFLoader().parse(buffer, '', done, fail));
}

// The bones of a scene (the skin's joints; not the figure's mesh) by the
// names the BVH gives them: a glTF end site, "<bone>_end", is the BVH's
// ENDSITE below that bone.
function bonesByName(scene, isEnd) {
  const bones = new Map();
  scene.traverse((object) => {
    if (!object.isBone) return;
    const name = isEnd(object) ? `${object.parent.name}/end` : object.name;
    if (bones.has(name)) assert.fail(`two joints named ${name}`);
    bones.set(name, object);
  });
  return bones;
}

function nameOf(bones, bone) {
  for (const [name, candidate] of bones) if (candidate === bone) return name;
  return assert.fail('a joint outside the skeleton');
}

// Plays clip on scene and returns, at each time, every bone's world position.
function worldPositions(scene, clip, bones, times, scale) {
  const mixer = new THREE.AnimationMixer(scene);
  const action = mixer.clipAction(clip);
  action.setLoop(THREE.LoopOnce, 1);
  action.clampWhenFinished = true;
  action.play();
  return times.map((time) => {
    mixer.setTime(time);
    scene.updateMatrixWorld(true);
    const positions = new Map();
    for (const [name, bone] of bones) {
      positions.set(name, bone.getWorldPosition(new THREE.Vector3()).multiplyScalar(scale));
    }
    return positions;
  });
}

// The sampled times of a clip: chosen frames' key times, and halfway to the next key.
function sampleTimes(clip, frames, between) {
  const keys = clip.tracks[0].times;
  const times = [];
  for (const frame of frames) {
    if (frame >= keys.length) continue;
    times.push(keys[frame]);
    if (between && frame + 1 < keys.length) times.push((keys[frame] + keys[frame + 1]) / 2);
  }
  return times;
}

// The world positions of every joint of the .glb and of the BVH (in
// centimetres, printed finer than in metres) of a take, at frames and,
// with between, halfway to the next frame.
async function compareTake(asf, amc, { args = [], between = true, angleStep = 1e-4 } = {}) {
  const frames = [0, 1, 7, 50, 123, 299, 1000, 1999];
  const glb = await parseGlb(convert(asf, amc, '.glb', 'm', args));
  const bvh = new BVHLoader().parse(convert(asf, amc, '.bvh', 'cm', args).toString('latin1'));
  assert.equal(glb.animations.length, 1);

  // The BVH's skeleton in a scene of its own, as a viewer holds it.
  const bvhScene = new THREE.Group();
  bvhScene.add(bvh.skeleton.bones[0]);
  const bvhBones = bonesByName(bvhScene, (bone) => bone.name === 'ENDSITE');
  const glbBones = bonesByName(glb.scene, (bone) => bone.name.endsWith('_end') && bone.children.length === 0);
  assert.deepEqual([...glbBones.keys()].sort(), [...bvhBones.keys()].sort());

  const bvhClip = bvh.clip;
  const glbClip = glb.animations[0];
  assert.equal(glbClip.tracks[0].times.length, bvhClip.tracks[0].times.length);
  const bvhAt = worldPositions(bvhScene, bvhClip, bvhBones, sampleTimes(bvhClip, frames, between), 0.01);
  const glbAt = worldPositions(glb.scene, glbClip, glbBones, sampleTimes(glbClip, frames, between), 1);

  // Each joint's allowance, what the BVH's printing explains (in the
  // manner of --check): half a unit of the last printed digit of the
  // root's translation and of every offset down to the joint, the angles'
  // rounding (three per joint) times the joint's distance from each joint
  // above it, and single precision's rounding along the chain.
  const angle = (angleStep / 2) * (Math.PI / 180);
  // The magnitude that single precision rounds against: the farthest joint from the origin.
  const size = Math.max(...[...bvhAt[0].values()].map((p) => p.length()), 1e-3);
  let worst = { ratio: 0 };
  for (let i = 0; i < bvhAt.length; i++) {
    for (const [name, bone] of bvhBones) {
      const position = bvhAt[i].get(name);
      let allowed = Math.sqrt(3) * 0.5e-6;
      for (let above = bone; above.isBone; above = above.parent) {
        allowed += Math.sqrt(3) * 0.5e-7 + 2.4e-7 * size;
        if (above !== bone) allowed += 3 * angle * position.distanceTo(bvhAt[i].get(nameOf(bvhBones, above)));
      }
      const difference = position.distanceTo(glbAt[i].get(name));
      const ratio = difference / allowed;
      if (ratio > worst.ratio) worst = { ratio, difference, allowed, name, sample: i };
    }
  }
  assert.ok(worst.ratio <= 1,
    `${worst.name} at sample ${worst.sample}: ${worst.difference} m apart (allowed ${worst.allowed})`);
  return worst.difference;
}

describe('three.js reads the glb as the bvh', () => {
  test('samples/walk.amc', async () => {
    await compareTake(join(samples, 'humanoid.asf'), join(samples, 'walk.amc'));
  });
  test('samples/walk.amc with edits and a figure', async () => {
    await compareTake(join(samples, 'humanoid.asf'), join(samples, 'walk.amc'),
      { args: ['--figure', '--first-frame', '5', '--resample', '50', '--root-name', 'Hips', '--portable-root'] });
  });
  // The varied takes turn by up to half a turn from frame to frame, where
  // the shortest path between keys is undecided: their keys alone. Their
  // angles next to Y = +-90 degrees are printed with Y at exactly +-90, up
  // to 0.026 degrees off.
  const takes = [
    ['humanoid', 2000, 4, {}],
    ['varied', 2000, 1, { between: false, angleStep: 0.06 }],
    ['varied', 1500, 16, { between: false, angleStep: 0.06 }],
  ];
  for (const [kind, frames, seed, how] of takes) {
    test(`${kind} take, ${frames} frames, seed ${seed}`, async () => {
      const [asf, amc] = generatedTake(work, kind, frames, seed);
      await compareTake(asf, amc, how);
    });
  }
});
