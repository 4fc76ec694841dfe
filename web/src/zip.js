// A zip archive of whole files, each entry compressed with deflate (method
// 8, fflate's raw deflate) or stored (method 0) when deflate would not make
// it smaller: local headers with their data, then the central directory and
// its end record. Names are UTF-8 (flag bit 11). Sizes must stay below
// 4 GiB (no zip64). The page makes it in its worker (see worker.js).
//
// zipParts makes it from files read in chunks and gives it as a list of
// parts (for a Blob): only one file's deflated bytes are held at a time, and
// a stored file's part is the file itself, so no file is held twice.
// makeZip is the same for files whole in memory, as one Uint8Array.
import { Deflate } from 'fflate';

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

// The CRC-32 of bytes, continued from crc (that of the bytes before them).
export function crc32(bytes, crc = 0) {
  crc ^= 0xffffffff;
  for (let i = 0; i < bytes.length; i++) crc = CRC_TABLE[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

// MS-DOS time and date of a Date, local time, two-second steps.
function dosTimeDate(date) {
  const year = Math.max(1980, Math.min(2107, date.getFullYear()));
  const time = (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1);
  const day = ((year - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate();
  return [time, day];
}

// One file deflated from its chunks: its CRC, its size and the deflated
// chunks.
function deflated(chunks) {
  const out = [];
  let crc = 0;
  let size = 0;
  let outSize = 0;
  const deflate = new Deflate({ level: 6 }, (data) => { out.push(data); outSize += data.length; });
  for (const chunk of chunks) {
    crc = crc32(chunk, crc);
    size += chunk.length;
    deflate.push(chunk);
  }
  deflate.push(new Uint8Array(0), true);
  return { crc, size, out, outSize };
}

// files: [{name, ...}]; chunksOf(file) gives a file's bytes as an iterable
// of Uint8Arrays, and is called twice for a file that is stored; whole(file)
// is the part that stands for a stored file's bytes. Returns the archive's
// parts, in order (Uint8Arrays, and whole(file) for the stored files).
export function zipParts(files, chunksOf, whole, date = new Date()) {
  const encoder = new TextEncoder();
  const [time, day] = dosTimeDate(date);
  const parts = [];
  const entries = [];
  let at = 0;
  // Little-endian fields into a new part.
  const record = (fields, name) => {
    const size = fields.reduce((n, [bytes]) => n + bytes, 0);
    const out = new Uint8Array(size + name.length);
    const view = new DataView(out.buffer);
    let put = 0;
    for (const [bytes, value] of fields) {
      if (bytes === 2) view.setUint16(put, value, true);
      else view.setUint32(put, value >>> 0, true);
      put += bytes;
    }
    out.set(name, put);
    parts.push(out);
    at += out.length;
  };
  // The fields both headers share, from "version needed" to the name length.
  const common = (e) => [[2, 20], [2, 0x0800], [2, e.method], [2, time], [2, day],
    [4, e.crc], [4, e.dataSize], [4, e.size], [2, e.name.length]];
  for (const file of files) {
    const { crc, size, out, outSize } = deflated(chunksOf(file));
    const stored = outSize >= size;
    const e = { name: encoder.encode(file.name), size, crc, method: stored ? 0 : 8, dataSize: stored ? size : outSize, offset: at };
    entries.push(e);
    record([[4, 0x04034b50], ...common(e), [2, 0]], e.name);
    if (stored) {
      parts.push(whole(file));
    } else {
      parts.push(...out);
    }
    at += e.dataSize;
  }
  const directory = at;
  for (const e of entries) {
    record([[4, 0x02014b50], [2, 20], ...common(e), [2, 0], [2, 0], [2, 0], [2, 0], [4, 0], [4, e.offset]], e.name);
  }
  record([[4, 0x06054b50], [2, 0], [2, 0], [2, entries.length], [2, entries.length],
    [4, at - directory], [4, directory], [2, 0]], new Uint8Array(0));
  return parts;
}

// files: [{name, bytes: Uint8Array}]; returns the archive as a Uint8Array.
export function makeZip(files, date = new Date()) {
  const parts = zipParts(files, (file) => [file.bytes], (file) => file.bytes, date);
  const out = new Uint8Array(parts.reduce((n, part) => n + part.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}
