// Reads a glTF result (binary .glb, or .gltf JSON with its buffer inline as
// a data: URI) into the take the 3D view draws: the skin's joints (or, with
// no skin, the scene's nodes without a mesh) with their names and parents,
// a frame per key of the animation (frame f is key f: the keys are at f
// times the frame time from 0), and the world position of every joint at a
// frame.
//
// openGltf(data) takes a string, bytes (a Uint8Array or an ArrayBuffer) or
// a Blob and resolves to a take with the fields the view reads of a BVH
// take (joints [{name, parent, endSite}], frameCount, frameTime, and
// framesNow(f), frame(f), frameAlone(f) giving frame f's numbers) and
// pose(numbers), the joints' world positions (Float64Array, 3 a joint).
// A frame's numbers are every joint's local translation, rotation (a
// quaternion x, y, z, w) and scale, 10 a joint: the node's own where no
// channel moves it. units is 'metres', as glTF holds lengths. An end site
// is a leaf that no rotation channel turns (Pellwick names it "<bone>_end").
// The animation's channels must share their keys. Failures are Errors that
// say what in the file the view cannot read.
//
// figure: the skinned mesh (the first node with a mesh and a skin whose
// first primitive is of triangles; Pellwick's figure), or null:
// {indices (three a triangle), vertexCount, skin(numbers)}, skin giving
// every vertex's position at a frame (Float32Array, 3 a vertex): each
// vertex moved by its four joints' world matrices times their inverse bind
// matrices, by its weights.
import { bytesOf, fail, readAccessor, splitFile } from './gltf_file.js';
import { multiply } from './matrix.js';

const PATHS = { translation: 0, rotation: 3, scale: 7 };
const WIDTH = 10;

// The joints' node numbers, parents before children.
function jointNodes(gltf) {
  const nodes = gltf.nodes ?? fail('no nodes');
  const listed = gltf.skins?.[0]?.joints ?? nodes.map((node, n) => n).filter((n) => nodes[n].mesh === undefined);
  const parent = new Map();
  nodes.forEach((node, n) => (node.children ?? []).forEach((child) => parent.set(child, n)));
  const joints = new Set(listed);
  const order = [];
  const visit = (n) => {
    order.push(n);
    for (const child of nodes[n].children ?? []) if (joints.has(child)) visit(child);
  };
  for (const n of listed) if (!joints.has(parent.get(n))) visit(n);
  if (order.length === 0) fail('no joints');
  // The file's own order when it has parents first (as Pellwick writes it), else depth first.
  const position = new Map(listed.map((n, i) => [n, i]));
  const parentsFirst = listed.every((n) => !joints.has(parent.get(n)) || position.get(parent.get(n)) < position.get(n));
  return { order: parentsFirst && order.length === listed.length ? listed : order, parent };
}

// A column-major 4x4 matrix of translation, rotation (x, y, z, w) and scale at values[at...].
function compose(values, at) {
  const [tx, ty, tz, x, y, z, w, sx, sy, sz] = values.subarray(at, at + WIDTH);
  return new Float64Array([
    (1 - 2 * (y * y + z * z)) * sx, 2 * (x * y + z * w) * sx, 2 * (x * z - y * w) * sx, 0,
    2 * (x * y - z * w) * sy, (1 - 2 * (x * x + z * z)) * sy, 2 * (y * z + x * w) * sy, 0,
    2 * (x * z + y * w) * sz, 2 * (y * z - x * w) * sz, (1 - 2 * (x * x + y * y)) * sz, 0,
    tx, ty, tz, 1,
  ]);
}

// The figure's mesh and binding, or null; indexOf: a node's joint number.
function readFigure(gltf, bin, indexOf) {
  const node = (gltf.nodes ?? []).find((candidate) => candidate.mesh !== undefined && candidate.skin !== undefined);
  const primitive = node && gltf.meshes?.[node.mesh]?.primitives?.[0];
  const skin = node && gltf.skins?.[node.skin];
  if (!primitive || !skin || (primitive.mode ?? 4) !== 4) return null;
  const { POSITION, JOINTS_0, WEIGHTS_0 } = primitive.attributes ?? {};
  if (POSITION === undefined || JOINTS_0 === undefined || WEIGHTS_0 === undefined) return null;
  const positions = readAccessor(gltf, bin, POSITION);
  const vertexCount = positions.length / 3;
  const bound = readAccessor(gltf, bin, JOINTS_0, [5121, 5123]);
  const weights = readAccessor(gltf, bin, WEIGHTS_0);
  if (bound.length !== vertexCount * 4 || weights.length !== vertexCount * 4) fail('the figure has not four joints and weights for each vertex');
  const indices = primitive.indices === undefined ? Uint32Array.from({ length: vertexCount }, (v, i) => i)
    : readAccessor(gltf, bin, primitive.indices, [5121, 5123, 5125]);
  if (indices.some((i) => i >= vertexCount)) fail('the figure names a vertex it does not have');
  const inverse = skin.inverseBindMatrices === undefined ? null : readAccessor(gltf, bin, skin.inverseBindMatrices);
  // The skin's joints as joints of the take.
  const joints = skin.joints.map((n) => indexOf.get(n) ?? fail(`the figure is bound to node ${n}, which is not a joint`));
  if (bound.some((k) => k >= joints.length)) fail('the figure is bound to a joint its skin does not list');
  const identity = new Float64Array([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]);
  const binds = joints.map((j, k) => (inverse ? Float64Array.from(inverse.subarray(k * 16, k * 16 + 16)) : identity));
  const skinOf = (world) => {
    const matrices = joints.map((j, k) => multiply(world[j], binds[k]));
    const out = new Float32Array(vertexCount * 3);
    for (let v = 0; v < vertexCount; v++) {
      const [x, y, z] = positions.subarray(v * 3, v * 3 + 3);
      for (let c = 0; c < 4; c++) {
        const weight = weights[v * 4 + c];
        if (weight === 0) continue;
        const m = matrices[bound[v * 4 + c]];
        for (let r = 0; r < 3; r++) out[v * 3 + r] += weight * (m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r]);
      }
    }
    return out;
  };
  return { indices, vertexCount, skinOf };
}

export async function openGltf(data) {
  const { gltf, bin } = splitFile(await bytesOf(data));
  const { order, parent } = jointNodes(gltf);
  const nodes = gltf.nodes;
  const indexOf = new Map(order.map((node, i) => [node, i]));
  // Each joint's numbers where no channel moves it: its node's own.
  const rest = new Float64Array(order.length * WIDTH);
  order.forEach((node, i) => {
    const { translation = [0, 0, 0], rotation = [0, 0, 0, 1], scale = [1, 1, 1], matrix } = nodes[node];
    if (matrix) fail(`node ${node} (${nodes[node].name}) has a matrix, which the view does not read`);
    rest.set([...translation, ...rotation, ...scale], i * WIDTH);
  });
  // The channels on joints: [{at (the joint's numbers' first), width, values}], one key count.
  const animation = gltf.animations?.[0];
  const tracks = [];
  let times = null;
  const turned = new Set();
  for (const channel of animation?.channels ?? []) {
    const joint = indexOf.get(channel.target?.node);
    const offset = PATHS[channel.target?.path];
    if (joint === undefined || offset === undefined) continue;
    const sampler = animation.samplers?.[channel.sampler] ?? fail(`no sampler ${channel.sampler}`);
    const keys = readAccessor(gltf, bin, sampler.input);
    if (times === null) times = keys;
    else if (keys.length !== times.length) fail('the view reads animations whose channels share their keys');
    const width = channel.target.path === 'rotation' ? 4 : 3;
    const values = readAccessor(gltf, bin, sampler.output);
    if (values.length !== keys.length * width) fail(`sampler ${channel.sampler} has not a value for each key`);
    tracks.push({ at: joint * WIDTH + offset, width, values });
    if (channel.target.path === 'rotation') turned.add(joint);
  }
  const frameCount = times ? times.length : 0;
  const frameTime = frameCount >= 2 ? (times[frameCount - 1] - times[0]) / (frameCount - 1) : 1 / 30;
  if (!(frameTime > 0)) fail('the animation\'s keys are not in order');
  const joints = [];
  order.forEach((node, i) => {
    const above = indexOf.get(parent.get(node));
    const leaf = !(nodes[node].children ?? []).some((child) => indexOf.has(child));
    joints.push({ name: nodes[node].name ?? `node ${node}`, parent: above === undefined ? null : joints[above], endSite: leaf && !turned.has(i) && i > 0 });
  });
  const parents = order.map((node) => indexOf.get(parent.get(node)) ?? -1);

  const numbersOf = (f) => {
    const numbers = new Float64Array(rest);
    for (const { at, width, values } of tracks) {
      for (let c = 0; c < width; c++) numbers[at + c] = values[f * width + c];
    }
    return numbers;
  };
  // Every joint's world matrix.
  const worldOf = (numbers) => {
    const world = [];
    for (let i = 0; i < order.length; i++) {
      const local = compose(numbers, i * WIDTH);
      world.push(parents[i] < 0 ? local : multiply(world[parents[i]], local));
    }
    return world;
  };
  const pose = (numbers) => {
    const positions = new Float64Array(order.length * 3);
    worldOf(numbers).forEach((matrix, i) => positions.set(matrix.subarray(12, 15), i * 3));
    return positions;
  };
  const mesh = readFigure(gltf, bin, indexOf);
  const figure = mesh && { indices: mesh.indices, vertexCount: mesh.vertexCount, skin: (numbers) => mesh.skinOf(worldOf(numbers)) };
  return {
    joints, frameCount, frameTime, units: 'metres', pose, figure,
    framesNow: numbersOf,
    frame: async (f) => numbersOf(f),
    frameAlone: async (f) => numbersOf(f),
  };
}
