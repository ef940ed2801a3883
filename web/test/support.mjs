// SPDX-License-Identifier: MIT
// What the module's tests share: where things are, the native command line's
// outputs for comparison, the sample drawings.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gunzipSync, gzipSync } from 'node:zlib';

export const WEB = resolve(dirname(fileURLToPath(import.meta.url)), '..');
export const ROOT = resolve(WEB, '..');
export const DIST = join(WEB, 'dist');
export const CLI = process.env.TORVANE_CLI ?? join(ROOT, 'build', 'cli', 'torvane-cli');
export const SAMPLES = process.env.TORVANE_SAMPLES_DIR ?? join(ROOT, '..', 'shared', 'samples');
export const TARGETS = ['6.00', '4.20', '3.51', '3.00'];

// The real drawings of the shared samples (none when the folder is absent),
// and the project's own samples, which hold a compressed image.
export function sampleDrawings() {
  const found = [];
  const walk = (folder) => {
    for (const name of readdirSync(folder).sort()) {
      const path = join(folder, name);
      if (statSync(path).isDirectory()) walk(path);
      else if (/\.jw[ws]$/i.test(name)) found.push(path);
    }
  };
  if (existsSync(SAMPLES)) walk(SAMPLES);
  walk(join(ROOT, 'samples'));
  return found;
}

// The sample site-photo.jww with another picture under the same image name:
// its one embedded image (a name, a 32-bit size, the gzip stream, at the
// end of the file) holds a bitmap whose pixels differ.
export function otherPhotoDrawing() {
  const photo = readFileSync(join(ROOT, 'samples', 'site-photo.jww'));
  const start = photo.indexOf(Buffer.from([0x1f, 0x8b, 8]));
  const size = photo.readUInt32LE(start - 4);
  if (start + size !== photo.length) throw new Error('site-photo.jww is not laid out as expected');
  const bitmap = Buffer.from(gunzipSync(photo.subarray(start)));
  for (let i = 54; i < bitmap.length; i += 1) bitmap[i] = 255 - bitmap[i];
  const gzip = gzipSync(bitmap);
  const sizeField = Buffer.alloc(4);
  sizeField.writeUInt32LE(gzip.length);
  return Buffer.concat([photo.subarray(0, start - 4), sizeField, gzip]);
}

// Three drawings whose images collide as one run converts them: a.jww and
// c.jww embed the same photo_jpg.bmp, b.jww another picture of that name.
export function collidingDrawings(folder) {
  const photo = readFileSync(join(ROOT, 'samples', 'site-photo.jww'));
  const files = { 'a.jww': photo, 'b.jww': otherPhotoDrawing(), 'c.jww': photo };
  return Object.entries(files).map(([name, bytes]) => {
    writeFileSync(join(folder, name), bytes);
    return join(folder, name);
  });
}

export function temporaryFolder() {
  return mkdtempSync(join(tmpdir(), 'torvane-web-'));
}

// Converts the files with the native command line into a fresh folder:
// per file name, its JSON record, the written drawing and the other files.
export function nativeConversion(paths, target, options = []) {
  const out = temporaryFolder();
  try {
    let text;
    try {
      text = execFileSync(CLI, ['convert', ...paths, '-o', out, '--target', target, ...options, '--json',
        '--settings', join(out, 'none.ini')], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
    } catch (error) {
      text = error.stdout; // exit status 1: some file was not converted
    }
    // The last line is the run's summary, not a file's record.
    const records = text.trim().split('\n').map((line) => JSON.parse(line)).filter((record) => !record.summary);
    const files = new Map(readdirSync(out).map((name) => [name, readFileSync(join(out, name))]));
    return new Map(records.map((record) => [basename(record.source), { record, files }]));
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

// The SVG that the native command line draws of each file, by path.
export function nativeRenders(paths) {
  const out = temporaryFolder();
  try {
    return new Map(paths.map((path, index) => {
      const svg = join(out, `${index}.svg`);
      execFileSync(CLI, ['render', path, '-o', svg], { stdio: 'ignore' });
      return [path, readFileSync(svg, 'utf8')];
    }));
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

export async function loadEngine() {
  const { createEngine } = await import(join(DIST, 'lib', 'engine.js'));
  return createEngine({ wasmBinary: readFileSync(join(DIST, 'lib', 'torvane-core.wasm')) });
}

export { execFileSync };
