// The parts of a glTF file the 3D view reads: the JSON and the first
// buffer's bytes, from a binary .glb or from a .gltf whose buffer is inline
// as a base64 data: URI, and an accessor's numbers from that buffer.
// Failures are Errors starting "glTF: " that say what cannot be read.

const GLB_MAGIC = 0x46546c67; // "glTF"
const CHUNK_JSON = 0x4e4f534a;
const CHUNK_BIN = 0x004e4942;
const COMPONENTS = { SCALAR: 1, VEC2: 2, VEC3: 3, VEC4: 4, MAT4: 16 };

export async function bytesOf(data) {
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

export const fail = (why) => {
  throw new Error(`glTF: ${why}`);
};

// The JSON and the first buffer's bytes.
export function splitFile(bytes) {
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

const COMPONENT_TYPES = {
  5126: { size: 4, read: (view, at) => view.getFloat32(at, true) },
  5125: { size: 4, read: (view, at) => view.getUint32(at, true) },
  5123: { size: 2, read: (view, at) => view.getUint16(at, true) },
  5121: { size: 1, read: (view, at) => view.getUint8(at) },
};

// Accessor n's numbers, components after components: a Float32Array of
// floats, else a Uint32Array of whole numbers. types: the component types
// allowed (floats unless told).
export function readAccessor(gltf, bin, n, types = [5126]) {
  const accessor = gltf.accessors?.[n] ?? fail(`no accessor ${n}`);
  if (!types.includes(accessor.componentType)) fail(`accessor ${n} has the component type ${accessor.componentType}, not ${types.join(' or ')}`);
  const { size, read } = COMPONENT_TYPES[accessor.componentType];
  const width = COMPONENTS[accessor.type] ?? fail(`accessor ${n} has the type ${accessor.type}`);
  const bufferView = gltf.bufferViews?.[accessor.bufferView] ?? fail(`accessor ${n} has no buffer view`);
  if (!bin || (bufferView.buffer ?? 0) !== 0) fail(`accessor ${n} is not in the file's buffer`);
  const stride = bufferView.byteStride || width * size;
  const start = (bufferView.byteOffset ?? 0) + (accessor.byteOffset ?? 0);
  const count = accessor.count;
  if (count > 0 && start + (count - 1) * stride + width * size > bin.length) fail(`accessor ${n} runs past the buffer`);
  const view = new DataView(bin.buffer, bin.byteOffset, bin.byteLength);
  const out = accessor.componentType === 5126 ? new Float32Array(count * width) : new Uint32Array(count * width);
  for (let i = 0; i < count; i++) {
    for (let c = 0; c < width; c++) out[i * width + c] = read(view, start + i * stride + c * size);
  }
  return out;
}
