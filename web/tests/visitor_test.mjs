// The page as visitors meet it, in headless Chromium: axe-core finds no
// accessibility violation and nothing scrolls sideways in any state (empty,
// converting, converted, failed) at a desktop size and phone sizes; a failure
// shows as one, its message in view; the keyboard alone picks files,
// converts and downloads, and the focus stays where the user is; results
// are marked out of date once an option or a file changes; names are unique
// in a set; an empty frame-rate field is named before anything is converted.
//
//   node --test web/tests/visitor_test.mjs
// with the settings of page_harness.mjs and PELLWICK_WEB_SCREENSHOTS (a
// folder: pictures of each state at 390 and 1366 px wide go there, as
// web-WIDTH-STATE.png). The converted state also compares the two takes
// in the view, overlaid and side by side.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { test } from 'node:test';
import { AxePuppeteer } from '@axe-core/puppeteer';
import { makeTake, native, openPage, samples, scratch, text, waitForFile, work } from './page_harness.mjs';

const shots = process.env.PELLWICK_WEB_SCREENSHOTS ? resolve(process.env.PELLWICK_WEB_SCREENSHOTS) : null;
const humanoid = join(samples, 'humanoid.asf');
const enabled = () => document.getElementById('convert').getAttribute('aria-disabled') === 'false';

// The worker's conversions wait until window.releaseConversions() is
// called, so that the page can be looked at while it converts.
async function holdConversions(page) {
  await page.evaluateOnNewDocument(() => {
    const RealWorker = window.Worker;
    const held = [];
    let holding = true;
    window.releaseConversions = () => {
      holding = false;
      for (const [worker, data, transfer] of held.splice(0)) RealWorker.prototype.postMessage.call(worker, data, transfer);
    };
    window.Worker = class extends RealWorker {
      postMessage(data, transfer) {
        if (holding && data.type !== 'pair') held.push([this, data, transfer]);
        else super.postMessage(data, transfer);
      }
    };
  });
}

function brokenMotion() {
  const path = join(mkdtempSync(join(work, 'broken-')), 'broken.amc');
  writeFileSync(path, ':FULLY-SPECIFIED\n:DEGREES\n1\nroot 1 2\n');
  return path;
}

async function pick(page, files) {
  await (await page.$('#files')).uploadFile(...files);
  await page.waitForFunction(enabled);
}

// No axe violation and no sideways scrolling; the picture, if asked for.
async function lookAt(page, width, state) {
  const widths = await page.evaluate(() => ({ content: document.documentElement.scrollWidth, window: window.innerWidth }));
  assert.ok(widths.content <= widths.window, `${state} at ${width} px: the content is ${widths.content} px wide`);
  const { violations } = await new AxePuppeteer(page).analyze();
  const found = violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  assert.deepEqual(found, [], `${state} at ${width} px`);
  if (shots && (width === 390 || width === 1366)) {
    mkdirSync(shots, { recursive: true });
    // From the page's top, as a visitor first sees it (a control picked may have scrolled it).
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: join(shots, `web-${width}-${state}.png`), fullPage: width === 390 });
  }
}

for (const [width, height] of [[1366, 768], [390, 844], [360, 740], [320, 640]]) {
  test(`at ${width} px: each state passes axe and fits the width; a failure looks like one, its message in view`, async () => {
    const { page, problems } = await openPage({ width, height, beforeLoad: holdConversions });
    await lookAt(page, width, 'empty');

    await pick(page, [humanoid, join(samples, 'walk.amc'), join(samples, 'wave.amc')]);
    await page.click('#convert');
    await page.waitForSelector('body[data-phase=converting]');
    await lookAt(page, width, 'converting');
    await page.evaluate(() => window.releaseConversions());
    await page.waitForSelector('body[data-phase=done]', { timeout: 60000 });
    assert.equal(await page.$eval('#actions', (a) => a.className), 'actions succeeded');
    // The view at a frame of its own, a joint named from the list.
    await page.$eval('#frame', (slider) => {
      slider.value = '60';
      slider.dispatchEvent(new Event('input'));
    });
    await page.select('#joint', await page.$eval('#joint', (s) => s.options[6].value));
    await lookAt(page, width, 'converted');

    // The second take compared: overlaid, then side by side.
    await page.select('#compare', await page.$eval('#compare', (s) => s.options[1].value));
    await page.waitForFunction(() => document.getElementById('compare-label').textContent !== '');
    assert.equal(await page.$eval('#compare-mode', (f) => f.disabled), false);
    await lookAt(page, width, 'compared');
    await page.click('input[name=compare-mode][value=side]');
    assert.match(await page.$eval('#view', (v) => v.getAttribute('aria-label')), /compared with wave\.bvh \(purple, beside it, on the right\)/);
    await lookAt(page, width, 'side-by-side');
    await page.click('input[name=compare-mode][value=overlay]');

    // Two takes, one broken: the failure in red with an icon and words, the
    // bar showing the share converted, and the message on the screen.
    await page.click('#clear');
    await pick(page, [humanoid, join(samples, 'walk.amc'), brokenMotion()]);
    await page.click('#convert');
    await page.waitForSelector('body[data-phase=done]', { timeout: 60000 });
    assert.equal(await text(page, '#status'), '✖1/2 converted; 1 failed (see the messages).');
    assert.equal(await page.$eval('#actions', (a) => a.className), 'actions failed');
    assert.equal(await page.$eval('#progress', (p) => p.value), 0.5);
    const colour = await page.$eval('#status', (s) => getComputedStyle(s).color);
    assert.equal(colour, 'rgb(140, 28, 28)');
    const box = await page.$eval('#messages', (m) => {
      const rect = m.getBoundingClientRect();
      return { top: rect.top, bottom: rect.bottom, error: m.classList.contains('error'), text: m.textContent };
    });
    assert.ok(box.error);
    assert.match(box.text, /^Error: {2}Invalid AMC format/);
    assert.ok(box.top >= 0 && box.top < height - 20, `the messages start at ${box.top} px of ${height}`);
    await lookAt(page, width, 'failed');
    assert.deepEqual(problems, []);
    await page.close();
  });
}

// Tab (or shift-Tab) until test() holds in the page.
async function tabTo(page, test, { back = false, limit = 80 } = {}) {
  for (let i = 0; i < limit; i++) {
    if (back) await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    if (back) await page.keyboard.up('Shift');
    if (await page.evaluate(test)) return;
  }
  throw new Error(`no tab stop for ${test}`);
}

const focusedId = (page) => page.evaluate(() => document.activeElement.id);

test('by keyboard alone: the drop zone picks files, Convert keeps the focus, a result downloads, Clear hands it on', async () => {
  const { page, downloads, problems } = await openPage();
  await tabTo(page, () => document.activeElement.id === 'drop-zone');
  // Space and Enter open the file picker.
  const [first] = await Promise.all([page.waitForFileChooser(), page.keyboard.press('Space')]);
  await first.cancel();
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.keyboard.press('Enter')]);
  await chooser.accept([humanoid, join(samples, 'wave.amc')]);
  await page.waitForFunction(enabled);
  assert.equal(await focusedId(page), 'drop-zone');

  await tabTo(page, () => document.activeElement.id === 'convert');
  await page.keyboard.press('Enter');
  await page.waitForSelector('body[data-phase=done]', { timeout: 60000 });
  assert.equal(await focusedId(page), 'convert');
  assert.equal(await text(page, '#status-text'), '1/1 converted.');

  await tabTo(page, () => document.activeElement.classList.contains('download'));
  await page.keyboard.press('Enter');
  const bytes = await waitForFile(downloads, 'wave.bvh');
  assert.ok(bytes.equals(native(humanoid, join(samples, 'wave.amc')).bytes), 'wave.bvh differs from the native output');

  // The frame slider steps with the arrow keys and says where it is.
  await tabTo(page, () => document.activeElement.id === 'frame');
  await page.keyboard.press('ArrowRight');
  assert.equal(await text(page, '#frame-label'), 'frame 2 of 240');
  assert.equal(await page.$eval('#frame', (s) => s.getAttribute('aria-valuetext')), 'frame 2 of 240');

  await tabTo(page, () => document.activeElement.id === 'clear', { back: true });
  await page.keyboard.press('Enter');
  assert.equal(await focusedId(page), 'drop-zone');
  assert.equal(await text(page, '#chosen'), 'No files chosen yet.Skeleton: none yet (an .asf file)Motion: none yet (one or more .amc files)');
  assert.deepEqual(problems, []);
  await page.close();
});

function zipNames(zip) {
  const path = `${scratch('zip')}.zip`;
  writeFileSync(path, zip);
  const run = spawnSync('python3', ['-c',
    'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None; print(" ".join(z.namelist()))', path],
  { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout.trim();
}

test('honest state: names unique in a set, results out of date after a change, an empty rate field named, the preset in one click, "1 frame"', async () => {
  const { page, downloads, problems } = await openPage();
  const folder = mkdtempSync(join(work, 'dup-'));
  copyFileSync(join(samples, 'walk.amc'), join(folder, 'dup.amc'));
  copyFileSync(join(samples, 'wave.amc'), join(folder, 'dup.AMC'));
  await pick(page, [humanoid, join(folder, 'dup.amc'), join(folder, 'dup.AMC')]);
  await page.click('#convert');
  await page.waitForSelector('body[data-phase=done]', { timeout: 60000 });
  assert.deepEqual(await page.$$eval('#results tr td:first-child', (cells) => cells.map((c) => c.textContent)),
    ['dup.bvh', 'dup-2.bvh']);
  await page.click('#download-all');
  assert.equal(zipNames(await waitForFile(downloads, 'pellwick-bvh.zip')), 'dup.bvh dup-2.bvh');

  // Out of date once an option changes, up to date again once it is back;
  // a new file puts them out of date until they are converted again.
  const stale = () => page.$eval('#stale', (note) => !note.hidden);
  assert.equal(await stale(), false);
  await page.click('#offsets');
  assert.equal(await stale(), true);
  await page.click('#offsets');
  assert.equal(await stale(), false);
  await page.type('#scale', '0');
  assert.equal(await stale(), true);
  await page.$eval('#scale', (field) => { field.value = '1'; field.dispatchEvent(new Event('input', { bubbles: true })); });
  assert.equal(await stale(), false);
  await (await page.$('#files')).uploadFile(join(samples, 'squat.amc'));
  await page.waitForFunction(() => document.querySelectorAll('#chosen li.motion').length === 3);
  assert.equal(await stale(), true);
  await page.click('#convert');
  await page.waitForSelector('body[data-phase=converting]');
  await page.waitForSelector('body[data-phase=done]', { timeout: 60000 });
  assert.equal(await stale(), false);

  // Frames per second chosen, its field left empty: said before converting,
  // the field marked and focused.
  await page.click('input[name=rate][value=fps]');
  await page.click('#convert');
  assert.equal(await text(page, '#messages'),
    'Frames per second is chosen but its field is empty: type a number such as 120, or choose "fixed".');
  assert.equal(await focusedId(page), 'fps');
  assert.equal(await page.$eval('#fps', (f) => f.getAttribute('aria-invalid')), 'true');
  assert.equal(await page.$eval('#fps', (f) => f.placeholder), '');
  await page.click('input[name=rate][value=fixed]');

  // The CMU preset is one click.
  await page.click('#clear');
  await pick(page, [humanoid, join(samples, 'walk.amc')]);
  await page.click('input[name=preset][value=cmu]');
  await page.click('#convert');
  await page.waitForSelector('body[data-phase=done]', { timeout: 60000 });
  await page.click('#results button.download');
  const expected = native(humanoid, join(samples, 'walk.amc'), ['--preset', 'cmu']);
  assert.equal(expected.status, 0, expected.messages);
  assert.ok((await waitForFile(downloads, 'walk.bvh')).equals(expected.bytes), 'walk.bvh with the CMU preset');
  await page.click('input[name=preset][value=none]');

  // A take of one frame: "1 frame", and the view's text alternative.
  const one = mkdtempSync(join(work, 'one-'));
  const made = spawnSync(makeTake, ['1', one, '1', 'humanoid'], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  await page.click('#clear');
  await pick(page, [join(one, 'take.asf'), join(one, 'take.amc')]);
  await page.click('#convert');
  await page.waitForSelector('body[data-phase=done]', { timeout: 60000 });
  assert.match(await text(page, '#view-name'), /^of take\.bvh \(1 frame, 0\.03 s, 30\.00 per second\)$/);
  assert.match(await page.$eval('#view', (v) => v.getAttribute('aria-label')),
    /^3D view of take\.bvh: a skeleton of \d+ joints, 1 frame, 0\.03 seconds$/);
  assert.deepEqual(problems, []);
  await page.close();
});
