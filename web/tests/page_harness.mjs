// What the page's browser tests share: the built page served on a free port
// of 127.0.0.1, headless Chromium (Debian's, through puppeteer-core; nothing
// downloads a browser), the native converter to compare with, and the steps
// a user takes (picking, dropping, converting, downloading).
//
// PELLWICK_SITE_DIR (the built page; default build/web/site),
// PELLWICK_NATIVE_DIR (default build/release), PELLWICK_CHROMIUM (default:
// chromium on PATH).
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before } from 'node:test';
import { inflateRawSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { findChromium, siteServer } from './site_server.mjs';

export const root = resolve(new URL('../..', import.meta.url).pathname);
export const site = resolve(root, process.env.PELLWICK_SITE_DIR || 'build/web/site');
const nativeDir = resolve(root, process.env.PELLWICK_NATIVE_DIR || 'build/release');
export const converter = join(nativeDir, 'cli/pellwick-convert');
export const makeTake = join(nativeDir, 'bench/pellwick_make_take');
export const samples = join(root, 'samples');

let server;
export let address;
export let browser;
export let work;
let serial = 0;

// A fresh name in the work folder.
export function scratch(stem) {
  return join(work, `${stem}-${serial++}`);
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'pellwick-page-'));
  server = siteServer(site);
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  address = `http://127.0.0.1:${server.address().port}/`;
  const args = [
    '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
    // WebGL without a graphics card: the software renderer.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, args, userDataDir: join(work, 'profile'),
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  rmSync(work, { recursive: true, force: true });
});

// The native conversion, run in cwd (where relative paths are taken from).
export function native(asfPath, amcPath, args = [], cwd = root) {
  const bvh = join(work, `native-${serial++}.bvh`);
  const run = spawnSync(converter, [...args, asfPath, amcPath, bvh], { encoding: 'utf8', cwd });
  return { status: run.status, bytes: existsSync(bvh) ? readFileSync(bvh) : null, messages: run.stderr };
}

// A fresh page (at a window size; the desktop one unless told) whose
// downloads land in a fresh folder; the page's own failures, and any request
// the server refused (a missing icon, say), are collected. beforeLoad(page)
// runs before the page is loaded; url, when given, serves the page instead.
export async function openPage({ width = 1280, height = 860, beforeLoad = null, url = address } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  const downloads = mkdtempSync(join(work, 'downloads-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`${response.status()}: ${response.url()}`);
  });
  if (beforeLoad) await beforeLoad(page);
  await page.goto(url);
  await page.waitForSelector('body[data-phase=ready]', { timeout: 20000 });
  return { page, downloads, problems };
}

export async function waitForFile(folder, name, timeout = 15000) {
  const path = join(folder, name);
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if (existsSync(path) && !readdirSync(folder).some((f) => f.endsWith('.crdownload'))) return readFileSync(path);
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new Error(`${name} was not downloaded`);
}

export async function convert(page, files) {
  const input = await page.$('#files');
  await input.uploadFile(...files);
  await page.waitForFunction(() => document.getElementById('convert').getAttribute('aria-disabled') === 'false');
  await page.click('#convert');
  await page.waitForSelector('body[data-phase=done]', { timeout: 60000 });
}

// Drops files on the drop zone as a file manager would.
export async function dropFiles(page, paths) {
  const files = paths.map((path) => ({ name: path.split('/').pop(), bytes: [...readFileSync(path)] }));
  await page.evaluate((files) => {
    const transfer = new DataTransfer();
    for (const file of files) transfer.items.add(new File([new Uint8Array(file.bytes)], file.name));
    const zone = document.getElementById('drop');
    zone.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    zone.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, files);
}

export const text = (page, selector) => page.$eval(selector, (element) => element.textContent);

// Shows frame (from 0) of the viewed take by its slider, once it is drawn.
export async function setFrame(page, frame) {
  await page.$eval('#frame', (slider, value) => {
    slider.value = String(value);
    slider.dispatchEvent(new Event('input'));
  }, frame);
  await page.waitForSelector(`#view[data-shown-frame="${frame}"]`);
}

// The pixels of the 3D view that are not its background colour, and those
// of the bones' blue; in each half of the view (left, right) those of
// the first take's blue bones and of a compared take's purple ones; and
// apart: the share of the pixels drawn (clearly off the background) in
// one half with nothing drawn at the same place in the other, give or
// take a pixel (the halves may be half a pixel apart), of those drawn in
// either.
export function viewPixels(page) {
  return page.evaluate(() => {
    const source = document.querySelector('#view canvas');
    const canvas = document.createElement('canvas');
    canvas.width = source.width;
    canvas.height = source.height;
    const context = canvas.getContext('2d');
    context.drawImage(source, 0, 0);
    const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
    let drawn = 0;
    let bones = 0;
    const left = { blue: 0, purple: 0 };
    const right = { blue: 0, purple: 0 };
    for (let i = 0; i < data.length; i += 4) {
      const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
      const half = (i / 4) % canvas.width < canvas.width / 2 ? left : right;
      if (Math.abs(r - 0xf4) + Math.abs(g - 0xf6) + Math.abs(b - 0xf8) > 24) drawn++;
      if (b > 150 && r < 120 && b - r > 60) {
        bones++;
        half.blue++;
      }
      if (r > 100 && b > 110 && g < 0.6 * r) half.purple++;
    }
    const half = Math.floor(canvas.width / 2);
    const marked = (x, y) => {
      const i = (y * canvas.width + x) * 4;
      return Math.abs(data[i] - 0xf4) + Math.abs(data[i + 1] - 0xf6) + Math.abs(data[i + 2] - 0xf8) > 60;
    };
    const near = (x, y) => {
      for (let dy = -1; dy <= 1; dy++) for (let dx = -1; dx <= 1; dx++) if (marked(x + dx, y + dy)) return true;
      return false;
    };
    let either = 0;
    let one = 0;
    for (let y = 1; y < canvas.height - 1; y++) {
      for (let x = 3; x < half - 3; x++) {
        const [l, r] = [marked(x, y), marked(x + half, y)];
        if (l || r) either++;
        if ((l && !near(x + half, y)) || (r && !near(x, y))) one++;
      }
    }
    return { drawn, bones, total: data.length / 4, left, right, apart: one / Math.max(either, 1) };
  });
}


// The entries of a zip archive, read from its central directory by this
// test's own reader (zlib's raw inflate for deflated entries): [{name,
// method, compressedSize, size, crc, bytes}].
export function readZip(zip) {
  const buffer = Buffer.from(zip);
  const end = buffer.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  if (end < 0) throw new Error('no end record');
  const count = buffer.readUInt16LE(end + 10);
  let at = buffer.readUInt32LE(end + 16);
  const entries = [];
  for (let i = 0; i < count; i++) {
    if (buffer.readUInt32LE(at) !== 0x02014b50) throw new Error(`no central header at ${at}`);
    const method = buffer.readUInt16LE(at + 10);
    const crc = buffer.readUInt32LE(at + 16);
    const compressedSize = buffer.readUInt32LE(at + 20);
    const size = buffer.readUInt32LE(at + 24);
    const nameLength = buffer.readUInt16LE(at + 28);
    const extra = buffer.readUInt16LE(at + 30) + buffer.readUInt16LE(at + 32);
    const local = buffer.readUInt32LE(at + 42);
    const name = buffer.subarray(at + 46, at + 46 + nameLength).toString('utf8');
    const dataAt = local + 30 + buffer.readUInt16LE(local + 26) + buffer.readUInt16LE(local + 28);
    const data = buffer.subarray(dataAt, dataAt + compressedSize);
    const bytes = method === 8 ? inflateRawSync(data) : Buffer.from(data);
    entries.push({ name, method, compressedSize, size, crc, bytes, utf8: (buffer.readUInt16LE(at + 8) & 0x800) !== 0 });
    at += 46 + nameLength + extra;
  }
  return entries;
}
