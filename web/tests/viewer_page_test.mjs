// The 3D view in headless Chromium: a second take compared (overlaid in its
// own colours, side by side each in its half, at the frame of the same
// time, named in the labels and the picture), the view's keys, and a large
// take read from its Blob frame by frame.
//
//   node --test web/tests/viewer_page_test.mjs
// with the settings of page_harness.mjs.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { convert, makeTake, openPage, samples, setFrame, text, viewPixels, waitForFile, work } from './page_harness.mjs';

const humanoid = join(samples, 'humanoid.asf');

test('comparing two takes: overlaid in purple, side by side each in its half, at the same time, named in labels and the picture', async () => {
  const { page, downloads, problems } = await openPage();
  await convert(page, [humanoid, join(samples, 'walk.amc'), join(samples, 'wave.amc')]);
  assert.deepEqual(await page.$$eval('#compare option', (o) => o.map((x) => x.textContent)), ['none', 'wave.bvh']);
  assert.equal(await page.$eval('#compare-mode', (f) => f.disabled), true);
  const alone = await viewPixels(page);
  assert.equal(alone.left.purple + alone.right.purple, 0, 'nothing purple before comparing');

  await page.select('#compare', '0');
  await page.waitForFunction(() => document.getElementById('compare-label').textContent !== '');
  const overlaid = await viewPixels(page);
  assert.ok(overlaid.left.purple + overlaid.right.purple > 100, `only ${JSON.stringify(overlaid)}`);
  assert.ok(overlaid.left.blue + overlaid.right.blue > 200, `only ${JSON.stringify(overlaid)}`);
  assert.match(await page.$eval('#view', (v) => v.getAttribute('aria-label')),
    /^3D view of walk\.bvh: .*; compared with wave\.bvh \(purple, over it\): 240 frames, 8\.00 seconds$/);

  // In step by time: the same frame at the same rate, the last once the shorter one has ended.
  for (const [frame, shown] of [[150, 'frame 151 of 240'], [239, 'frame 240 of 240'], [280, 'frame 240 of 240'], [0, 'frame 1 of 240']]) {
    await setFrame(page, frame);
    assert.equal(await text(page, '#compare-label'), `wave.bvh (purple): ${shown}`, `at walk's frame ${frame + 1}`);
  }
  // Playing keeps them in step.
  await page.click('#play');
  await page.waitForFunction(() => document.getElementById('frame').value !== '0');
  await page.click('#play');
  const [walkFrame, waveLabel] = [Number(await page.$eval('#frame', (s) => s.value)), await text(page, '#compare-label')];
  assert.equal(waveLabel, `wave.bvh (purple): frame ${Math.min(walkFrame, 239) + 1} of 240`);

  // Side by side: the first take alone in the left half, the second in the right.
  await page.click('input[name=compare-mode][value=side]');
  const side = await viewPixels(page);
  assert.ok(side.left.blue > 100 && side.left.purple === 0, `left half: ${JSON.stringify(side.left)}`);
  assert.ok(side.right.purple > 100 && side.right.blue === 0, `right half: ${JSON.stringify(side.right)}`);
  // The reset is the fitted view in either mode.
  const fitted = await page.$eval('#view', (v) => v.dataset.camera);
  await page.click('button.camera[data-look=top]');
  assert.equal(await page.$eval('#view', (v) => v.dataset.camera), '0.00,1.00,0.00');
  await page.click('button.camera[data-look=reset]');
  assert.equal(await page.$eval('#view', (v) => v.dataset.camera), fitted);

  // A joint's label says whose it is; the picture is named for both takes.
  await page.select('#joint', await page.$eval('#joint', (s) => s.options[1].value));
  const joint = await page.$eval('#joint', (s) => s.options[1].textContent);
  assert.equal(await text(page, '#joint-label'), `${joint} (walk.bvh)`);
  await page.click('#picture');
  const png = await waitForFile(downloads, `walk-with-wave-frame-${walkFrame + 1}.png`);
  assert.ok(png.subarray(1, 4).equals(Buffer.from('PNG')));

  // None again: one take, nothing purple.
  await page.select('#compare', '');
  await page.waitForFunction(() => document.getElementById('compare-label').textContent === '');
  const after = await viewPixels(page);
  assert.equal(after.left.purple + after.right.purple, 0);
  assert.equal(await page.$eval('#compare-mode', (f) => f.disabled), true);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the view\'s keys: on the view Space plays and pauses, arrows, Home and End step; k, comma and full stop from its buttons', async () => {
  const { page, problems } = await openPage();
  await convert(page, [humanoid, join(samples, 'wave.amc')]);
  const label = () => text(page, '#frame-label');
  // The view is a tab stop of its own.
  await page.focus('#speed');
  await page.keyboard.down('Shift');
  for (let i = 0; i < 12 && (await page.evaluate(() => document.activeElement.id)) !== 'view'; i++) await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'view');
  for (const [key, shown] of [['End', 'frame 240 of 240'], ['ArrowRight', 'frame 1 of 240'], ['ArrowRight', 'frame 2 of 240'],
    ['ArrowLeft', 'frame 1 of 240'], ['ArrowLeft', 'frame 240 of 240'], ['Home', 'frame 1 of 240']]) {
    await page.keyboard.press(key);
    assert.equal(await label(), shown, key);
  }
  await page.keyboard.press('Space');
  assert.equal(await text(page, '#play'), 'Pause');
  await page.waitForFunction(() => document.getElementById('frame-label').textContent !== 'frame 1 of 240');
  await page.keyboard.press('Space');
  assert.equal(await text(page, '#play'), 'Play');
  // The page does not scroll on Space over the view.
  assert.equal(await page.evaluate(() => document.activeElement.id), 'view');

  await page.focus('#frame-next');
  await page.keyboard.press('Home');
  const from = await page.$eval('#frame', (s) => Number(s.value));
  await page.keyboard.press('.');
  await page.keyboard.press('.');
  await page.keyboard.press(',');
  assert.equal(await label(), `frame ${from + 2} of 240`);
  await page.keyboard.press('k');
  assert.equal(await text(page, '#play'), 'Pause');
  await page.keyboard.press('K');
  assert.equal(await text(page, '#play'), 'Play');
  // In a choice box the letters pick options, not the player.
  await page.focus('#joint');
  await page.keyboard.press('k');
  assert.equal(await text(page, '#play'), 'Play');
  assert.deepEqual(problems, []);
  await page.close();
});

test('a long take is read from its Blob frame by frame: its last frame shows once its block is read, then its first again', async () => {
  const folder = mkdtempSync(join(work, 'long-view-'));
  const made = spawnSync(makeTake, ['20000', folder, '9', 'humanoid'], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  const { page, problems } = await openPage();
  await convert(page, [join(folder, 'take.asf'), join(folder, 'take.amc')]);
  assert.match(await text(page, '#view-name'), /^of take\.bvh \(20000 frames, 666\.66 s, 30\.00 per second\)$/);
  const start = await page.$eval('#view canvas', (c) => c.toDataURL());
  await page.focus('#view');
  await page.keyboard.press('End');
  await page.waitForSelector('#view[data-shown-frame="19999"]');
  assert.equal(await text(page, '#time-label'), '666.63 s of 666.66 s');
  assert.notEqual(await page.$eval('#view canvas', (c) => c.toDataURL()), start);
  // Back to the start, from a block read before: the same picture.
  await page.keyboard.press('Home');
  await page.waitForSelector('#view[data-shown-frame="0"]');
  await page.click('button.camera[data-look=reset]');
  assert.equal(await page.$eval('#view canvas', (c) => c.toDataURL()), start);
  assert.deepEqual(problems, []);
  await page.close();
});
