// The names of the files the page makes: each motion's output beside it
// (07/07_12.amc gives 07/07_12.bvh, or 07/07_12.glb for binary glTF), each
// one once in a set.

export function bvhNameOf(amcName, extension = '.bvh') {
  const dot = amcName.lastIndexOf('.');
  return `${dot > 0 ? amcName.slice(0, dot) : amcName}${extension}`;
}

// The file name extension and media type of an output format of the page.
const outputs = {
  bvh: { extension: '.bvh', type: 'application/octet-stream' },
  glb: { extension: '.glb', type: 'model/gltf-binary' },
  gltf: { extension: '.gltf', type: 'model/gltf+json' },
};

export function outputOf(format) {
  return outputs[format] || outputs.bvh;
}

export function mediaTypeOf(name) {
  const match = /\.(glb|gltf)$/i.exec(name);
  return outputOf(match ? match[1].toLowerCase() : 'bvh').type;
}

export function baseName(path) {
  return path.slice(path.lastIndexOf('/') + 1);
}

// The zip and the downloads need a name per file, and so do file systems
// that do not tell capitals apart: the second dup.bvh (of dup.AMC, say) in a
// folder becomes dup-2.bvh.
export function uniqueNames(names) {
  const taken = new Set();
  return names.map((name) => {
    const dot = name.lastIndexOf('.');
    const [stem, tail] = dot > name.lastIndexOf('/') ? [name.slice(0, dot), name.slice(dot)] : [name, ''];
    let candidate = name;
    for (let n = 2; taken.has(candidate.toLowerCase()); n++) candidate = `${stem}-${n}${tail}`;
    taken.add(candidate.toLowerCase());
    return candidate;
  });
}

