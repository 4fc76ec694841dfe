// The page in headless Chromium, driven as a user drives it: files picked,
// options set, Convert pressed, each BVH and the zip downloaded and
// compared with the native command line's bytes; a broken motion shows
// the command line's message; the 3D view draws the take, plays it and
// follows the frame slider; a long take leaves the page running while the
// progress bar moves.
//
//   node --test web/tests/page_test.mjs
// with the settings of page_harness.mjs and PELLWICK_WEB_SCREENSHOT (a path:
// a picture of the page after a conversion goes there).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { test } from 'node:test';
import {
  address, browser, convert, converter, dropFiles, makeTake, native, openPage, readZip, samples, scratch, site, text,
  viewPixels, waitForFile, work,
} from './page_harness.mjs';
import { siteServer } from './site_server.mjs';

test('the samples convert in the page to the native bytes, one by one and as a zip, and show in 3D', async () => {
  const { page, downloads, problems } = await openPage();
  assert.match(await text(page, '#private-note'), /nothing is uploaded/);
  const motions = ['walk.amc', 'wave.amc', 'squat.amc'];
  await convert(page, [join(samples, 'humanoid.asf'), ...motions.map((m) => join(samples, m))]);
  assert.equal(await text(page, '#status-text'), '3/3 converted.');
  assert.equal(await text(page, '#messages'), 'None.');

  const buttons = await page.$$('#results button.download');
  assert.equal(buttons.length, 3);
  for (let i = 0; i < motions.length; i++) {
    await buttons[i].click();
    const name = motions[i].replace('.amc', '.bvh');
    const bytes = await waitForFile(downloads, name);
    const expected = native(join(samples, 'humanoid.asf'), join(samples, motions[i]));
    assert.ok(bytes.equals(expected.bytes), `${name} differs from the native output`);
  }
  await page.click('#download-all');
  const zip = await waitForFile(downloads, 'pellwick-bvh.zip');
  const unpacked = scratch('zip');
  mkdirSync(unpacked);
  writeFileSync(join(unpacked, 'all.zip'), zip);
  const unzip = spawnSync('python3', ['-c',
    'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None; z.extractall(sys.argv[2]); print(" ".join(z.namelist()))',
    join(unpacked, 'all.zip'), unpacked], { encoding: 'utf8' });
  assert.equal(unzip.status, 0, unzip.stderr);
  assert.equal(unzip.stdout.trim(), 'walk.bvh wave.bvh squat.bvh');
  // Each entry deflated, and inflated by zlib to the native bytes.
  const entries = readZip(zip);
  assert.deepEqual(entries.map((e) => e.name), ['walk.bvh', 'wave.bvh', 'squat.bvh']);
  for (const entry of entries) {
    assert.equal(entry.method, 8, `${entry.name} is deflated`);
    assert.ok(entry.compressedSize < entry.size / 2, `${entry.name}: ${entry.compressedSize} of ${entry.size} bytes`);
    assert.ok(entry.bytes.equals(readFileSync(join(downloads, entry.name))), `${entry.name} in the zip`);
    assert.ok(readFileSync(join(unpacked, entry.name)).equals(entry.bytes), `${entry.name} as Python unpacks it`);
  }
  // The worker made the zip from the results' Blobs, which the page keeps:
  // a result downloads again, whole.
  rmSync(join(downloads, 'wave.bvh'));
  await buttons[1].click();
  assert.ok((await waitForFile(downloads, 'wave.bvh')).equals(entries[1].bytes), 'wave.bvh after the zip');
  assert.equal(await text(page, '#download-all'), 'Download all as zip');

  // The 3D view shows the first take: bones drawn, at its frame time.
  assert.match(await text(page, '#view-name'), /walk\.bvh \(300 frames, 10\.00 s, 30\.00 per second\)/);
  const pixels = await viewPixels(page);
  assert.ok(pixels.drawn > pixels.total * 0.01, `only ${pixels.drawn} pixels drawn`);
  assert.ok(pixels.bones > 200, `only ${pixels.bones} pixels of bones`);
  // The slider picks a frame, and the pose changes with it.
  const before = await page.$eval('#view canvas', (c) => c.toDataURL());
  await page.$eval('#frame', (slider) => {
    slider.value = '150';
    slider.dispatchEvent(new Event('input'));
  });
  assert.equal(await text(page, '#frame-label'), 'frame 151 of 300');
  assert.notEqual(await page.$eval('#view canvas', (c) => c.toDataURL()), before);
  // Play moves on by itself; Pause stops it.
  await page.click('#play');
  assert.equal(await text(page, '#play'), 'Pause');
  await page.waitForFunction(() => document.getElementById('frame-label').textContent !== 'frame 151 of 300');
  await page.click('#play');
  assert.equal(await text(page, '#play'), 'Play');
  const stopped = await text(page, '#frame-label');
  await new Promise((done) => setTimeout(done, 200));
  assert.equal(await text(page, '#frame-label'), stopped);
  // Another take from the results.
  await (await page.$$('#results button.show'))[2].click();
  await page.waitForSelector('body[data-viewing="squat.bvh"]');
  assert.match(await text(page, '#view-name'), /^of squat\.bvh \(/);

  if (process.env.PELLWICK_WEB_SCREENSHOT) {
    await page.$eval('#frame', (slider) => {
      slider.value = '40';
      slider.dispatchEvent(new Event('input'));
    });
    await page.screenshot({ path: resolve(process.env.PELLWICK_WEB_SCREENSHOT), fullPage: true });
  }
  assert.deepEqual(problems, []);
  await page.close();
});

test('the options set on the page give the bytes of the same command line options', async () => {
  const { page, downloads, problems } = await openPage();
  await page.click('input[name=rate][value=fps]');
  await page.type('#fps', '120');
  await page.$eval('#scale', (field) => { field.value = ''; });
  await page.type('#scale', '0.056444');
  await page.click('#offsets');
  await page.click('#tolerant');
  await convert(page, [join(samples, 'humanoid.asf'), join(samples, 'wave.amc')]);
  await page.click('#results button.download');
  const bytes = await waitForFile(downloads, 'wave.bvh');
  const expected = native(join(samples, 'humanoid.asf'), join(samples, 'wave.amc'),
    ['--fps', '120', '--scale', '0.056444', '--offsets=exact', '--tolerant']);
  assert.equal(expected.status, 0, expected.messages);
  assert.ok(bytes.equals(expected.bytes), 'wave.bvh differs from the native output');
  assert.match(await text(page, '#view-name'), /\(\d+ frames, [\d.]+ s, 120\.00 per second\)/);
  // A refused option: its reason, nothing converted, the page still usable.
  await page.$eval('#fps', (field) => { field.value = 'fast'; });
  await page.click('#convert');
  await page.waitForSelector('body[data-phase=done]');
  assert.equal(await text(page, '#messages'), 'The frame rate needs a number of frames per second above 0, not "fast".');
  assert.equal(await page.$eval('#convert', (b) => b.getAttribute('aria-disabled')), 'false');
  assert.deepEqual(problems, []);
  await page.close();
});

test('dropped files: a broken motion shows the command line message and no download; the others still convert', async () => {
  const { page, problems } = await openPage();
  const broken = join(work, 'broken.amc');
  writeFileSync(broken, ':FULLY-SPECIFIED\n:DEGREES\n1\nroot 1 2\n');
  const notes = join(work, 'notes.txt');
  writeFileSync(notes, 'not a take');
  await dropFiles(page, [join(samples, 'humanoid.asf'), broken, notes, join(samples, 'walk.amc')]);
  await page.waitForFunction(() => document.getElementById('convert').getAttribute('aria-disabled') === 'false');
  assert.equal(await text(page, '#messages'), 'notes.txt is neither an .asf nor an .amc file; it was left out.');
  assert.equal(await text(page, '#chosen'), 'Skeleton: humanoid.asfMotion: broken.amc with humanoid.asf (the only skeleton)Motion: walk.amc with humanoid.asf (the only skeleton)Clear');
  await page.click('#convert');
  await page.waitForSelector('body[data-phase=done]', { timeout: 60000 });
  // The page names the file as the user picked it, without its folder.
  const expected = native(join(samples, 'humanoid.asf'), 'broken.amc', [], work);
  assert.equal(expected.status, 1);
  const messages = await page.$eval('#messages', (box) => ({ text: box.textContent, error: box.classList.contains('error') }));
  assert.ok(messages.error);
  assert.equal(messages.text, expected.messages.replace(/\n$/, ''));
  assert.match(messages.text, /^Error: {2}Invalid AMC format: .*broken\.amc, line 4, frame 1/);
  assert.equal(await text(page, '#status-text'), '1/2 converted; 1 failed (see the messages).');
  assert.equal((await page.$$('#results tr.failed')).length, 1);
  assert.equal((await page.$$('#results button.download')).length, 1);
  assert.equal(await page.$eval('#convert', (b) => b.getAttribute('aria-disabled')), 'false');
  assert.deepEqual(problems, []);
  await page.close();
});

test('a long take converts in the worker: the page keeps running and the progress bar moves', async () => {
  const { page, downloads, problems } = await openPage();
  const folder = mkdtempSync(join(work, 'long-'));
  const made = spawnSync(makeTake, ['20000', folder, '3', 'humanoid'], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  await page.$('#files').then((input) => input.uploadFile(join(folder, 'take.asf'), join(folder, 'take.amc')));
  await page.waitForFunction(() => document.getElementById('convert').getAttribute('aria-disabled') === 'false');
  // The page's own timer samples the bar while the worker converts.
  await page.evaluate(() => {
    window.samples = [];
    window.sampler = setInterval(() => {
      if (document.body.dataset.phase === 'converting') window.samples.push(document.getElementById('progress').value);
    }, 2);
  });
  await page.click('#convert');
  await page.waitForSelector('body[data-phase=done]', { timeout: 60000 });
  const samples = await page.evaluate(() => {
    clearInterval(window.sampler);
    return window.samples;
  });
  const between = new Set(samples.filter((v) => v > 0 && v < 1));
  assert.ok(between.size >= 3, `the bar showed ${[...between].join(', ')}`);
  await page.click('#results button.download');
  const bytes = await waitForFile(downloads, 'take.bvh');
  const expected = native(join(folder, 'take.asf'), join(folder, 'take.amc'));
  assert.ok(bytes.equals(expected.bytes), 'take.bvh differs from the native output');
  assert.deepEqual(problems, []);
  await page.close();
});

test('opened as a file, the page says how to serve it instead of breaking', async () => {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(`file://${join(site, 'index.html')}`);
  await page.waitForSelector('body[data-phase=unavailable]', { timeout: 20000 });
  assert.match(await text(page, '#messages'), /serve this folder with a web server \(for example `python3 -m http\.server` run in it\)/);
  assert.equal(await page.$eval('#convert', (b) => b.getAttribute('aria-disabled')), 'true');
  assert.deepEqual(problems, []);
  await page.close();
});

test('a worker that breaks down mid-conversion: that set fails with the reason, a new worker converts the rest', async () => {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  // The page's first worker breaks down on its first conversion, as one that ran
  // out of memory or hit a fault would.
  await page.evaluateOnNewDocument(() => {
    const RealWorker = window.Worker;
    let made = 0;
    window.Worker = class extends RealWorker {
      constructor(url) {
        super(url);
        this.first = made++ === 0;
      }

      postMessage(data, transfer) {
        if (!this.first || data.type === 'pair') return super.postMessage(data, transfer);
        setTimeout(() => this.onerror(new ErrorEvent('error', { message: 'the worker broke down' })));
        return undefined;
      }
    };
  });
  await page.goto(address);
  await page.waitForSelector('body[data-phase=ready]', { timeout: 20000 });
  await convert(page, [join(samples, 'humanoid.asf'), join(samples, 'walk.amc'), join(samples, 'wave.amc')]);
  assert.equal(await text(page, '#status-text'), '1/2 converted; 1 failed (see the messages).');
  assert.equal(await text(page, '#messages'), 'the worker broke down');
  assert.equal((await page.$$('#results tr.failed')).length, 1);
  assert.equal((await page.$$('#results button.download')).length, 1);
  assert.equal(await page.$eval('#convert', (b) => b.getAttribute('aria-disabled')), 'false');
  assert.deepEqual(problems, []);
  await page.close();
});

test('three subjects dropped together: each motion converts with its own skeleton, one can be changed, one without is not converted', async () => {
  const { page, downloads, problems } = await openPage();
  const folder = mkdtempSync(join(work, 'subjects-'));
  const subjects = ['01', '02', '03'];
  for (const [i, subject] of subjects.entries()) {
    const made = mkdtempSync(join(work, `take-${subject}-`));
    const run = spawnSync(makeTake, [String(40 + i * 7), made, String(11 + i), 'varied'], { encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    // Each subject's own pelvis length.
    const skeleton = readFileSync(join(made, 'take.asf'), 'utf8').replace('    length 1\n', `    length ${1 + i / 2}\n`);
    writeFileSync(join(folder, `${subject}.asf`), skeleton);
    writeFileSync(join(folder, `${subject}_01.amc`), readFileSync(join(made, 'take.amc')));
  }
  // The generated skeletons differ: a motion with another's skeleton would show.
  assert.notEqual(readFileSync(join(folder, '01.asf'), 'utf8'), readFileSync(join(folder, '02.asf'), 'utf8'));
  writeFileSync(join(folder, '04_01.amc'), readFileSync(join(folder, '01_01.amc')));
  // The skeletons last, as a file manager may hand them over.
  await dropFiles(page, [...subjects.map((s) => join(folder, `${s}_01.amc`)), join(folder, '04_01.amc'),
    ...subjects.map((s) => join(folder, `${s}.asf`))]);
  await page.waitForFunction(() => document.querySelectorAll('#chosen li.motion').length === 4);
  await page.waitForFunction(() => document.getElementById('convert').getAttribute('aria-disabled') === 'false');
  const shown = () => page.$$eval('#chosen li.motion', (items) => items.map((li) => [
    li.dataset.motion, li.querySelector('select').value, li.querySelector('.how').textContent]));
  assert.deepEqual(await shown(), [
    ['01_01.amc', '01.asf', " (its subject's skeleton)"],
    ['02_01.amc', '02.asf', " (its subject's skeleton)"],
    ['03_01.amc', '03.asf', " (its subject's skeleton)"],
    ['04_01.amc', '', ' No skeleton for 04_01.amc: its folder holds 3 skeletons, and none is named 04.asf: 01.asf, 02.asf, 03.asf'],
  ]);

  await page.click('#convert');
  await page.waitForSelector('body[data-phase=done]', { timeout: 60000 });
  assert.equal(await text(page, '#status-text'), '3/4 converted; 1 failed (see the messages).');
  assert.equal(await text(page, '#messages'),
    'No skeleton for 04_01.amc: its folder holds 3 skeletons, and none is named 04.asf: 01.asf, 02.asf, 03.asf; it was not converted.');
  assert.equal((await page.$$('#results tr.failed')).length, 1);
  const buttons = await page.$$('#results button.download');
  assert.equal(buttons.length, 3);
  for (const [i, subject] of subjects.entries()) {
    await buttons[i].click();
    const bytes = await waitForFile(downloads, `${subject}_01.bvh`);
    const expected = native(join(folder, `${subject}.asf`), join(folder, `${subject}_01.amc`));
    assert.equal(expected.status, 0, expected.messages);
    assert.ok(bytes.equals(expected.bytes), `${subject}_01.bvh differs from the native output with ${subject}.asf`);
    rmSync(join(downloads, `${subject}_01.bvh`));
  }
  // The native folder mode pairs and converts them alike.
  const out = scratch('folder-out');
  const folderRun = spawnSync(converter, ['--folder', folder, out], { encoding: 'utf8' });
  assert.equal(folderRun.status, 1, folderRun.stderr);
  for (const subject of subjects) {
    assert.ok(readFileSync(join(out, `${subject}_01.bvh`)).equals(native(join(folder, `${subject}.asf`), join(folder, `${subject}_01.amc`)).bytes));
  }

  // The user gives 04_01.amc the skeleton of 01 (whose motion it copies).
  await page.select('#chosen li[data-motion="04_01.amc"] select', '01.asf');
  assert.equal((await shown())[3][2], ' (chosen by you)');
  await page.click('#convert');
  await page.waitForSelector('body[data-phase=done]', { timeout: 60000 });
  assert.equal(await text(page, '#status-text'), '4/4 converted.');
  await (await page.$$('#results button.download'))[3].click();
  const chosen = await waitForFile(downloads, '04_01.bvh');
  assert.ok(chosen.equals(native(join(folder, '01.asf'), join(folder, '04_01.amc')).bytes), '04_01.bvh with 01.asf');
  assert.deepEqual(problems, []);
  await page.close();
});

test('the worker loads the SIMD module where the browser runs WebAssembly SIMD, else the baseline one: both give the native bytes', async () => {
  const expected = native(join(samples, 'humanoid.asf'), join(samples, 'walk.amc'));
  for (const simd of [true, false]) {
    // The page served from a copy of its folder; for a browser without
    // SIMD, its worker's probe does not validate.
    const copy = scratch('site');
    mkdirSync(copy);
    for (const name of readdirSync(site)) copyFileSync(join(site, name), join(copy, name));
    if (!simd) writeFileSync(join(copy, 'worker.js'), `WebAssembly.validate = () => false;\n${readFileSync(join(site, 'worker.js'), 'utf8')}`);
    const fetched = [];
    const server = siteServer(copy);
    server.on('request', (request) => fetched.push(request.url));
    await new Promise((done) => server.listen(0, '127.0.0.1', done));
    try {
      const { page, downloads, problems } = await openPage({ url: `http://127.0.0.1:${server.address().port}/` });
      await convert(page, [join(samples, 'humanoid.asf'), join(samples, 'walk.amc')]);
      await (await page.$('#results button.download')).click();
      assert.ok((await waitForFile(downloads, 'walk.bvh')).equals(expected.bytes), `walk.bvh, SIMD ${simd}`);
      assert.deepEqual(fetched.filter((name) => name.endsWith('.wasm')), [simd ? '/pellwick-simd.wasm' : '/pellwick.wasm']);
      assert.deepEqual(problems, []);
      await page.close();
    } finally {
      server.close();
    }
  }
});

test('the zip writer: text deflated, random bytes and an empty file stored, a non-ASCII name in UTF-8', async () => {
  const { makeZip } = await import('../src/zip.js');
  const random = new Uint8Array(5000);
  for (let i = 0, x = 12345; i < random.length; i++) random[i] = (x = (x * 1103515245 + 12345) >>> 0) >>> 24;
  const text = new TextEncoder().encode('Frame Time: 0.008333\n'.repeat(400));
  const files = [
    { name: 'sub/take.bvh', bytes: text },
    { name: 'noise.bin', bytes: random },
    { name: 'empty.bvh', bytes: new Uint8Array(0) },
    { name: 'Müller_0.bvh', bytes: text.subarray(0, 100) },
  ];
  const zip = makeZip(files, new Date(2024, 4, 6, 12, 30, 10));
  const entries = readZip(zip);
  assert.deepEqual(entries.map((e) => [e.name, e.method, e.utf8]),
    [['sub/take.bvh', 8, true], ['noise.bin', 0, true], ['empty.bvh', 0, true], ['Müller_0.bvh', 8, true]]);
  entries.forEach((entry, i) => assert.ok(entry.bytes.equals(Buffer.from(files[i].bytes)), entry.name));
  // Python's reader checks each entry's CRC and its date.
  const path = `${scratch('writer')}.zip`;
  writeFileSync(path, zip);
  const check = spawnSync('python3', ['-c',
    'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None; print(z.infolist()[0].date_time)', path],
  { encoding: 'utf8' });
  assert.equal(check.status, 0, check.stderr);
  assert.equal(check.stdout.trim(), '(2024, 5, 6, 12, 30, 10)');
});

test('the viewer: frame steps, speed, duration, camera presets and reset, joint names, a PNG picture, by keyboard', async () => {
  const { page, downloads, problems } = await openPage();
  await convert(page, [join(samples, 'humanoid.asf'), join(samples, 'wave.amc')]);
  const label = () => text(page, '#frame-label');
  assert.equal(await label(), 'frame 1 of 240');
  assert.equal(await text(page, '#time-label'), '0.00 s of 8.00 s');
  // Frame steps by keyboard (Enter on each button), wrapping round.
  await page.focus('#frame-next');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  assert.equal(await label(), 'frame 3 of 240');
  assert.equal(await text(page, '#time-label'), '0.07 s of 8.00 s');
  await page.focus('#frame-previous');
  for (let i = 0; i < 3; i++) await page.keyboard.press('Enter');
  assert.equal(await label(), 'frame 240 of 240');

  // Camera presets: the direction the camera looks from, and the picture
  // changes; the reset brings both back.
  const camera = () => page.$eval('#view', (v) => v.dataset.camera);
  const fitted = await camera();
  const fittedPicture = await page.$eval('#view canvas', (c) => c.toDataURL());
  const seen = new Set([fittedPicture]);
  for (const [look, direction] of [['front', '0.00,0.00,1.00'], ['side', '1.00,0.00,0.00'], ['top', '0.00,1.00,0.00']]) {
    await page.focus(`button.camera[data-look=${look}]`);
    await page.keyboard.press('Space');
    assert.equal(await camera(), direction, look);
    seen.add(await page.$eval('#view canvas', (c) => c.toDataURL()));
  }
  assert.equal(seen.size, 4, 'each preset draws another picture');
  await page.click('button.camera[data-look=reset]');
  assert.equal(await camera(), fitted);
  assert.equal(await page.$eval('#view canvas', (c) => c.toDataURL()), fittedPicture);

  // A joint named from the list, beside it; the pointer on a joint names that one.
  await page.select('#joint', await page.$eval('#joint', (s) => s.options[1].value));
  const marked = await page.$eval('#joint-label', (l) => ({ hidden: l.hidden, text: l.textContent }));
  assert.deepEqual(marked, { hidden: false, text: await page.$eval('#joint', (s) => s.options[1].textContent) });
  await page.select('#joint', '-1');
  assert.equal(await page.$eval('#joint-label', (l) => l.hidden), true);
  // The pointer where the list put the label names the joint there (looked
  // up on the next animation frame).
  await page.select('#joint', await page.$eval('#joint', (s) => s.options[s.options.length - 1].value));
  const at = await page.$eval('#joint-label', (l) => l.dataset.at.split(',').map(Number));
  await page.select('#joint', '-1');
  const hovered = await page.evaluate(async ([x, y]) => {
    const canvas = document.querySelector('#view canvas');
    const box = canvas.getBoundingClientRect();
    canvas.dispatchEvent(new PointerEvent('pointermove', { clientX: box.left + x, clientY: box.top + y, bubbles: true }));
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    const shown = document.getElementById('joint-label');
    return shown.hidden ? null : shown.textContent;
  }, at);
  assert.ok(hovered, 'no joint was named under the pointer');
  const names = await page.$$eval('#joint option', (options) => options.map((o) => o.textContent));
  assert.ok(names.includes(hovered) || hovered.endsWith(' end'), `${hovered} is a joint of the take`);
  await page.$eval('#view canvas', (c) => c.dispatchEvent(new PointerEvent('pointerleave')));
  assert.equal(await page.$eval('#joint-label', (l) => l.hidden), true);

  // Speed: the frames played over the time taken, at 0.25x and at 2x of
  // the file's 30 per second.
  const played = async (speed) => {
    await page.select('#speed', speed);
    const from = Number(await page.$eval('#frame', (s) => s.value));
    const start = await page.evaluate(() => { document.getElementById('play').click(); return performance.now(); });
    await new Promise((done) => setTimeout(done, 1000));
    const end = await page.evaluate(() => { document.getElementById('play').click(); return performance.now(); });
    const to = Number(await page.$eval('#frame', (s) => s.value));
    return { frames: (to - from + 240) % 240, expected: ((end - start) / 1000) * 30 * Number(speed) };
  };
  for (const speed of ['0.25', '2']) {
    const { frames, expected } = await played(speed);
    assert.ok(frames <= expected + 1 && frames >= expected * 0.5 - 1, `at ${speed}x: ${frames} frames, ${expected.toFixed(1)} expected`);
  }

  // The picture: a PNG of the view's size, named for the take and the frame.
  const frame = Number(await page.$eval('#frame', (s) => s.value)) + 1;
  await page.focus('#picture');
  await page.keyboard.press('Enter');
  const png = await waitForFile(downloads, `wave-frame-${frame}.png`);
  assert.ok(png.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])), 'the PNG signature');
  const size = await page.$eval('#view canvas', (c) => [c.width, c.height]);
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], size);
  assert.deepEqual(problems, []);
  await page.close();
});
