// The page's Web Worker: loads the conversion module (pellwick.js and
// pellwick.wasm, beside this file) and converts one file set per message,
// so that the page stays responsive; it also makes the zip of the results.
// web/bundle.mjs bundles it with fflate (zip.js).
//
//   page -> worker  {id, asf: {name, bytes}, amc: {name, bytes}, bvhName, options}
//                   {id, type: 'pair', paths}: the skeleton of each motion by
//                   the module's pairing rule
//   worker -> page  {type: 'ready', version} once the module is loaded,
//                   {type: 'unavailable', message} when it cannot be,
//                   {type: 'progress', id, fraction} while converting,
//                   {type: 'done', id, answer} with the module's answer
//                   (for 'pair': the list of Module.pairTakes),
//                   {id, type: 'zip', files: [{name, bytes}]}: the files'
//                   buffers transferred; the answer is {zip, files}, the zip
//                   and the files' bytes handed back, all transferred (zip
//                   null and a message when it could not be made),
//                   {type: 'failed', id, message} when the module broke down.
/* global createPellwick */
import { makeZip } from './zip.js';

let module = null;
let broken = null;

try {
  importScripts('pellwick.js');
  createPellwick().then(
    (loaded) => {
      module = loaded;
      postMessage({ type: 'ready', version: module.version() });
    },
    (error) => {
      broken = `The converter could not be loaded: ${error && error.message ? error.message : error}`;
      postMessage({ type: 'unavailable', message: broken });
    },
  );
} catch (error) {
  broken = `The converter could not be loaded: ${error && error.message ? error.message : error}`;
  postMessage({ type: 'unavailable', message: broken });
}

// Deflating takes a while for large takes: here it keeps the page running.
// The files' buffers go back to the page, which keeps them for its downloads.
function zip(id, files) {
  try {
    const archive = makeZip(files);
    const buffers = new Set([archive.buffer, ...files.map((f) => f.bytes.buffer)]);
    postMessage({ type: 'done', id, answer: { zip: archive, files } }, [...buffers]);
  } catch (error) {
    const text = error && error.message ? error.message : String(error);
    const answer = { zip: null, files, message: `The zip could not be made: ${text}` };
    postMessage({ type: 'done', id, answer }, [...new Set(files.map((f) => f.bytes.buffer))]);
  }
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
    const answer = module.convert(asf.bytes, amc.bytes, {
      options,
      asfName: asf.name,
      amcName: amc.name,
      bvhName,
      progress: (fraction) => postMessage({ type: 'progress', id, fraction }),
    });
    const transfer = answer.bvh ? [answer.bvh.buffer] : [];
    postMessage({ type: 'done', id, answer }, transfer);
  } catch (error) {
    // An abort of the module (it cannot be used after one) or a bug of ours.
    const text = error && error.message ? error.message : String(error);
    module = null;
    broken = `The converter stopped: ${text}`;
    postMessage({ type: 'failed', id, message: broken });
  }
};
