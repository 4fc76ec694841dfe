// The names of the files the page makes: each motion's BVH beside it
// (07/07_12.amc gives 07/07_12.bvh), each one once in a set.

export function bvhNameOf(amcName) {
  const dot = amcName.lastIndexOf('.');
  return `${dot > 0 ? amcName.slice(0, dot) : amcName}.bvh`;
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

