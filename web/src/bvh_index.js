// Reads a BVH take of any size frame by frame: the header once, then an
// index of where each frame's line starts and ends (found in chunks, the
// page running between them), and a frame's numbers only when it is asked
// for. The text may be a string, the bytes of it (a Uint8Array or an
// ArrayBuffer) or a Blob (read with Blob.slice), so a take held in parts
// is never joined into one string.
//
// openBvh(data, {chunkSize, onProgress}) resolves to a take with the
// fields of parseBvh's (joints, channelCount, frameCount, frameTime) and
//   framesNow(f): frame f's numbers when its block of lines is at hand (always for a
//     string or bytes), else null;
//   frame(f): a promise of them, reading the block (and keeping it; a few
//     dozen megabytes of blocks are kept, the least recently used dropped);
//   frameAlone(f): a promise of them, reading that one line and keeping nothing.
// A frame's numbers are those parseBvh reads (the same words through
// Number). Offsets are in the source's own units: UTF-16 code units of a
// string, bytes of the others; the line breaks and numbers of the motion are
// ASCII, so both find the same lines. Failures are Errors naming the line.
import { frameNumbers, readHeader } from './bvh.js';

const NEWLINE = { string: '\n', bytes: 10 };
// Space, tab, carriage return, form feed, vertical tab: a line made of these is blank.
const BLANK_UNITS = new Set([32, 9, 13, 12, 11]);

// The source as {size, kind, now(start, end) (in memory only), read(start, end)}.
function sourceOf(data) {
  if (typeof data === 'string') {
    const now = (start, end) => data.slice(start, end);
    return { size: data.length, kind: 'string', now, read: async (start, end) => now(start, end) };
  }
  if (data instanceof ArrayBuffer) data = new Uint8Array(data);
  if (ArrayBuffer.isView(data)) {
    const bytes = new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
    const now = (start, end) => bytes.subarray(start, end);
    return { size: bytes.length, kind: 'bytes', now, read: async (start, end) => now(start, end) };
  }
  if (typeof Blob !== 'undefined' && data instanceof Blob) {
    const read = async (start, end) => new Uint8Array(await data.slice(start, end).arrayBuffer());
    return { size: data.size, kind: 'bytes', now: null, read };
  }
  throw new Error('the take is neither text, bytes nor a Blob');
}

const decoder = new TextDecoder();
const textOf = (piece) => (typeof piece === 'string' ? piece : decoder.decode(piece));
const unitAt = (piece, i) => (typeof piece === 'string' ? piece.charCodeAt(i) : piece[i]);
const isBlank = (piece) => /^\s*$/.test(textOf(piece));

// Lets the page run between chunks.
const pause = () => new Promise((resolve) => setTimeout(resolve, 0));

// The header from the source's start: the fields and where the motion's
// lines start (offset and line number). A longer start is read while the
// header runs past it.
async function readStart(source) {
  for (let length = 64 * 1024; ; length *= 4) {
    const whole = length >= source.size;
    const piece = await source.read(0, Math.min(length, source.size));
    const newline = NEWLINE[source.kind];
    let at = 0;
    let line = 0;
    // Only whole lines: a cut one could pass for a shorter number.
    const nextLine = () => {
      if (at >= piece.length) return null;
      let end = piece.indexOf(newline, at);
      if (end < 0) {
        if (!whole) return null;
        end = piece.length;
      }
      const text = textOf(piece.slice(at, end));
      at = end + 1;
      line++;
      return text;
    };
    let header = null;
    let shortOfText = false;
    try {
      header = readHeader(nextLine, (why) => {
        shortOfText = !whole && why === 'the text ends early';
        throw new Error(`BVH line ${line}: ${why}`);
      });
    } catch (error) {
      if (!shortOfText) throw error;
    }
    if (header) return { header, at: Math.min(at, source.size), line };
  }
}

// Where each of the frames' lines starts and ends (Float64Arrays) and the
// line number of each (from 1), blank lines passed over.
async function indexFrames(source, header, from, lineBefore, chunkSize, onProgress) {
  const count = header.frameCount;
  const starts = new Float64Array(count);
  const ends = new Float64Array(count);
  const lines = new Float64Array(count);
  const newline = NEWLINE[source.kind];
  let found = 0;
  let line = lineBefore;
  let lineStart = from;
  let first = -1; // the line's first unit, once seen (-1: none yet)
  // Takes the line that ends at end (piece holds the text from pieceStart):
  // a frame's unless it is blank. A line whose first unit is blank may still
  // hold numbers: its text decides, read again (a promise) when it began in
  // an earlier piece.
  const take = (end, piece, pieceStart) => {
    line++;
    if (end <= lineStart) return null;
    const record = (start, number) => {
      starts[found] = start;
      ends[found] = end;
      lines[found] = number;
      found++;
    };
    if (!BLANK_UNITS.has(first)) {
      record(lineStart, line);
      return null;
    }
    if (lineStart >= pieceStart) {
      if (!isBlank(piece.slice(lineStart - pieceStart, end - pieceStart))) record(lineStart, line);
      return null;
    }
    const [start, number] = [lineStart, line];
    return source.read(start, end).then((text) => {
      if (!isBlank(text)) record(start, number);
    });
  };
  for (let pieceStart = from; pieceStart < source.size && found < count; pieceStart += chunkSize) {
    const piece = await source.read(pieceStart, Math.min(source.size, pieceStart + chunkSize));
    let at = 0;
    while (found < count) {
      if (first < 0 && lineStart - pieceStart < piece.length) first = unitAt(piece, lineStart - pieceStart);
      const end = piece.indexOf(newline, at);
      if (end < 0) break;
      const reading = take(pieceStart + end, piece, pieceStart);
      if (reading) await reading;
      at = end + 1;
      lineStart = pieceStart + at;
      first = -1;
    }
    if (onProgress) onProgress(Math.min(1, (pieceStart + piece.length) / source.size));
    if (source.now) await pause();
  }
  // The last line may have no line break.
  if (found < count && lineStart < source.size) {
    const piece = await source.read(lineStart, source.size);
    first = unitAt(piece, 0);
    const reading = take(source.size, piece, lineStart);
    if (reading) await reading;
  }
  if (found < count) {
    throw new Error(`BVH line ${line}: the text ends after ${found} of the ${count} frames its Frames line gives`);
  }
  return { starts, ends, lines };
}

export async function openBvh(data, { chunkSize = 4 * 1024 * 1024, onProgress = null } = {}) {
  const source = sourceOf(data);
  const { header, at, line } = await readStart(source);
  const { starts, ends, lines } = await indexFrames(source, header, at, line, chunkSize, onProgress);
  const { frameCount, channelCount } = header;
  const numbers = (text, f) => frameNumbers(textOf(text), channelCount, f, (why) => {
    throw new Error(`BVH line ${lines[f]}: ${why}`);
  });

  // Blocks of frames of about 256 KB of text each; up to 32 MB of them kept.
  const average = frameCount > 0 ? (ends[frameCount - 1] - starts[0]) / frameCount : 1;
  const perBlock = Math.max(1, Math.floor((256 * 1024) / Math.max(1, average)));
  const keep = Math.max(2, Math.floor((32 * 1024 * 1024) / (perBlock * Math.max(1, average))));
  const blocks = new Map(); // block number -> {start, piece}, oldest first
  const loading = new Map();
  const blockRange = (b) => [starts[b * perBlock], ends[Math.min(frameCount, (b + 1) * perBlock) - 1]];
  const keepBlock = (b, start, piece) => {
    blocks.set(b, { start, piece });
    if (blocks.size > keep) blocks.delete(blocks.keys().next().value);
    return blocks.get(b);
  };
  const lineIn = (block, f) => block.piece.slice(starts[f] - block.start, ends[f] - block.start);
  const check = (f) => {
    if (!(Number.isInteger(f) && f >= 0 && f < frameCount)) throw new RangeError(`no frame ${f} in a take of ${frameCount}`);
  };

  const framesNow = (f) => {
    check(f);
    const b = Math.floor(f / perBlock);
    let block = blocks.get(b);
    if (block) {
      // The most recently used goes last.
      blocks.delete(b);
      blocks.set(b, block);
    } else if (source.now) {
      const [start, end] = blockRange(b);
      block = keepBlock(b, start, source.now(start, end));
    } else {
      return null;
    }
    return numbers(lineIn(block, f), f);
  };
  const frame = async (f) => {
    const now = framesNow(f);
    if (now) return now;
    const b = Math.floor(f / perBlock);
    if (!loading.has(b)) {
      const [start, end] = blockRange(b);
      loading.set(b, source.read(start, end).then((piece) => keepBlock(b, start, piece)).finally(() => loading.delete(b)));
    }
    return numbers(lineIn(await loading.get(b), f), f);
  };
  const frameAlone = async (f) => {
    check(f);
    return numbers(await source.read(starts[f], ends[f]), f);
  };
  return { ...header, framesNow, frame, frameAlone, frameLines: lines };
}
