// The page's memory while it converts a large take, run by hand (not by
// test.sh):
//
//   node web/bench/page_memory.mjs [FRAMES]
//
// Makes a generated take of FRAMES frames (default 280,000: about 200 MB of
// motion text) with the native pellwick_make_take, serves the built page
// (build/web/site) on 127.0.0.1, picks the take's files in headless Chromium
// (Debian's, through puppeteer-core), presses Convert and samples the
// resident memory of every Chromium process from /proc every 20 ms until
// the page is done: once without WebGL (no 3D view: the conversion alone),
// once with it (the view then reads the result). It reports the largest sum
// over the processes, and that of the renderer alone (which runs the page
// and its worker), above the page's memory before Convert was pressed,
// against the input's size; and checks the downloaded BVH against the
// native converter's.
//
// With PELLWICK_SITE_DIR, PELLWICK_NATIVE_DIR and PELLWICK_CHROMIUM as the
// page tests take them (web/tests/page_harness.mjs).
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';
import { findChromium, siteServer } from '../tests/site_server.mjs';

const root = resolve(new URL('../..', import.meta.url).pathname);
const site = resolve(root, process.env.PELLWICK_SITE_DIR || 'build/web/site');
const nativeDir = resolve(root, process.env.PELLWICK_NATIVE_DIR || 'build/release');
const frames = Number(process.argv[2] || 280000);
const work = mkdtempSync(join(tmpdir(), 'pellwick-page-memory-'));
const mb = (bytes) => `${(bytes / 1024 / 1024).toFixed(1)} MB`;

// The resident bytes of each process under pid (itself included), with
// whether it is a renderer.
function processesUnder(pid) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const parent = Number(readFileSync(`/proc/${entry}/stat`, 'utf8').replace(/^.*\) /, '').split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const found = [];
  const walk = (id) => {
    try {
      const status = readFileSync(`/proc/${id}/status`, 'utf8');
      const rss = Number(/VmRSS:\s+(\d+) kB/.exec(status)?.[1] || 0) * 1024;
      const command = readFileSync(`/proc/${id}/cmdline`, 'utf8');
      found.push({ rss, renderer: command.includes('--type=renderer') });
    } catch {
      return;
    }
    for (const child of children.get(id) || []) walk(child);
  };
  walk(pid);
  return found;
}

const made = spawnSync(join(nativeDir, 'bench/pellwick_make_take'), [String(frames), work, '1', 'humanoid'], { encoding: 'utf8' });
if (made.status !== 0) throw new Error(`pellwick_make_take failed: ${made.stderr}`);
const asf = join(work, 'take.asf');
const amc = join(work, 'take.amc');
const input = statSync(asf).size + statSync(amc).size;
const nativeBvh = join(work, 'native.bvh');
const run = spawnSync(join(nativeDir, 'cli/pellwick-convert'), [asf, amc, nativeBvh]);
if (run.status !== 0) throw new Error(`native: ${run.stderr}`);

const server = siteServer(site);
await new Promise((done) => server.listen(0, '127.0.0.1', done));

// One run in a fresh browser: the peaks above the memory before Convert,
// until the page is done. Without WebGL the page has no 3D view, so the
// run measures the conversion alone (the view, when there is one, reads
// the result on the page's thread, which no poll from here can see past).
async function measure(withView) {
  const args = ['--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  args.push(...(withView ? ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] : ['--disable-webgl', '--disable-3d-apis']));
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const profile = mkdtempSync(join(work, 'profile-'));
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir: profile });
  try {
    const page = await browser.newPage();
    const downloads = mkdtempSync(join(work, 'downloads-'));
    const session = await page.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitForFunction(() => /^Ready/.test(document.getElementById('status').textContent), { timeout: 30000 });
    const simd = await page.evaluate(() => WebAssembly.validate(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 8, 1, 6, 0, 65, 0, 253, 15, 11])));
    await (await page.$('#files')).uploadFile(asf, amc);
    await page.waitForFunction(() => document.getElementById('convert').getAttribute('aria-disabled') === 'false');
    const pid = browser.process().pid;
    const sample = () => {
      const processes = processesUnder(pid);
      return {
        all: processes.reduce((sum, p) => sum + p.rss, 0),
        renderer: processes.filter((p) => p.renderer).reduce((sum, p) => sum + p.rss, 0),
      };
    };
    const before = sample();
    const peak = { all: 0, renderer: 0 };
    const timer = setInterval(() => {
      const now = sample();
      peak.all = Math.max(peak.all, now.all);
      peak.renderer = Math.max(peak.renderer, now.renderer);
    }, 20);
    const start = Date.now();
    await page.click('#convert');
    await page.waitForSelector('body[data-phase=done]', { timeout: 600000 });
    const seconds = (Date.now() - start) / 1000;
    clearInterval(timer);
    await page.click('#results button.download');
    const path = join(downloads, 'take.bvh');
    for (let i = 0; i < 600 && !(existsSync(path) && !readdirSync(downloads).some((f) => f.endsWith('.crdownload'))); i++) {
      await new Promise((done) => setTimeout(done, 100));
    }
    const same = existsSync(path) && readFileSync(path).equals(readFileSync(nativeBvh));
    return { simd, before, peak, seconds, same };
  } finally {
    await browser.close();
  }
}

try {
  let allSame = true;
  console.log(`take: ${frames} frames, input ${mb(input)}, BVH ${mb(statSync(nativeBvh).size)}`);
  for (const [name, withView] of [['converting (no WebGL, no 3D view)', false], ['converting, then the 3D view', true]]) {
    const { simd, before, peak, seconds, same } = await measure(withView);
    allSame &&= same;
    console.log(`${name}: ${seconds.toFixed(1)} s, the browser ${simd ? 'runs' : 'does not run'} WebAssembly SIMD, the download ${same ? 'is' : 'is NOT'} the native BVH`);
    console.log(`  before Convert: ${mb(before.all)} in all processes, ${mb(before.renderer)} in the renderer`);
    console.log(`  peak: ${mb(peak.all)} in all processes (+${mb(peak.all - before.all)}, ${((peak.all - before.all) / input).toFixed(2)}x the input), ${mb(peak.renderer)} in the renderer (+${mb(peak.renderer - before.renderer)}, ${((peak.renderer - before.renderer) / input).toFixed(2)}x)`);
  }
  if (!allSame) process.exitCode = 1;
} finally {
  server.close();
  rmSync(work, { recursive: true, force: true });
}
