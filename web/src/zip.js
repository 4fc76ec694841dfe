// A zip archive of whole files, each entry compressed with deflate (method
// 8, fflate's raw deflate) or stored (method 0) when deflate would not make
// it smaller: local headers with their data, then the central directory and
// its end record. Names are UTF-8 (flag bit 11). Sizes must stay below
// 4 GiB (no zip64). The page makes it in its worker (see worker.js).
import { deflateSync } from 'fflate';

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export function crc32(bytes) {
  let crc = 0xffffffff;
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

// files: [{name, bytes: Uint8Array}]; returns the archive as a Uint8Array.
export function makeZip(files, date = new Date()) {
  const encoder = new TextEncoder();
  const [time, day] = dosTimeDate(date);
  const entries = files.map((file) => {
    const deflated = deflateSync(file.bytes, { level: 6 });
    const stored = deflated.length >= file.bytes.length;
    return {
      name: encoder.encode(file.name),
      size: file.bytes.length,
      data: stored ? file.bytes : deflated,
      method: stored ? 0 : 8,
      crc: crc32(file.bytes),
    };
  });
  let size = 22;
  for (const e of entries) size += 30 + e.name.length + e.data.length + 46 + e.name.length;
  const out = new Uint8Array(size);
  const view = new DataView(out.buffer);
  let at = 0;
  const u16 = (v) => { view.setUint16(at, v, true); at += 2; };
  const u32 = (v) => { view.setUint32(at, v >>> 0, true); at += 4; };
  const put = (bytes) => { out.set(bytes, at); at += bytes.length; };
  // The fields both headers share, from "version needed" to the name length.
  const common = (e) => {
    u16(20); u16(0x0800); u16(e.method); u16(time); u16(day);
    u32(e.crc); u32(e.data.length); u32(e.size); u16(e.name.length);
  };
  for (const e of entries) {
    e.offset = at;
    u32(0x04034b50); common(e); u16(0); put(e.name); put(e.data);
  }
  const directory = at;
  for (const e of entries) {
    u32(0x02014b50); u16(20); common(e);
    u16(0); u16(0); u16(0); u16(0); u32(0); u32(e.offset); put(e.name);
  }
  const directorySize = at - directory;
  u32(0x06054b50); u16(0); u16(0); u16(entries.length); u16(entries.length);
  u32(directorySize); u32(directory); u16(0);
  return out;
}
