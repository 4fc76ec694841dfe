// Opens a result for the 3D view, whichever format it is in: glTF (the
// binary .glb or the JSON .gltf, told from BVH by the file's first bytes)
// through gltf_take.js, BVH through bvh_index.js. Either way the take has
// joints, frameCount, frameTime, framesNow(f), frame(f) and frameAlone(f)
// (a frame's numbers), pose(numbers) (the joints' world positions) and
// units: 'metres' for glTF, null for BVH (the skeleton's own units).
// figure: a glTF's skinned mesh (see gltf_take.js), else null.
import { pose } from './bvh.js';
import { openBvh } from './bvh_index.js';
import { looksLikeGltf } from './gltf_file.js';
import { openGltf } from './gltf_take.js';

async function startOf(data) {
  if (typeof data === 'string') return new TextEncoder().encode(data.slice(0, 16));
  if (data instanceof ArrayBuffer) return new Uint8Array(data, 0, Math.min(16, data.byteLength));
  if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, Math.min(16, data.byteLength));
  if (typeof Blob !== 'undefined' && data instanceof Blob) return new Uint8Array(await data.slice(0, 16).arrayBuffer());
  return new Uint8Array(0);
}

// data: a string, bytes or a Blob; options as openBvh's (onProgress follows
// the reading of a large BVH).
export async function openTake(data, options = {}) {
  if (looksLikeGltf(await startOf(data))) return openGltf(data);
  const take = await openBvh(data, options);
  return Object.assign(take, { units: null, figure: null, pose: (numbers) => pose(take, numbers) });
}
