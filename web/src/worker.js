// The page's Web Worker: loads the conversion module (pellwick.js and
// pellwick.wasm beside this file, or pellwick-simd.js and pellwick-simd.wasm
// where the browser runs WebAssembly SIMD) and converts one file set per
// message, so that the page stays responsive; it also makes the zip of the
// results. web/bundle.mjs bundles it with fflate (zip.js).
//
// Each take converts in a module of its own, made from the compiled code and
// dropped after it, so that the memory the take grew is given back. The
// module reads the motion from its File by slices and hands the output out
// in blocks as it writes it (Module.convertTake), which become a Blob here:
// neither text is ever whole in the module's memory.
//
//   page -> worker  {id, asf: {name, blob}, amc: {name, blob}, bvhName, options}
//                   (blob: the File as picked),
//                   {id, type: 'pair', paths}: the skeleton of each motion by
//                   the module's pairing rule
//   worker -> page  {type: 'ready', version, simd} once the module is loaded,
//                   {type: 'unavailable', message} when it cannot be,
//                   {type: 'progress', id, fraction} while converting,
//                   {type: 'done', id, answer} with the module's answer:
//                   optionError, converted, messages, and bvh, a Blob of the
//                   output when converted, else null
//                   (for 'pair': the list of Module.pairTakes),
//                   {id, type: 'zip', files: [{name, blob}]}: the answer is
//                   {zip}, a Blob (zip null and a message when it could not
//                   be made),
//                   {type: 'failed', id, message} when the module broke down.
/* global createPellwick */
import { zipParts } from './zip.js';

// The smallest module that uses a SIMD instruction (i8x16.splat): only a
// browser that runs WebAssembly SIMD validates it.
const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
  10, 8, 1, 6, 0, 65, 0, 253, 15, 11]);
const simd = typeof WebAssembly === 'object' && WebAssembly.validate(SIMD_PROBE);
const moduleName = simd ? 'pellwick-simd' : 'pellwick';

let compiled = null;  // the module's compiled code, instantiated for each take
let module = null;    // the module that pairs takes and tells the version
let broken = null;

// A fresh instance of the module.
function freshModule() {
  return createPellwick({
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(compiled, imports).then((instance) => done(instance, compiled));
      return {};
    },
  });
}

function unavailable(error) {
  broken = `The converter could not be loaded: ${error && error.message ? error.message : error}`;
  postMessage({ type: 'unavailable', message: broken });
}

try {
  importScripts(`${moduleName}.js`);
  fetch(`${moduleName}.wasm`)
    .then((response) => {
      if (!response.ok) throw new Error(`${moduleName}.wasm: ${response.status} ${response.statusText}`);
      return response.arrayBuffer();
    })
    .then((bytes) => WebAssembly.compile(bytes))
    .then((code) => {
      compiled = code;
      return freshModule();
    })
    .then((loaded) => {
      module = loaded;
      postMessage({ type: 'ready', version: module.version(), simd });
    }, unavailable);
} catch (error) {
  unavailable(error);
}

// Slices of a Blob, read one after the other.
function* slicesOf(blob, bytes = 1 << 20) {
  const reader = new FileReaderSync();
  for (let at = 0; at < blob.size; at += bytes) {
    yield new Uint8Array(reader.readAsArrayBuffer(blob.slice(at, at + bytes)));
  }
}

// Deflating takes a while for large takes: here it keeps the page running.
// The files are read by slices from their Blobs, which the page keeps.
function zip(id, files) {
  try {
    const parts = zipParts(files, (file) => slicesOf(file.blob), (file) => file.blob);
    postMessage({ type: 'done', id, answer: { zip: new Blob(parts, { type: 'application/zip' }) } });
  } catch (error) {
    const text = error && error.message ? error.message : String(error);
    postMessage({ type: 'done', id, answer: { zip: null, message: `The zip could not be made: ${text}` } });
  }
}

// The output's blocks, gathered into Blobs of about 8 MB as they come, so
// that the blocks themselves can go while the take converts.
function blobGatherer() {
  const blobs = [];
  let blocks = [];
  let bytes = 0;
  const gather = () => {
    if (blocks.length > 0) blobs.push(new Blob(blocks));
    blocks = [];
    bytes = 0;
  };
  return {
    add(block) {
      blocks.push(block);
      bytes += block.length;
      if (bytes >= 8 << 20) gather();
    },
    blob() {
      gather();
      return new Blob(blobs);
    },
  };
}

async function convert(id, asf, amc, bvhName, options) {
  const take = await freshModule();
  const output = blobGatherer();
  const answer = take.convertTake(asf, amc, {
    options,
    bvhName,
    progress: (fraction) => postMessage({ type: 'progress', id, fraction }),
    onOutput: (block) => output.add(block),
  });
  const bvh = answer.converted ? output.blob() : null;
  postMessage({ type: 'done', id, answer: { optionError: answer.optionError, converted: answer.converted, messages: answer.messages, bvh } });
}

function failed(id, error) {
  // An abort of the module (it cannot be used after one) or a bug of ours.
  const text = error && error.message ? error.message : String(error);
  module = null;
  broken = `The converter stopped: ${text}`;
  postMessage({ type: 'failed', id, message: broken });
}

self.onmessage = (event) => {
  const { id, asf, amc, bvhName, options } = event.data;
  if (event.data.type === 'zip') {
    zip(id, event.data.files);
    return;
  }
  if (!module) {
    postMessage({ type: 'failed', id, message: broken || 'The converter is not loaded yet.' });
    return;
  }
  try {
    if (event.data.type === 'pair') {
      postMessage({ type: 'done', id, answer: module.pairTakes(event.data.paths) });
      return;
    }
    convert(id, asf, amc, bvhName, options).catch((error) => failed(id, error));
  } catch (error) {
    failed(id, error);
  }
};
