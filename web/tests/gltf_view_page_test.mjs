// glTF results in the page's 3D view, in headless Chromium: a generated take
// converted to BVH and then, in the next run, to .glb shows its joints where
// the BVH's show (each joint named from the list lands on the same pixel of
// the fitted view, at frames across the take), with the BVH's joint list,
// frames and rate; compared with the BVH of the run before, which is in the
// skeleton's units, it is drawn at the glTF's size, and side by side the
// two halves draw the same figure; axe finds nothing to report. Converted
// with the figure, its mesh is drawn about the bones, the joints in place.
//
//   node --test web/tests/gltf_view_page_test.mjs
// with the settings of page_harness.mjs.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { AxePuppeteer } from '@axe-core/puppeteer';
import { convert, makeTake, openPage, setFrame, text, viewPixels, work } from './page_harness.mjs';

const frames = [0, 1, 150, 299];

// Where the view draws each joint of the list (by its label's point, in the
// fitted view) at each of frames: {name: ['x,y', ...]}.
async function jointPoints(page) {
  await page.click('button.camera[data-look=reset]');
  const joints = await page.$$eval('#joint option', (options) => options.slice(1).map((o) => [o.value, o.textContent]));
  const points = {};
  for (const frame of frames) {
    await setFrame(page, frame);
    for (const [value, name] of joints) {
      await page.select('#joint', value);
      (points[name] ||= []).push(await page.$eval('#joint-label', (l) => l.dataset.at));
    }
  }
  await page.select('#joint', '-1');
  return points;
}

test('a .glb result shows as its BVH does and compares with it, drawn at a common size', async () => {
  const folder = mkdtempSync(join(work, 'gltf-view-'));
  const made = spawnSync(makeTake, ['300', folder, '9', 'humanoid'], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  const { page, problems } = await openPage();
  await convert(page, [join(folder, 'take.asf'), join(folder, 'take.amc')]);
  assert.match(await text(page, '#view-name'), /^of take\.bvh \(300 frames, 10\.00 s, 30\.00 per second\)$/);
  const bvhPoints = await jointPoints(page);

  await page.select('#format', 'glb');
  await page.click('#convert');
  await page.waitForSelector('body[data-viewing="take.glb"][data-phase=done]', { timeout: 60000 });
  assert.equal(await page.$eval('#results button.show', (b) => b.textContent), 'View');
  assert.match(await text(page, '#view-name'), /^of take\.glb \(300 frames, 10\.00 s, 30\.00 per second\)$/);
  const pixels = await viewPixels(page);
  assert.ok(pixels.bones > 200, `only ${pixels.bones} pixels of bones`);
  const glbPoints = await jointPoints(page);
  assert.deepEqual(Object.keys(glbPoints), Object.keys(bvhPoints));
  for (const [name, points] of Object.entries(glbPoints)) {
    points.forEach((point, i) => {
      const [x, y] = point.split(',').map(Number);
      const [bx, by] = bvhPoints[name][i].split(',').map(Number);
      assert.ok(Math.abs(x - bx) <= 1 && Math.abs(y - by) <= 1, `${name} at frame ${frames[i] + 1}: ${point} in the glb, ${bvhPoints[name][i]} in the bvh`);
    });
  }

  // The BVH of the run before, in the skeleton's units (1/0.45 inch, 0.056444 m), at the glTF's size.
  assert.deepEqual(await page.$$eval('#compare option', (o) => o.map((x) => x.textContent)), ['none', 'take.bvh (run before)']);
  await page.select('#compare', '0');
  await page.waitForFunction(() => document.getElementById('compare-label').textContent !== '');
  await setFrame(page, 150);
  assert.equal(await text(page, '#compare-label'), 'take.bvh (run before) (purple, drawn 0.05644× as large, in other units): frame 151 of 300');
  assert.match(await page.$eval('#view', (v) => v.getAttribute('aria-label')),
    /^3D view of take\.glb: .*; compared with take\.bvh \(run before\) \(purple, over it, drawn 0\.05644× as large, in other units\): 300 frames, 10\.00 seconds$/);
  await page.click('input[name=compare-mode][value=side]');
  const side = await viewPixels(page);
  assert.ok(side.left.blue > 100 && side.left.purple === 0, `left half: ${JSON.stringify(side.left)}`);
  assert.ok(side.right.purple > 100 && side.right.blue === 0, `right half: ${JSON.stringify(side.right)}`);
  for (const frame of frames) {
    await setFrame(page, frame);
    const { apart } = await viewPixels(page);
    assert.ok(apart < 0.03, `at frame ${frame + 1}, ${(apart * 100).toFixed(1)}% of the drawn pixels are in one half only`);
  }
  const { violations } = await new AxePuppeteer(page).analyze();
  assert.deepEqual(violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`), []);

  // With the figure: its mesh drawn about the bones, which still show through it.
  await page.select('#compare', '');
  await setFrame(page, 150);
  const bare = await viewPixels(page);
  const size = await text(page, '#results td:nth-child(2)');
  await page.click('#figure');
  await page.click('#convert');
  // Done once the larger file, with its mesh, is listed and viewed.
  await page.waitForFunction((before) => document.body.dataset.phase === 'done' && document.body.dataset.viewing === 'take.glb'
    && document.querySelector('#results td:nth-child(2)')?.textContent !== before, { timeout: 60000 }, size);
  await setFrame(page, 150);
  const clothed = await viewPixels(page);
  assert.ok(clothed.drawn > bare.drawn * 1.05, `${clothed.drawn} pixels drawn with the figure, ${bare.drawn} without`);
  assert.ok(clothed.bones > bare.bones * 0.8, `${clothed.bones} pixels of bones with the figure, ${bare.bones} without`);
  assert.deepEqual(await jointPoints(page), glbPoints);
  assert.deepEqual(problems, []);
  await page.close();
});
