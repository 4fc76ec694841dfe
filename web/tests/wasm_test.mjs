// The WebAssembly module under Node against the native command line: the
// samples (with each option that changes the text), the golden generated
// takes, a motion the fixed rules refuse but the tolerant reading takes,
// and broken input, to the same bytes and the same messages; a take too
// large for the module's memory gives the message of the native build.
// Every conversion runs twice, from the bytes in memory (Module.convert) and
// streamed between files (Module.convertTake, as the page converts), to the
// same answer; and the whole suite runs for the baseline module and for its
// WebAssembly SIMD build.
//
//   node --test web/tests/wasm_test.mjs
// with PELLWICK_WASM_DIR (pellwick.js and .wasm; default build/wasm/web),
// PELLWICK_WASM_SIMD_DIR (pellwick-simd.js and .wasm; default
// build/wasm-simd/web) and PELLWICK_NATIVE_DIR (the native release build;
// default build/release).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, dirname, join, resolve } from 'node:path';
import { before, describe, test } from 'node:test';
import { converter, generatedTake, makeTake, root, samples, scratchFolder } from './native_build.mjs';

const variants = [
  { name: 'baseline', dir: resolve(root, process.env.PELLWICK_WASM_DIR || 'build/wasm/web'), file: 'pellwick' },
  { name: 'SIMD', dir: resolve(root, process.env.PELLWICK_WASM_SIMD_DIR || 'build/wasm-simd/web'), file: 'pellwick-simd' },
];

let module;
let variant;  // the module's build: {name, dir, file}
const work = scratchFolder('pellwick-wasm-');
let serial = 0;

// The module of a build; file names its .js and .wasm in dir.
async function loadModule(dir, file) {
  const create = createRequire(import.meta.url)(join(dir, `${file}.js`));
  // The glue of emscripten 3.1.6 would fetch() the file path under Node 18+.
  return create({ wasmBinary: readFileSync(join(dir, `${file}.wasm`)) });
}


// The native conversion: its output's bytes (null when none) and its standard error.
function native(asfPath, amcPath, args = [], extension = '.bvh') {
  const bvh = join(work, `native-${serial++}${extension}`);
  const run = spawnSync(converter, [...args, asfPath, amcPath, bvh], { encoding: 'buffer' });
  let bytes = null;
  try {
    bytes = readFileSync(bvh);
  } catch {
    bytes = null;
  }
  return { status: run.status, bytes, messages: run.stderr.toString('utf8') };
}

// The output of Module.convertTake as one Buffer, or null.
const joined = (parts) => (parts ? Buffer.concat(parts.map((part) => Buffer.from(part))) : null);

// A take streamed from its files: the files under their base names, so that
// messages name those.
function streamed(mod, asfPath, amcPath, options = {}, bvhName = 'take.bvh', progress = undefined) {
  const answer = mod.convertTake({ name: basename(asfPath), path: resolve(asfPath) },
    { name: basename(amcPath), path: resolve(amcPath) }, { bvhName, options, progress });
  return { ...answer, bvh: joined(answer.parts) };
}

// The answer of Module.convert for the files' bytes, once the streamed
// conversion gave the same answer (its messages naming the files by their
// base names).
function wasm(asfPath, amcPath, options = {}, names = {}, progress = undefined) {
  const bvhName = names.bvh || 'take.bvh';
  const answer = module.convert(readFileSync(asfPath), readFileSync(amcPath), {
    asfName: asfPath, amcName: amcPath, bvhName, options, progress,
  });
  const take = streamed(module, asfPath, amcPath, options, bvhName);
  const what = `${basename(amcPath)} streamed`;
  assert.equal(take.optionError, answer.optionError, what);
  assert.equal(take.converted, answer.converted, what);
  const baseNamed = answer.messages.split(asfPath).join(basename(asfPath)).split(amcPath).join(basename(amcPath));
  assert.equal(take.messages, baseNamed, what);
  if (answer.bvh) assertSameBytes(take.bvh, Buffer.from(answer.bvh), what);
  else assert.equal(take.bvh, null, what);
  return answer;
}

function assertSameBytes(actual, expected, what) {
  assert.ok(actual, `${what}: the module converted nothing`);
  const a = Buffer.from(actual);
  if (a.equals(expected)) return;
  let at = 0;
  while (at < a.length && at < expected.length && a[at] === expected[at]) at++;
  const line = a.subarray(0, at).toString('latin1').split('\n').length;
  assert.fail(`${what}: ${a.length} bytes against ${expected.length} native, first difference at byte ${at} (line ${line})`);
}

for (const build of variants) describe(`the ${build.name} module`, () => {
  before(async () => {
    variant = build;
    module = await loadModule(build.dir, build.file);
  });

  describe('samples', () => {
    const motions = readFileSync(join(samples, 'list_amc.txt'), 'utf8').split(/\r?\n/).filter(Boolean);
    const variants = [
      { name: 'the fixed rules', options: {}, args: [] },
      { name: '120 frames per second', options: { fps: '120' }, args: ['--fps', '120'] },
      { name: 'a frame time', options: { 'frame-time': '0.01' }, args: ['--frame-time', '0.01'] },
      { name: 'a scale', options: { scale: '0.056444' }, args: ['--scale', '0.056444'] },
      { name: 'exact offsets', options: { offsets: 'exact' }, args: ['--offsets=exact'] },
      { name: 'tolerant reading', options: { tolerant: true }, args: ['--tolerant'] },
    ];
    for (const motion of motions) {
      for (const variant of variants) {
        test(`${motion} with ${variant.name}`, () => {
          const asf = join(samples, 'humanoid.asf');
          const amc = join(samples, motion);
          const expected = native(asf, amc, variant.args);
          assert.equal(expected.status, 0, expected.messages);
          const answer = wasm(asf, amc, variant.options);
          assert.equal(answer.optionError, '');
          assert.equal(answer.messages, '');
          assertSameBytes(answer.bvh, expected.bytes, motion);
        });
      }
    }
  });

  // The edits: the module's bytes are the native converter's for sets of them.
  describe('edits', () => {
    const sets = [
      { options: { preset: 'cmu' }, args: ['--preset', 'cmu'] },
      { options: { fps: '120', resample: '50', 'rest-frame': true, 'portable-root': true },
        args: ['--fps', '120', '--resample', '50', '--rest-frame', '--portable-root'] },
      { options: { 'first-frame': '5', 'last-frame': '90', 'drop-groups': 'fingers,fixed', units: 'cm' },
        args: ['--first-frame', '5', '--last-frame', '90', '--drop-groups', 'fingers,fixed', '--units', 'cm'] },
      { options: { 'start-time': '0.2', 'drop-bones': 'lhumerus', 'root-name': 'Hips', resample: '20' },
        args: ['--start-time', '0.2', '--drop-bones', 'lhumerus', '--root-name', 'Hips', '--resample', '20'] },
    ];
    for (const set of sets) {
      test(set.args.join(' '), () => {
        const asf = join(samples, 'humanoid.asf');
        const amc = join(samples, 'walk.amc');
        const expected = native(asf, amc, set.args);
        assert.equal(expected.status, 0, expected.messages);
        const answer = wasm(asf, amc, set.options);
        assert.equal(answer.optionError, '');
        assert.equal(answer.converted, true, answer.messages);
        assertSameBytes(answer.bvh, expected.bytes, 'walk.amc');
      });
    }
  });

  // A joint-name map given as its name and bytes: the module reads it as the
  // command line reads the file named in its folder, to the same bytes, and
  // refuses a bad map with the same message, naming the file and the line.
  describe('joint-name maps', () => {
    // A generated take has the 31 joints of the CMU skeleton, which the map covers.
    let asf;
    let amc;
    before(() => {
      [asf, amc] = generatedTake(work, 'humanoid', 40, 3);
    });
    function nativeIn(folder, args) {
      const out = join(work, `native-${serial++}.bvh`);
      const run = spawnSync(converter, [...args, asf, amc, out], { cwd: folder, encoding: 'utf8' });
      let bytes = null;
      try { bytes = readFileSync(out); } catch { bytes = null; }
      return { status: run.status, bytes, messages: run.stderr };
    }
    test('samples/maps/mixamo.map', () => {
      const expected = nativeIn(join(samples, 'maps'), ['--joint-names', 'mixamo.map']);
      assert.equal(expected.status, 0, expected.messages);
      const map = { name: 'mixamo.map', bytes: readFileSync(join(samples, 'maps', 'mixamo.map')) };
      const answer = wasm(asf, amc, { 'joint-names': map });
      assert.equal(answer.optionError, '', answer.optionError);
      assertSameBytes(answer.bvh, expected.bytes, 'mixamo.map');
    });
    test('a map naming a bone twice', () => {
      const folder = mkdtempSync(join(work, 'map-'));
      const text = '# a bad map\nlfemur LeftUpLeg\nroot Hips\nlfemur LeftLeg\n';
      writeFileSync(join(folder, 'bad.map'), text);
      const expected = nativeIn(folder, ['--joint-names', 'bad.map']);
      assert.notEqual(expected.status, 0);
      assert.equal(expected.bytes, null);
      const answer = wasm(asf, amc, { 'joint-names': { name: 'bad.map', bytes: Buffer.from(text) } });
      assert.match(answer.optionError, /bad\.map, line 4/);
      // The same reason, after the option's name (its label on the page).
      const reason = 'bad.map, line 4: the bone lfemur is named already on line 2';
      assert.equal(answer.optionError, `The joint-name map: ${reason}.`);
      assert.match(expected.messages, new RegExp(`^pellwick-convert: --joint-names: ${reason}$`, 'm'));
      assert.equal(answer.bvh, null);
    });
  });

  // The takes whose checksums tests/golden_test.cpp holds, and varied takes
  // with rotations next to Y = +-90 degrees, where sines and arcsines of
  // emscripten's C library printed other digits than glibc's before the
  // conversion took its own correctly rounded ones.
  describe('generated takes', () => {
    const takes = [
      ['humanoid', 1, 1], ['humanoid', 2000, 1], ['humanoid', 2000, 4], ['humanoid', 5003, 9],
      ['varied', 1, 1], ['varied', 2000, 1], ['varied', 3001, 7],
      ['varied', 1500, 2], ['varied', 1500, 5], ['varied', 1500, 16],
    ];
    for (const [kind, frames, seed] of takes) {
      test(`${kind} take, ${frames} frames, seed ${seed}`, () => {
        const [asf, amc] = generatedTake(work, kind, frames, seed);
        const expected = native(asf, amc);
        assert.equal(expected.status, 0, expected.messages);
        const answer = wasm(asf, amc);
        assert.equal(answer.messages, '');
        assertSameBytes(answer.bvh, expected.bytes, `${kind} ${frames}/${seed}`);
      });
    }
  });

  // glTF: the module's .glb and .gltf bytes are the native converter's,
  // chosen by the format option or by the output's name.
  describe('glTF', () => {
    const asf = join(samples, 'humanoid.asf');
    const amc = join(samples, 'walk.amc');
    const sets = [
      { options: { format: 'glb' }, args: [], extension: '.glb' },
      { options: {}, name: 'walk.glb', args: [], extension: '.glb' },
      { options: { format: 'gltf', figure: true }, args: ['--figure'], extension: '.gltf' },
      { options: { format: 'glb', figure: true, units: 'cm', 'first-frame': '10', resample: '50', 'root-name': 'Hips' },
        args: ['--figure', '--units', 'cm', '--first-frame', '10', '--resample', '50', '--root-name', 'Hips'],
        extension: '.glb' },
      { options: { format: 'glb', preset: 'cmu', scale: '0.056444' }, args: ['--preset', 'cmu', '--scale', '0.056444'],
        extension: '.glb' },
      { options: { format: 'glb', 'up-axis': 'z', 'rest-frame': true }, args: ['--up-axis', 'z', '--rest-frame'],
        extension: '.glb' },
    ];
    for (const set of sets) {
      test(`${JSON.stringify(set.options)}${set.name ? ` to ${set.name}` : ''}`, () => {
        const expected = native(asf, amc, set.args, set.extension);
        assert.equal(expected.status, 0, expected.messages);
        const answer = wasm(asf, amc, set.options, { bvh: set.name || 'walk.bvh' });
        assert.equal(answer.optionError, '');
        assert.equal(answer.converted, true, answer.messages);
        assert.equal(answer.messages, expected.messages);
        assertSameBytes(answer.bvh, expected.bytes, set.extension);
      });
    }

    test('generated takes', () => {
      for (const [kind, frames, seed] of [['humanoid', 2000, 4], ['varied', 3001, 7]]) {
        const [asf, amc] = generatedTake(work, kind, frames, seed);
        const expected = native(asf, amc, ['--figure'], '.glb');
        assert.equal(expected.status, 0, expected.messages);
        const answer = wasm(asf, amc, { format: 'glb', figure: true });
        assert.equal(answer.converted, true, answer.messages);
        assertSameBytes(answer.bvh, expected.bytes, `${kind} ${frames}/${seed}`);
      }
    });
  });

  describe('messages', () => {
    // walk.amc with each frame block's root line moved to the block's end.
    function rootLast(text) {
      const out = [];
      let held = null;
      for (const line of text.split('\n')) {
        if (/^\d+\s*$/.test(line)) {
          if (held) out.push(held);
          held = null;
          out.push(line);
        } else if (/^root\s/.test(line)) {
          held = line;
        } else {
          out.push(line);
        }
      }
      if (held) out.push(held);
      return out.join('\n');
    }

    test('a motion the fixed rules refuse: the same message, and with tolerant the same bytes and warning', () => {
      const asf = join(samples, 'humanoid.asf');
      const amc = join(work, 'root-last.amc');
      writeFileSync(amc, rootLast(readFileSync(join(samples, 'walk.amc'), 'latin1')), 'latin1');
      const refused = native(asf, amc);
      assert.equal(refused.status, 1);
      const answer = wasm(asf, amc);
      assert.equal(answer.converted, false);
      assert.equal(answer.bvh, null);
      // The page words the hint for its own check box.
      assert.match(refused.messages, /; pellwick-convert reads such files with --tolerant/);
      assert.equal(answer.messages, refused.messages.replace(
        '; pellwick-convert reads such files with --tolerant', '; tick Tolerant reading to read such files'));

      const read = native(asf, amc, ['--tolerant']);
      assert.equal(read.status, 0);
      const tolerant = wasm(asf, amc, { tolerant: true });
      assert.match(tolerant.messages, /^warning: /);
      assert.equal(tolerant.messages, read.messages);
      assertSameBytes(tolerant.bvh, read.bytes, 'tolerant');
    });

    const broken = [
      ['a cut root line', '1\nroot 1 2\n'],
      ['an unknown bone', '1\nroot 0 0 0 0 0 0\nnobody 1 2 3\n'],
      ['an empty motion', ''],
      ['no frame-number line', ':FULLY-SPECIFIED\n:DEGREES\n'],
      ['a number beyond the range', '1\nroot 1e999 0 0 0 0 0\n'],
    ];
    for (const [name, text] of broken) {
      test(`${name}: the command line's message, no BVH`, () => {
        const asf = join(samples, 'humanoid.asf');
        const amc = join(work, `broken-${serial++}.amc`);
        writeFileSync(amc, text);
        const expected = native(asf, amc);
        const answer = wasm(asf, amc);
        assert.equal(answer.converted, expected.status === 0, expected.messages);
        assert.equal(answer.messages, expected.messages);
        if (expected.status !== 0) assert.equal(answer.bvh, null);
      });
    }

    test('options the command line refuses are refused with the reason, and nothing is converted', () => {
      const asf = join(samples, 'humanoid.asf');
      const amc = join(samples, 'walk.amc');
      const cases = [
        [{ fps: '' }, 'The frame rate needs a number of frames per second above 0, not "".'],
        [{ fps: '0' }, 'The frame rate needs a number of frames per second above 0, not "0".'],
        [{ fps: '12,5' }, 'The frame rate needs a number of frames per second above 0, not "12,5".'],
        [{ 'frame-time': '-1' }, 'The frame time needs a number of seconds above 0, not "-1".'],
        [{ 'frame-time': '0.0000001' }, /^The frame time must lie between 0.000001 and 1000000 seconds/],
        [{ fps: '1e-9' }, /^The frame time must lie between/],
        [{ scale: '2e6' }, 'The scale needs a factor from 0.000001 to 1000000, not "2e6".'],
        [{ scale: 'abc' }, 'The scale needs a factor from 0.000001 to 1000000, not "abc".'],
        [{ offsets: 'loose' }, 'The offset rule needs standard or exact, not "loose".'],
        [{ jobs: '4' }, 'The page has no option "jobs".'],
        [{ fps: '120', 'frame-time': '0.01' }, /cannot be given together\.$/],
      ];
      for (const [options, reason] of cases) {
        const answer = wasm(asf, amc, options);
        if (typeof reason === 'string') assert.equal(answer.optionError, reason);
        else assert.match(answer.optionError, reason);
        assert.equal(answer.converted, false);
        assert.equal(answer.bvh, null);
      }
      // Blanks around a number are the field's, not the number's.
      assert.equal(wasm(asf, amc, { fps: ' 120 ' }).optionError, '');
    });

    // The values every front end answers alike (tests/convert/option_cases.tsv):
    // refused with the reason, the option named by its label, or converted to
    // the command line's bytes for the value without its blanks.
    test('the shared option cases get the answers of the command line', () => {
      const labels = Object.fromEntries(module.options().map((o) => [o.name, o.label]));
      const table = readFileSync(join(root, 'tests', 'convert', 'option_cases.tsv'), 'utf8');
      const asf = join(samples, 'humanoid.asf');
      const amc = join(samples, 'walk.amc');
      let cases = 0;
      for (const line of table.split('\n')) {
        if (!line || line.startsWith('#')) continue;
        const [name, value, reason] = line.split('\t');
        if (!(name in labels)) continue;  // an option the page does not offer
        cases++;
        const answer = wasm(asf, amc, { [name]: value });
        if (reason) {
          const worded = reason.replace('{name}', labels[name]);
          assert.equal(answer.optionError, `${worded[0].toUpperCase()}${worded.slice(1)}.`, line);
          assert.equal(answer.bvh, null, line);
        } else {
          const expected = native(asf, amc, [`--${name}`, value.trim()]);
          assert.equal(answer.optionError, '', line);
          assertSameBytes(answer.bvh, expected.bytes, line);
        }
      }
      assert.ok(cases > 10, `${cases} cases`);
    });

    test('the page has a field for every option the converter offers it', () => {
      const page = readFileSync(join(root, 'web', 'src', 'index.html'), 'utf8');
      const names = module.options().map((option) => option.name);
      assert.deepEqual(names, ['fps', 'frame-time', 'scale', 'offsets', 'preset', 'units',
        'portable-root', 'first-frame', 'last-frame', 'start-time', 'end-time', 'resample', 'drop-bones',
        'drop-groups', 'joint-names', 'root-name', 'rest-frame', 'format', 'figure', 'up-axis', 'tolerant']);
      for (const name of names) assert.match(page, new RegExp(`id="${name}"`), name);
    });

    test('a take larger than the memory the module may use: the message, and the module converts on', async () => {
      const small = await loadModule(variant.dir, variant.file.replace('pellwick', 'pellwick-small-memory'));
      const folder = mkdtempSync(join(work, 'large-'));
      // 30,000 frames: 22 MB of motion text, more than 64 MB once read and written.
      const made = spawnSync(makeTake, ['30000', folder, '1', 'humanoid'], { encoding: 'utf8' });
      assert.equal(made.status, 0, made.stderr);
      const asf = readFileSync(join(folder, 'take.asf'));
      const answer = small.convert(asf, readFileSync(join(folder, 'take.amc')), { amcName: 'large.amc' });
      assert.equal(answer.converted, false);
      assert.equal(answer.bvh, null);
      assert.equal(answer.messages, 'Error: Can not allocate memory !\nThis error is found in ASFAMC, line 28.\n');
      const samplesAsf = readFileSync(join(samples, 'humanoid.asf'));
      const after = small.convert(samplesAsf, readFileSync(join(samples, 'walk.amc')), {});
      assert.ok(after.converted);
      // Streamed, the same take needs a batch of frames in memory, not the
      // texts: it converts in the small module, to the native bytes.
      const take = streamed(small, join(folder, 'take.asf'), join(folder, 'take.amc'));
      assert.equal(take.messages, '');
      assertSameBytes(take.bvh, native(join(folder, 'take.asf'), join(folder, 'take.amc')).bytes, 'the large take streamed');
    });

    test('progress grows from the start to the end, in steps of at least 1%', () => {
      const seen = [];
      const answer = wasm(join(samples, 'humanoid.asf'), join(samples, 'walk.amc'), {}, {},
        (fraction) => seen.push(fraction));
      assert.ok(answer.converted);
      assert.ok(seen.length >= 50 && seen.length <= 100, `${seen.length} reports`);
      for (let i = 1; i < seen.length; i++) assert.ok(seen[i] >= seen[i - 1] + 0.01 - 1e-12);
      assert.ok(seen[seen.length - 1] >= 0.99);
      // Streamed, the same steps.
      const streamedSeen = [];
      streamed(module, join(samples, 'humanoid.asf'), join(samples, 'walk.amc'), {}, 'take.bvh',
        (fraction) => streamedSeen.push(fraction));
      assert.deepEqual(streamedSeen, seen);
    });
  });

  test('the module pairs takes as the native folder mode does', () => {
    const tree = mkdtempSync(join(work, 'tree-'));
    const files = ['in/01/01.asf', 'in/01/01_01.amc', 'in/01/01_02.AMC', 'in/hdm/HDM_bd.asf', 'in/hdm/HDM_bd_01.amc',
      'in/two/a.asf', 'in/two/b.asf', 'in/two/07_01.amc', 'in/loose.amc', 'in/Sujet \u00e9t\u00e9/S\u00fc 1.amc'];
    for (const file of files) {
      mkdirSync(join(tree, dirname(file)), { recursive: true });
      writeFileSync(join(tree, file), '');
    }
    const run = spawnSync(converter, ['--dry-run', '--folder', 'in', 'out'], { cwd: tree, encoding: 'utf8' });
    assert.equal(run.status, 1);
    const nativePairs = run.stdout.split('\n').filter(Boolean).map((line) => line.split('\t').slice(0, 2));
    const nativeProblems = run.stderr.split('\n').filter(Boolean).map((line) => line.replace(/^Error: {2}/, '').replace(/ !$/, ''));
    const pairings = module.pairTakes(files);
    const paired = pairings.filter((p) => p.skeleton !== null);
    assert.deepEqual(paired.map((p) => [p.skeleton, p.motion]).sort(), nativePairs.sort());
    assert.deepEqual(pairings.filter((p) => p.skeleton === null).map((p) => p.problem).sort(), nativeProblems.sort());
    assert.deepEqual(paired.map((p) => p.rule).sort(), ['only in folder', 'subject name', 'subject name']);
    const two = pairings.find((p) => p.motion === 'in/two/07_01.amc');
    assert.deepEqual(two.candidates, ['in/two/a.asf', 'in/two/b.asf']);
  });
});
