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
import { multiply } from './matrix.js';

const GLB_MAGIC = 0x46546c67; // "glTF"
const CHUNK_JSON = 0x4e4f534a;
const CHUNK_BIN = 0x004e4942;
const COMPONENTS = { SCALAR: 1, VEC2: 2, VEC3: 3, VEC4: 4, MAT4: 16 };
const PATHS = { translation: 0, rotation: 3, scale: 7 };
const WIDTH = 10;

async function bytesOf(data) {
  if (typeof data === 'string') return new TextEncoder().encode(data);
  if (data instanceof ArrayBuffer) return new Uint8Array(data);
  if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  if (typeof Blob !== 'undefined' && data instanceof Blob) return new Uint8Array(await data.arrayBuffer());
  throw new Error('the take is neither text, bytes nor a Blob');
}

// Whether bytes (the first few of a file are enough) start a glTF file: the
// binary one's magic, or JSON's opening brace after any blanks.
export function looksLikeGltf(bytes) {
  if (bytes.length >= 4 && new DataView(bytes.buffer, bytes.byteOffset, 4).getUint32(0, true) === GLB_MAGIC) return true;
  for (const unit of bytes) {
    if (unit === 0x7b) return true;
    if (![0x20, 0x09, 0x0a, 0x0d, 0xef, 0xbb, 0xbf].includes(unit)) return false;
  }
  return false;
}

const fail = (why) => {
  throw new Error(`glTF: ${why}`);
};

// The JSON and the first buffer's bytes.
function splitFile(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const decoder = new TextDecoder();
  if (bytes.length >= 12 && view.getUint32(0, true) === GLB_MAGIC) {
    if (view.getUint32(4, true) !== 2) fail(`version ${view.getUint32(4, true)}, not 2`);
    let json = null;
    let bin = null;
    for (let at = 12; at + 8 <= bytes.length;) {
      const length = view.getUint32(at, true);
      const type = view.getUint32(at + 4, true);
      if (at + 8 + length > bytes.length) fail(`a chunk at byte ${at} runs past the end of the file`);
      const chunk = bytes.subarray(at + 8, at + 8 + length);
      if (type === CHUNK_JSON && json === null) json = decoder.decode(chunk);
      else if (type === CHUNK_BIN && bin === null) bin = chunk;
      at += 8 + length;
    }
    if (json === null) fail('no JSON chunk');
    return { gltf: parseJson(json), bin };
  }
  const gltf = parseJson(decoder.decode(bytes));
  const uri = gltf.buffers?.[0]?.uri;
  if (uri === undefined) return { gltf, bin: null };
  const match = /^data:[^,]*;base64,/.exec(uri);
  if (!match) fail('the buffer is not in the file (its uri is not a base64 data: URI)');
  const text = atob(uri.slice(match[0].length));
  const bin = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bin[i] = text.charCodeAt(i);
  return { gltf, bin };
}

function parseJson(text) {
  try {
    return JSON.parse(text);
  } catch (error) {
    return fail(`the JSON cannot be read (${error.message})`);
  }
}

// Accessor n's floats, components after components, as a Float32Array.
function readFloats(gltf, bin, n) {
  const accessor = gltf.accessors?.[n] ?? fail(`no accessor ${n}`);
  if (accessor.componentType !== 5126) fail(`accessor ${n} does not hold floats`);
  const width = COMPONENTS[accessor.type] ?? fail(`accessor ${n} has the type ${accessor.type}`);
  const bufferView = gltf.bufferViews?.[accessor.bufferView] ?? fail(`accessor ${n} has no buffer view`);
  if (!bin || (bufferView.buffer ?? 0) !== 0) fail(`accessor ${n} is not in the file's buffer`);
  const stride = bufferView.byteStride || width * 4;
  const start = (bufferView.byteOffset ?? 0) + (accessor.byteOffset ?? 0);
  const count = accessor.count;
  if (count > 0 && start + (count - 1) * stride + width * 4 > bin.length) fail(`accessor ${n} runs past the buffer`);
  const view = new DataView(bin.buffer, bin.byteOffset, bin.byteLength);
  const out = new Float32Array(count * width);
  for (let i = 0; i < count; i++) {
    for (let c = 0; c < width; c++) out[i * width + c] = view.getFloat32(start + i * stride + c * 4, true);
  }
  return out;
}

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
    const keys = readFloats(gltf, bin, sampler.input);
    if (times === null) times = keys;
    else if (keys.length !== times.length) fail('the view reads animations whose channels share their keys');
    const width = channel.target.path === 'rotation' ? 4 : 3;
    const values = readFloats(gltf, bin, sampler.output);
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
  const pose = (numbers) => {
    const world = [];
    const positions = new Float64Array(order.length * 3);
    for (let i = 0; i < order.length; i++) {
      const local = compose(numbers, i * WIDTH);
      world.push(parents[i] < 0 ? local : multiply(world[parents[i]], local));
      positions.set(world[i].subarray(12, 15), i * 3);
    }
    return positions;
  };
  return {
    joints, frameCount, frameTime, units: 'metres', pose,
    framesNow: numbersOf,
    frame: async (f) => numbersOf(f),
    frameAlone: async (f) => numbersOf(f),
  };
}
