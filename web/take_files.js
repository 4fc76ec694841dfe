// Appended to the module's glue (--post-js): a take converted between files,
// so that neither its motion nor its output is ever whole in the module's
// memory.
//
//   Module.convertTake(asf, amc, request) -> answer
//
// asf and amc are {name, blob} (a File or Blob, read by slices as the
// converter asks for them: WORKERFS, in a worker) or {name, path} (a file of
// the machine, under Node: NODEFS). request holds bvhName, options (as for
// Module.convert; a joint-name map as {name, bytes}), progress and, if
// wanted, onOutput (below). The files
// appear under their names (links to the mounted inputs) in /take, the
// working folder, so that messages name them as the user gave them; a map is
// written there too. Every file written in /take during the conversion hands
// its bytes out as they are written instead of keeping them, so answer holds
// optionError, converted, messages and parts: the output's bytes as
// Uint8Arrays in their order (null when nothing was converted). With
// request.onOutput, each block goes to it as it is written instead, and
// parts is null: the caller keeps them only if answer.converted.
//
// What a take put in place is removed after it (and the output's blocks
// handed over), so a module converts take after take; but its memory, once
// grown, stays: the page makes a fresh module for each take.
/* global Module, FS, MEMFS */
(function () {
  // The folder whose files hand their bytes out, while a take converts,
  // and where to (null: kept on the file's node, as parts).
  let handingOut = null;
  let handOut = null;

  if (!MEMFS.ops_table) FS.writeFile('/.probe', '');
  const fileStream = MEMFS.ops_table.file.stream;
  const keptWrite = fileStream.write;
  fileStream.write = function (stream, buffer, offset, length, position, canOwn) {
    const node = stream.node;
    if (handingOut === null || node.parent !== handingOut) {
      return keptWrite.call(this, stream, buffer, offset, length, position, canOwn);
    }
    // The converter writes its files from the start to the end, in order.
    if (position !== node.usedBytes) throw new FS.ErrnoError(28);
    if (length > 0) {
      const bytes = new Uint8Array(buffer.buffer, buffer.byteOffset + offset, length).slice();
      if (handOut) {
        handOut(bytes);
      } else {
        if (!node.parts) node.parts = [];
        node.parts.push(bytes);
      }
    }
    node.usedBytes += length;
    node.timestamp = Date.now();
    return length;
  };

  // A File is read through WORKERFS one read of the converter (64 KB) at a
  // time, each a slice read of its own; here the reads take 4 MB slices,
  // kept on the file's node until a read goes beyond them.
  const workerStream = FS.filesystems.WORKERFS && FS.filesystems.WORKERFS.stream_ops;
  if (workerStream) {
    const readAhead = 4 << 20;
    workerStream.read = function (stream, buffer, offset, length, position) {
      const node = stream.node;
      if (position >= node.size || length <= 0) return 0;
      const wanted = Math.min(length, node.size - position);
      let held = node.held;
      if (!held || position < held.start || position + wanted > held.start + held.bytes.length) {
        const end = Math.min(node.size, position + Math.max(wanted, readAhead));
        const slice = node.contents.slice(position, end);
        held = { start: position, bytes: new Uint8Array(FS.filesystems.WORKERFS.reader.readAsArrayBuffer(slice)) };
        node.held = held;
      }
      const from = position - held.start;
      buffer.set(held.bytes.subarray(from, from + wanted), offset);
      return wanted;
    };
  }

  const baseName = (name, fallback) => {
    const base = String(name).slice(String(name).lastIndexOf('/') + 1);
    return base === '' || base === '.' || base === '..' ? fallback : base;
  };

  // Mounts file at /inN and links it into folder under its name.
  function placeInput(file, index, folder) {
    const mount = `/in${index}`;
    FS.mkdir(mount);
    let target;
    if (file.blob) {
      FS.mount(FS.filesystems.WORKERFS, { blobs: [{ name: 'file', data: file.blob }] }, mount);
      target = `${mount}/file`;
    } else {
      const slash = file.path.lastIndexOf('/');
      FS.mount(FS.filesystems.NODEFS, { root: slash > 0 ? file.path.slice(0, slash) : '/' }, mount);
      target = `${mount}/${file.path.slice(slash + 1)}`;
    }
    const name = baseName(file.name, index === 0 ? 'skeleton.asf' : 'motion.amc');
    FS.symlink(target, `${folder}/${name}`);
    return name;
  }

  // The options, each map written into folder and given by its name.
  function withMaps(options, folder, taken) {
    const given = {};
    for (const [key, value] of Object.entries(options || {})) {
      if (value && typeof value === 'object' && value.bytes !== undefined) {
        let name = baseName(value.name, 'map.txt');
        while (taken.includes(name)) name = `map-${name}`;
        taken.push(name);
        FS.writeFile(`${folder}/${name}`, value.bytes);
        given[key] = name;
      } else {
        given[key] = value;
      }
    }
    return given;
  }

  // Removes what a take put in place, however far it came.
  function clearUp(folder) {
    const quietly = (step) => {
      try {
        step();
      } catch (error) {
        if (!(error instanceof FS.ErrnoError)) throw error;
      }
    };
    FS.chdir('/');
    quietly(() => {
      for (const name of FS.readdir(folder)) {
        if (name !== '.' && name !== '..') FS.unlink(`${folder}/${name}`);
      }
    });
    quietly(() => FS.rmdir(folder));
    for (const mount of ['/in0', '/in1']) {
      quietly(() => FS.unmount(mount));
      quietly(() => FS.rmdir(mount));
    }
  }

  Module['convertTake'] = function (asf, amc, request) {
    const folder = '/take';
    const bvhName = baseName(request.bvhName || 'motion.bvh', 'motion.bvh');
    clearUp(folder);
    try {
      FS.mkdir(folder);
      const names = [placeInput(asf, 0, folder), placeInput(amc, 1, folder), bvhName];
      const options = withMaps(request.options, folder, names);
      FS.chdir(folder);
      handingOut = FS.lookupPath(folder).node;
      handOut = typeof request.onOutput === 'function' ? request.onOutput : null;
      const answer = Module['convertFiles'](names[0], names[1], bvhName, { options, progress: request.progress });
      handingOut = null;
      const output = FS.analyzePath(`${folder}/${bvhName}`);
      answer.parts = answer.converted && output.exists && !handOut ? output.object.parts || [] : null;
      return answer;
    } finally {
      handingOut = null;
      handOut = null;
      clearUp(folder);
    }
  };
})();
