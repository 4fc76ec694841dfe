// The 3D view's reader and clock under Node (no browser): bvh_index.js,
// which reads a take frame by frame from a string, bytes or a Blob, gives
// every frame the numbers of the plain whole-text parse (bvh.js), on a large
// generated take and on small texts with the line shapes that trip an index
// (CR LF, blank lines, lines cut by the chunks, a long header, names
// beyond ASCII), and fails with the plain parse's line; playback.js shows
// the right frame at a time, a speed and against a second take.
//
//   node --test web/tests/viewer_reader_test.mjs
// with PELLWICK_NATIVE_DIR (default build/release) for the generated take.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, test } from 'node:test';
import { parseBvh, pose } from '../src/bvh.js';
import { openBvh } from '../src/bvh_index.js';
import { comparedFrame, frameAt, playedFrame, timeOf } from '../src/playback.js';

const root = resolve(new URL('../..', import.meta.url).pathname);
const nativeDir = resolve(root, process.env.PELLWICK_NATIVE_DIR || 'build/release');
const work = mkdtempSync(join(tmpdir(), 'pellwick-reader-'));
after(() => rmSync(work, { recursive: true, force: true }));

// The take read as each kind of source the view is given.
const sources = (text) => {
  const bytes = new TextEncoder().encode(text);
  // A Blob of parts, as a converter writing in pieces gives it, cut at odd places.
  const parts = [];
  for (let at = 0, size = 1; at < bytes.length; at += size, size = size * 3 + 1) parts.push(bytes.subarray(at, at + size));
  const larger = new Uint8Array(bytes.length + 2);
  larger.set(bytes);
  return {
    string: text, bytes, blob: new Blob([bytes]), 'Blob of parts': new Blob(parts), 'bytes of a larger buffer': larger.subarray(0, bytes.length),
  };
};

async function assertSameTake(text, options = {}) {
  const plain = parseBvh(text);
  for (const [kind, data] of Object.entries(sources(text))) {
    const take = await openBvh(data, options);
    assert.deepEqual([take.frameCount, take.channelCount, take.frameTime], [plain.frameCount, plain.channelCount, plain.frameTime], kind);
    assert.deepEqual(take.joints.map((j) => [j.name, j.offset, j.channels]), plain.joints.map((j) => [j.name, j.offset, j.channels]), kind);
    for (let f = 0; f < plain.frameCount; f++) {
      const numbers = await take.frame(f);
      assert.deepEqual(numbers, plain.frame(f), `${kind}, frame ${f}`);
      assert.deepEqual(await take.frameAlone(f), numbers, `${kind}, frame ${f} alone`);
    }
    if (/blob/i.test(kind) && plain.frameCount > 0) assert.equal(take.framesNow(plain.frameCount - 1) !== null, true, 'a block read is kept');
  }
  return plain;
}

test('a large generated take: every frame read from a string, bytes or a Blob equals the whole-text parse', async () => {
  const made = spawnSync(join(nativeDir, 'bench/pellwick_make_take'), ['20000', work, '5', 'humanoid'], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  const bvh = join(work, 'take.bvh');
  const run = spawnSync(join(nativeDir, 'cli/pellwick-convert'), [join(work, 'take.asf'), join(work, 'take.amc'), bvh], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  const text = readFileSync(bvh, 'latin1');
  assert.ok(text.length > 10e6, `the take is ${text.length} bytes`);
  // Chunks of an odd size, so that lines are cut at every place.
  const plain = await assertSameTake(text, { chunkSize: 1000003 });
  assert.equal(plain.frameCount, 20000);
  // The blocks kept are dropped oldest first: frames far apart, read back
  // and forth, stay right.
  const take = await openBvh(new Blob([text]), { chunkSize: 65537 });
  for (const f of [19999, 0, 10000, 19998, 1, 5000, 0, 19999]) assert.deepEqual(await take.frame(f), plain.frame(f), `frame ${f}`);
  assert.deepEqual(pose(take, await take.frame(123)), pose(plain, plain.frame(123)));
});

// A small take with the given frame lines (joined as given).
const header = (name = 'Hips', frames = 3) => [
  'HIERARCHY', `ROOT ${name}`, '{', '  OFFSET 0.0 0.0 0.0', '  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation',
  '  JOINT Spine', '  {', '    OFFSET 0.0 10.0 0.0', '    CHANNELS 3 Zrotation Xrotation Yrotation',
  '    End Site', '    {', '      OFFSET 0.0 5.0 0.0', '    }', '  }', '}', 'MOTION', `Frames: ${frames}`, 'Frame Time: 0.033333',
];
const frame = (f) => `${f}.5 ${-f} 1e-3 ${f * 10} -0.25 ${f % 7} 3 ${f}.125 -${f}`;
const frames = (count) => Array.from({ length: count }, (_, f) => frame(f));
// A header longer than the first piece the reader looks at (64 KB).
const longHeader = () => {
  const lines = header('Hips', 2);
  const joints = [];
  for (let j = 0; j < 1500; j++) joints.push(`  JOINT Extra${j}`, '  {', '    OFFSET 0.0 1.0 0.0', '  }');
  lines.splice(lines.indexOf('  JOINT Spine'), 0, ...joints);
  return lines;
};

test('small takes: line shapes and chunk cuts read as the whole-text parse reads them', async () => {
  const cases = [
    ['LF, a line break at the end', [...header(), ...frames(3)].join('\n') + '\n'],
    ['no line break at the end', [...header(), ...frames(3)].join('\n')],
    ['CR LF', [...header(), ...frames(3)].join('\r\n') + '\r\n'],
    ['blank lines (empty, spaces, CR) between the frames', [...header(), frame(0), '', '   ', '\r', frame(1), '\t', frame(2), ''].join('\n')],
    ['frame lines starting with blanks', [...header(), ...frames(3).map((l) => `  \t${l}`)].join('\n')],
    ['lines after the frames are not read', [...header(), ...frames(3), 'trailing words', ''].join('\n')],
    ['names beyond ASCII (bytes and code units differ)', [...header('Hüfte_ß_日本', 3), ...frames(3)].join('\n')],
    ['a header longer than the first piece', [...longHeader(), ...frames(2)].join('\n')],
    ['no frames', [...header('Hips', 0)].join('\n')],
  ];
  for (const [what, text] of cases) {
    for (const chunkSize of [1, 7, 64, 1 << 22]) {
      await assertSameTake(text, { chunkSize }).catch((error) => {
        error.message = `${what}, chunks of ${chunkSize}: ${error.message}`;
        throw error;
      });
    }
  }
});

test('bad takes fail with the line: the header and a short take at once, a bad frame when it is read', async () => {
  const plainFailure = (text) => {
    try {
      parseBvh(text);
    } catch (error) {
      return error.message;
    }
    return null;
  };
  const badOffset = header().map((line) => (line === '    OFFSET 0.0 10.0 0.0' ? '    OFFSET 0.0 ten 0.0' : line));
  for (const [what, text] of [
    ['a bad OFFSET', [...badOffset, ...frames(3)].join('\n')],
    ['no Frame Time', header().slice(0, -1).join('\n')],
    ['a cut Frame Time line is not read as a shorter number', header().join('\n').slice(0, -1).replace(/0\.03333$/, '0.0')],
  ]) {
    for (const data of Object.values(sources(text))) {
      await assert.rejects(openBvh(data, { chunkSize: 5 }), { message: plainFailure(text) }, what);
    }
  }
  const short = [...header('Hips', 5), ...frames(3)].join('\n');
  for (const data of Object.values(sources(short))) {
    await assert.rejects(openBvh(data), { message: 'BVH line 21: the text ends after 3 of the 5 frames its Frames line gives' });
  }
  // A frame with a number too few: the other frames show; it fails as the plain parse does.
  const lines = [...header(), frame(0), '', frame(1).replace(/ \S+$/, ''), frame(2)];
  const text = lines.join('\n');
  assert.equal(plainFailure(text), 'BVH line 21: frame 2 has 8 values, not 9');
  for (const data of Object.values(sources(text))) {
    const take = await openBvh(data);
    assert.deepEqual([...(await take.frame(2))], frame(2).split(' ').map(Number));
    await assert.rejects(take.frame(1), { message: 'BVH line 21: frame 2 has 8 values, not 9' });
    await assert.rejects(take.frameAlone(1), { message: 'BVH line 21: frame 2 has 8 values, not 9' });
    await assert.rejects(take.frame(3), RangeError);
  }
  await assert.rejects(openBvh(42), /neither text, bytes nor a Blob/);
});

test('the clock: the frame at a time, played at a speed, and the compared take\'s frame', () => {
  // Every frame's own start time gives that frame, at frame times not exact in binary.
  for (const frameTime of [0.008333, 0.033333, 0.1, 1 / 120]) {
    for (let f = 0; f < 200000; f += 997) assert.equal(frameAt(timeOf(f, frameTime), frameTime, 200000), f, `${frameTime}, frame ${f}`);
  }
  assert.equal(frameAt(-1, 0.1, 10), 0);
  assert.equal(frameAt(0.35, 0.1, 10), 3);
  assert.equal(frameAt(99, 0.1, 10), 9);
  assert.equal(frameAt(1, 0.1, 0), 0);
  // [from, elapsed ms, speed, frame time, frames, frame shown]
  for (const [from, elapsed, speed, frameTime, count, shown] of [
    [0, 0, 1, 1 / 30, 240, 0],
    [0, 1000, 1, 1 / 30, 240, 30],
    [0, 1000, 0.25, 1 / 30, 240, 7],
    [0, 1000, 2, 1 / 30, 240, 60],
    [10, 500, 0.5, 0.1, 100, 12],
    [230, 1000, 1, 1 / 30, 240, 20], // looped round
    [0, 8000, 1, 1 / 30, 240, 0], // the whole take, back at its start
    [0, 1000, 1, 0.008333, 100000, 120],
    [0, 999, 1, 0.008333, 100000, 119],
  ]) {
    assert.equal(playedFrame(from, elapsed, speed, frameTime, count), shown, `${from} + ${elapsed} ms at ${speed}x, ${frameTime}`);
  }
  // [frame, frame time, the other's frame time, its frames, its frame]
  for (const [f, frameTime, other, count, expected] of [
    [0, 0.033333, 0.033333, 240, 0],
    [150, 0.033333, 0.033333, 240, 150],
    [280, 0.033333, 0.033333, 240, 239], // it has ended: its last frame
    [8, 0.0125, 0.05, 100, 2], // 80 per second against 20
    [4, 0.05, 0.0125, 100, 16],
    [3, 0.1, 0.25, 100, 1], // 0.3 s is within frame 1 (0.25 s to 0.5 s)
    [5, 0.1, 0.25, 100, 2],
    // A BVH's printed frame time against its glTF's, from single-precision keys: one rate, frame for frame.
    [1, 0.033333, Math.fround(299 / 30) / 299, 300, 1],
    [19999, 0.008333, 1 / 120, 20000, 19999],
    [1, 1 / 120, 0.008333, 20000, 1],
    [300, 0.033333, 1 / 30, 300, 299],
    [1, 0.033333, 0.0333, 300, 1], // 0.033333 s is within frame 1 at 0.0333 s, not a rate of its own
    [3000, 0.033333, 0.0333, 4000, 3002],
  ]) {
    assert.equal(comparedFrame(f, frameTime, other, count), expected, `frame ${f} at ${frameTime} against ${other}`);
  }
});
