// What the Node tests hold the page's code to: the native release build's
// converter and take maker (PELLWICK_NATIVE_DIR names another build
// folder), the project's samples, and a scratch folder per test file.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after } from 'node:test';

export const root = resolve(new URL('../..', import.meta.url).pathname);
export const nativeDir = resolve(root, process.env.PELLWICK_NATIVE_DIR || 'build/release');
export const converter = join(nativeDir, 'cli/pellwick-convert');
export const makeTake = join(nativeDir, 'bench/pellwick_make_take');
export const samples = join(root, 'samples');

// A new folder under the system's temporary folder (its name starts with
// prefix), removed with what it holds when the file's tests have run.
export function scratchFolder(prefix) {
  const folder = mkdtempSync(join(tmpdir(), prefix));
  after(() => rmSync(folder, { recursive: true, force: true }));
  return folder;
}

// A generated take (pellwick_make_take FRAMES FOLDER SEED KIND) in a new
// folder under work: the paths of its skeleton and motion.
export function generatedTake(work, kind, frames, seed) {
  const folder = mkdtempSync(join(work, 'take-'));
  const made = spawnSync(makeTake, [String(frames), folder, String(seed), kind], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  return [join(folder, 'take.asf'), join(folder, 'take.amc')];
}
