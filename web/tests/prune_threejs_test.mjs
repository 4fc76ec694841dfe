// Pruned takes read back by three.js: the command line converts a generated
// take twice, once plain and once with joints dropped (whole groups, with
// the fixed bones folded into their children, or a bone in the middle of a
// chain with everything below it); BVHLoader reads both, an AnimationMixer
// plays them, and at every frame each joint the pruned file keeps has the
// world position and rotation it has in the plain file, within what the
// two files' four printed decimals explain, joint by joint.
//
//   node --test web/tests/prune_threejs_test.mjs
// with PELLWICK_NATIVE_DIR (the native release build; default build/release).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { converter, generatedTake, scratchFolder } from './native_build.mjs';

import * as THREE from 'three';
import { BVHLoader } from 'three/examples/jsm/loaders/BVHLoader.js';


const work = scratchFolder('pellwick-prune-three-');
let serial = 0;

// The BVH of a take, as BVHLoader reads it, its skeleton in a scene of its own.
function convertAndLoad(asf, amc, args) {
  const out = join(work, `out-${serial++}.bvh`);
  const run = spawnSync(converter, [...args, asf, amc, out], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  const bvh = new BVHLoader().parse(readFileSync(out).toString('latin1'));
  const scene = new THREE.Group();
  scene.add(bvh.skeleton.bones[0]);
  // The joints by name, an end site as "<joint>/end".
  const bones = new Map();
  scene.traverse((object) => {
    if (!object.isBone) return;
    const name = object.name === 'ENDSITE' ? `${object.parent.name}/end` : object.name;
    assert.ok(!bones.has(name), `two joints named ${name}`);
    bones.set(name, object);
  });
  return { scene, clip: bvh.clip, bones };
}

// Every joint's world position and rotation at each key of the clip.
function poses({ scene, clip, bones }) {
  const mixer = new THREE.AnimationMixer(scene);
  const action = mixer.clipAction(clip);
  action.setLoop(THREE.LoopOnce, 1);
  action.clampWhenFinished = true;
  action.play();
  return Array.from(clip.tracks[0].times, (time) => {
    mixer.setTime(time);
    scene.updateMatrixWorld(true);
    const at = new Map();
    for (const [name, bone] of bones) {
      at.set(name, {
        position: bone.getWorldPosition(new THREE.Vector3()),
        rotation: bone.getWorldQuaternion(new THREE.Quaternion()),
      });
    }
    return at;
  });
}

// The angle between two rotations, from the sine of its half (precise for
// small angles, where the cosine is not).
function angleBetween(a, b) {
  const d = a.clone().invert().multiply(b);
  return 2 * Math.asin(Math.min(1, Math.hypot(d.x, d.y, d.z)));
}

// What one file's printing explains at a joint (in the manner of --check and
// of gltf_threejs_test.mjs), from the joints above it in that file: half a
// unit of the fourth decimal of the root's translation and of every offset
// down to the joint, the three angles' rounding of each joint above times
// its distance from the joint, and single precision's rounding along the
// chain (three.js keeps the keys as 32-bit floats); for the rotation, the
// angles' rounding and single precision of every joint down to it.
function allowance(file, at, name, angle, size) {
  const step = 0.5e-4;
  const position = at.get(name).position;
  let distance = Math.sqrt(3) * step;
  let turn = 0;
  for (let above = file.bones.get(name); above.isBone; above = above.parent) {
    distance += Math.sqrt(3) * step + 2.4e-7 * size;
    turn += 3 * angle + 2.4e-7;
    if (above.name !== 'ENDSITE' && above !== file.bones.get(name)) {
      distance += 3 * angle * position.distanceTo(at.get(above.name).position);
    }
  }
  return { distance, turn };
}

// Converts the take plain and with args; the pruned file must lack the
// joints of gone and keep the world poses of every joint it has.
function comparePruned(asf, amc, args, gone, angleStep) {
  const plain = convertAndLoad(asf, amc, []);
  const pruned = convertAndLoad(asf, amc, args);
  for (const name of gone) {
    assert.ok(plain.bones.has(name), `the plain file has ${name}`);
    assert.ok(!pruned.bones.has(name), `${args.join(' ')} drops ${name}`);
  }
  // The joints both files have: every joint of the pruned file but the end
  // sites it gave joints whose children it dropped.
  const kept = [...pruned.bones.keys()].filter((name) => plain.bones.has(name));
  for (const name of pruned.bones.keys()) {
    assert.ok(kept.includes(name) || name.endsWith('/end'), `${name} is not in the plain file`);
  }
  assert.equal(pruned.clip.tracks[0].times.length, plain.clip.tracks[0].times.length);
  const plainAt = poses(plain);
  const prunedAt = poses(pruned);
  const angle = (angleStep / 2) * (Math.PI / 180);
  const size = Math.max(...[...plainAt[0].values()].map((p) => p.position.length()), 1e-3);
  let worst = { ratio: 0 };
  for (let frame = 0; frame < plainAt.length; frame++) {
    for (const name of kept) {
      const was = plainAt[frame].get(name);
      const is = prunedAt[frame].get(name);
      const a = allowance(plain, plainAt[frame], name, angle, size);
      const b = allowance(pruned, prunedAt[frame], name, angle, size);
      const checks = [
        ['position', was.position.distanceTo(is.position), a.distance + b.distance],
        ['rotation', angleBetween(was.rotation, is.rotation), a.turn + b.turn],
      ];
      for (const [what, difference, allowed] of checks) {
        const ratio = difference / allowed;
        if (ratio > worst.ratio) worst = { ratio, what, difference, allowed, name, frame };
      }
    }
  }
  assert.ok(worst.ratio <= 1,
    `${worst.name}'s ${worst.what} at frame ${worst.frame + 1}: ${worst.difference} apart (allowed ${worst.allowed})`);
}

// The take with bone's degrees of freedom (and limits) taken away, and its
// motion lines with them: a fixed bone in the middle of a chain whose axis
// turns it against its parent, so that folding it turns its children.
function fixBone(asf, amc, bone) {
  const blocks = readFileSync(asf, 'latin1').split(/(?=^\s*begin\b)/m);
  const fixed = blocks.map((block) => (new RegExp(`^\\s*name ${bone}\\s*$`, 'mi').test(block)
    ? block.split('\n').filter((line) => !/^\s*(dof|limits|\()/.test(line)).join('\n') : block));
  const motionLine = new RegExp(`^\\s*${bone}\\s`, 'i');  // names are read without regard to case
  const lines = readFileSync(amc, 'latin1').split('\n').filter((line) => !motionLine.test(line));
  const out = { asf: asf.replace(/\.asf$/, '-fixed.asf'), amc: amc.replace(/\.amc$/, '-fixed.amc') };
  writeFileSync(out.asf, fixed.join(''), 'latin1');
  writeFileSync(out.amc, lines.join('\n'), 'latin1');
  return out;
}

describe('three.js reads a pruned bvh with the kept joints where they were', () => {
  // Angles next to Y = +-90 degrees in the varied takes are printed with Y
  // at exactly +-90, up to 0.026 degrees off: their angle step is wider.
  const takes = [
    ['humanoid', 600, 4, 1e-4, 'lhumerus', 'lfemur',
      ['lhipjoint', 'rhipjoint', 'lfingers', 'rthumb', 'ltoes', 'rtoes']],
    ['varied', 600, 1, 0.06, 'lhand', 'spine_a', ['lthumb', 'rfinger', 'toe', 'bare']],
    ['varied', 400, 16, 0.06, 'lhand', 'spine_a', ['lthumb', 'rfinger', 'toe', 'bare']],
  ];
  for (const [kind, frames, seed, angleStep, middle, toFix, groups] of takes) {
    test(`${kind} take, ${frames} frames, seed ${seed}`, () => {
      const [asf, amc] = generatedTake(work, kind, frames, seed);
      comparePruned(asf, amc, ['--drop-groups', 'fingers,toes,fixed'], groups, angleStep);
      comparePruned(asf, amc, ['--drop-bones', middle], [middle], angleStep);
      const fixed = fixBone(asf, amc, toFix);
      comparePruned(fixed.asf, fixed.amc, ['--drop-groups', 'fixed'], [toFix], angleStep);
    });
  }
});
