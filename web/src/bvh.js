// Reads BVH text into a skeleton and its motion, and poses the skeleton at
// a frame: the world position of every joint and end site.
//
// readHeader reads the hierarchy and the MOTION, Frames and Frame Time lines
// from a line source; parseBvh reads a whole text at once (every frame's
// numbers in one array): the plain reader that bvh_index.js, which reads a
// large take frame by frame, is held to.
//
// A joint's local transform is its OFFSET plus its position channels, then
// its rotation channels in the order the CHANNELS line lists them (each a
// rotation about that axis, in degrees, the first listed outermost). A
// parse failure throws an Error whose message names the line.
import { multiply } from './matrix.js';

// nextLine() gives the next line's text, or null at the end; fail(why)
// throws an Error naming the line last given. Returns {joints,
// channelCount, frameCount, frameTime}.
export function readHeader(nextLine, fail) {
  const next = () => {
    for (let line = nextLine(); line !== null; line = nextLine()) {
      const words = splitWords(line);
      if (words.length > 0) return words;
    }
    return fail('the text ends early');
  };
  const joints = [];
  let channelCount = 0;
  const readJoint = (name, parent, endSite) => {
    const joint = { name, parent, offset: [0, 0, 0], channels: [], channelStart: channelCount, endSite };
    joints.push(joint);
    if (next()[0] !== '{') fail('"{" expected');
    for (;;) {
      const words = next();
      const key = words[0].toUpperCase();
      if (key === 'OFFSET') {
        joint.offset = words.slice(1, 4).map(Number);
        if (joint.offset.length !== 3 || joint.offset.some((v) => !Number.isFinite(v))) fail('bad OFFSET');
      } else if (key === 'CHANNELS') {
        const count = Number(words[1]);
        joint.channels = words.slice(2, 2 + count);
        if (joint.channels.length !== count) fail('bad CHANNELS');
        channelCount += count;
      } else if (key === 'JOINT') {
        readJoint(words.slice(1).join(' '), joint, false);
      } else if (key === 'END') {
        readJoint(`${name} end`, joint, true);
      } else if (key === '}') {
        return;
      } else {
        fail(`unexpected "${words[0]}"`);
      }
    }
  };
  if (next()[0].toUpperCase() !== 'HIERARCHY') fail('"HIERARCHY" expected');
  const root = next();
  if (root[0].toUpperCase() !== 'ROOT') fail('"ROOT" expected');
  readJoint(root.slice(1).join(' '), null, false);
  if (next()[0].toUpperCase() !== 'MOTION') fail('"MOTION" expected');
  const framesLine = next();
  const frameCount = Number(framesLine[framesLine.length - 1]);
  if (!Number.isInteger(frameCount) || frameCount < 0) fail('bad Frames line');
  const timeLine = next();
  const frameTime = Number(timeLine[timeLine.length - 1]);
  if (!(frameTime > 0)) fail('bad Frame Time line');
  return { joints, channelCount, frameCount, frameTime };
}

export function splitWords(line) {
  return line.trim().split(/\s+/).filter((w) => w.length > 0);
}

// One frame line's numbers; fail(why) when there are not channelCount of them.
export function frameNumbers(line, channelCount, frame, fail) {
  const words = splitWords(line);
  if (words.length !== channelCount) fail(`frame ${frame + 1} has ${words.length} values, not ${channelCount}`);
  const values = new Float64Array(channelCount);
  for (let c = 0; c < channelCount; c++) values[c] = Number(words[c]);
  return values;
}

// The whole text at once: the header's fields, values (every frame's
// numbers, frame after frame) and frame(f), the numbers of frame f.
export function parseBvh(text) {
  const lines = text.split(/\r?\n/);
  let index = 0;
  const fail = (why) => {
    throw new Error(`BVH line ${index}: ${why}`);
  };
  const nextLine = () => (index < lines.length ? lines[index++] : null);
  const header = readHeader(nextLine, fail);
  const { channelCount, frameCount } = header;
  const values = new Float64Array(frameCount * channelCount);
  for (let f = 0; f < frameCount; f++) {
    let line = nextLine();
    while (line !== null && splitWords(line).length === 0) line = nextLine();
    if (line === null) fail('the text ends early');
    values.set(frameNumbers(line, channelCount, f, fail), f * channelCount);
  }
  const frame = (f) => values.subarray(f * channelCount, (f + 1) * channelCount);
  return { ...header, values, frame };
}

function rotation(axis, degrees) {
  const r = (degrees * Math.PI) / 180;
  const c = Math.cos(r);
  const s = Math.sin(r);
  const m = new Float64Array([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]);
  const [i, j] = axis === 'X' ? [1, 2] : axis === 'Y' ? [2, 0] : [0, 1];
  m[i * 4 + i] = c; m[j * 4 + j] = c; m[i * 4 + j] = s; m[j * 4 + i] = -s;
  return m;
}

// World positions of every joint of a take ({joints}) for one frame's
// numbers (values, channelCount of them): Float64Array(joints * 3).
export function pose({ joints }, values) {
  const world = new Map();
  const positions = new Float64Array(joints.length * 3);
  joints.forEach((joint, n) => {
    const t = [...joint.offset];
    let local = new Float64Array([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]);
    const rotations = [];
    joint.channels.forEach((channel, c) => {
      const value = values[joint.channelStart + c];
      const axis = channel[0].toUpperCase();
      if (/position$/i.test(channel)) t['XYZ'.indexOf(axis)] += value;
      else rotations.push(rotation(axis, value));
    });
    local[12] = t[0]; local[13] = t[1]; local[14] = t[2];
    for (const r of rotations) local = multiply(local, r);
    const matrix = joint.parent ? multiply(world.get(joint.parent), local) : local;
    world.set(joint, matrix);
    positions[n * 3] = matrix[12];
    positions[n * 3 + 1] = matrix[13];
    positions[n * 3 + 2] = matrix[14];
  });
  return positions;
}
