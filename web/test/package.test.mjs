// SPDX-License-Identifier: MIT
// The npm package as a user gets it: packed, installed from its tarball in a
// scratch folder, then used from Node.js (the documented imports, the wasm
// found beside the module), from a page in headless Chromium, and from
// TypeScript with --strict.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { chromium } from 'playwright-core';

import { CLI, DIST, ROOT, WEB, nativeConversion, otherPhotoDrawing, sampleDrawings, temporaryFolder } from './support.mjs';

const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';
const built = existsSync(join(DIST, 'lib', 'torvane-core.wasm'));
let scratch;
let installed;

function node(script) {
  return execFileSync(process.execPath, ['--input-type=module', '-e', script],
    { cwd: scratch, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

describe('package', { skip: !built && 'web/dist is not built' }, () => {
  before(() => {
    scratch = temporaryFolder();
    const tarball = execFileSync('npm', ['pack', '--silent', '--pack-destination', scratch],
      { cwd: WEB, encoding: 'utf8' }).trim().split('\n').pop();
    writeFileSync(join(scratch, 'package.json'), JSON.stringify({ name: 'consumer', private: true, type: 'module' }));
    execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', '--no-package-lock', join(scratch, tarball)],
      { cwd: scratch, stdio: 'ignore' });
    installed = join(scratch, 'node_modules', 'torvane');
  });
  after(() => rmSync(scratch, { recursive: true, force: true }));

  test('carries its licence, README, types and module files', () => {
    const manifest = JSON.parse(readFileSync(join(installed, 'package.json'), 'utf8'));
    assert.equal(manifest.license, 'MIT');
    assert.equal(readFileSync(join(installed, 'LICENSE'), 'utf8'), readFileSync(join(ROOT, 'LICENSE'), 'utf8'));
    assert.match(readFileSync(join(installed, 'README.md'), 'utf8'), /convertAll/);
    for (const file of ['torvane.js', 'torvane.d.ts', 'engine.js', 'engine.d.ts', 'worker.js', 'torvane-core.mjs', 'torvane-core.wasm']) {
      assert.ok(existsSync(join(installed, 'dist', 'lib', file)), file);
    }
  });

  test('works in Node.js as documented, as the command line converts', { skip: !existsSync(CLI) && `no ${CLI}` }, () => {
    const plan = sampleDrawings().find((path) => path.endsWith('house-plan.jww'));
    const photo = sampleDrawings().find((path) => path.endsWith('site-photo.jww'));
    const native = nativeConversion([plan, photo], '4.20');
    const answer = JSON.parse(node(`
      import { readFileSync } from 'node:fs';
      import { targets, info, convert, convertAll, render } from 'torvane';
      import { createEngine } from 'torvane/engine';
      const plan = readFileSync(${JSON.stringify(plan)});
      const photo = readFileSync(${JSON.stringify(photo)});
      const listed = await info(plan, 'house-plan.jww');
      const one = await convert(plan, 'house-plan.jww', { target: '4.20' });
      const all = await convertAll([{ name: 'house-plan.jww', bytes: plan }, { name: 'site-photo.jww', bytes: photo }], { target: '4.20' });
      const picture = await render(all[1].drawing.bytes, 'site-photo.jww', { images: all[1].images });
      const engine = await createEngine();
      const direct = engine.convert(plan, 'house-plan.jww', { target: '4.20' });
      const dxf = await convert(plan, 'house-plan.jww', { target: 'dxf' });
      const offered = await targets();
      const hex = (bytes) => Buffer.from(bytes).toString('hex');
      console.log(JSON.stringify({
        version: listed.version, result: one.outcome.result, one: hex(one.drawing.bytes),
        all: all.map((r) => [r.drawing.name, hex(r.drawing.bytes), r.images.map((i) => [i.name, hex(i.bytes)])]),
        svg: picture.svg.slice(0, 5), direct: hex(direct.drawing.bytes),
        dxf: [dxf.drawing.name, dxf.outcome.written_version], offered,
      }));
      process.exit(0);
    `));
    const files = native.get('house-plan.jww').files;
    const hex = (name) => files.get(name).toString('hex');
    assert.equal(answer.version, '700');
    assert.equal(answer.result, 'converted');
    assert.equal(answer.one, hex('house-plan.jww'));
    assert.equal(answer.direct, hex('house-plan.jww'));
    assert.deepEqual(answer.all, [['house-plan.jww', hex('house-plan.jww'), []],
      ['site-photo.jww', hex('site-photo.jww'), [['photo_jpg.bmp', hex('photo_jpg.bmp')]]]]);
    assert.equal(answer.svg, '<?xml');
    assert.deepEqual(answer.dxf, ['house-plan.dxf', 'dxf']);
    assert.deepEqual(answer.offered, ['6.00', '4.20', '3.51', '3.00', 'dxf']);
  });

  test('type-checks a consumer with tsc --strict', () => {
    writeFileSync(join(scratch, 'consumer.ts'), `
      import { targets, info, convert, convertAll, render, createTorvane, type ConvertResult, type ImageRecord, type Target } from 'torvane';
      import { createEngine } from 'torvane/engine';
      export async function use(bytes: Uint8Array): Promise<string> {
        const listed = await info(bytes, 'a.jww');
        const result: ConvertResult = await convert(bytes, 'a.jww', { target: '4.20' });
        const reasons: string[] = result.outcome.images.map((image: ImageRecord) => image.reason);
        const all = await convertAll([{ name: 'a.jww', bytes }], { target: '3.51' }, { onProgress: (p) => p.index + p.count });
        const torvane = createTorvane({ worker: false });
        const run = await torvane.openRun({ target: '3.00' });
        const one = await run.convert(bytes, 'site/a.jww');
        await run.close();
        const blobRun = await torvane.openRun({ target: '6.00' }, { blobs: true });
        const kept: Blob | undefined = (await blobRun.convert(new Blob(['drawing']), 'b.jww')).drawing?.bytes;
        await blobRun.close();
        const engine = await createEngine();
        const direct = engine.convert(bytes, 'a.jww');
        const offered: Target[] = [...await targets(), ...engine.targets()];
        const dxf = await convert(bytes, 'a.jww', { target: 'dxf', dxfUnits: 'paper' });
        const { svg, width } = await render(result.drawing?.bytes ?? bytes, 'a.jww', { images: result.images });
        return [listed.version, reasons.join(), kept?.size, all.length, one.outcome.written_version, direct.outcome.status, svg, width, offered.join(), dxf.drawing?.name].join();
      }
      // @ts-expect-error: not a target version
      convert(new Uint8Array(), 'a.jww', { target: '7.00' });
      // @ts-expect-error: no such units
      convert(new Uint8Array(), 'a.jww', { target: 'dxf', dxfUnits: 'inch' });
    `);
    writeFileSync(join(scratch, 'tsconfig.json'), JSON.stringify({
      compilerOptions: { strict: true, noEmit: true, module: 'nodenext', moduleResolution: 'nodenext', target: 'es2022', lib: ['es2022', 'dom'] },
      files: ['consumer.ts'],
    }));
    try {
      execFileSync(process.execPath, [join(WEB, 'node_modules', 'typescript', 'bin', 'tsc'), '-p', scratch],
        { cwd: scratch, encoding: 'utf8' });
    } catch (error) {
      assert.fail(`tsc: ${error.stdout}${error.stderr}`);
    }
  });

  test('works from a page, in its worker, by every road alike', { skip: !existsSync(CHROMIUM) && 'no chromium' }, async (t) => {
    const site = join(scratch, 'site');
    mkdirSync(site);
    cpSync(join(installed, 'dist', 'lib'), join(site, 'lib'), { recursive: true });
    writeFileSync(join(site, 'index.html'), '<!doctype html><html lang="en"><title>torvane</title><p>module</p></html>');
    const server = spawn(process.execPath, [join(WEB, 'tools', 'serve.mjs'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    t.after(() => server.kill());
    const address = await new Promise((resolve) => server.stdout.once('data', (data) => resolve(String(data).trim())));
    const browser = await chromium.launch({
      executablePath: CHROMIUM,
      args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'],
    });
    t.after(() => browser.close());
    const page = await browser.newPage();
    await page.goto(address);
    const photo = Array.from(readFileSync(sampleDrawings().find((path) => path.endsWith('site-photo.jww'))));
    const answer = await page.evaluate(async (bytes) => {
      const { info, convertAll, render } = await import('./lib/torvane.js');
      const data = new Uint8Array(bytes);
      const listed = await info(data, 'site-photo.jww');
      const [a, b] = await convertAll([{ name: 'a.jww', bytes: data }, { name: 'b.jww', bytes: data }], { target: '6.00' });
      const { svg } = await render(b.drawing.bytes, 'b.jww', { images: b.images });
      return { version: listed.version, images: [a.images.map((i) => i.name), b.images.map((i) => i.name)],
        shared: b.outcome.images.map((i) => i.action), hasImage: svg.includes('<image ') };
    }, photo);
    assert.deepEqual(answer, {
      version: '700', images: [['photo_jpg.bmp'], ['photo_jpg.bmp']], shared: ['written', 'decompressed', 'removed', 'shared'], hasImage: true,
    });

    // The worker takes a File (read in one piece) or a copy of the caller's
    // bytes, whose view may lie inside a larger buffer. Calls made together
    // are answered in the order made: in a run the first drawing keeps the
    // image name and the second, another picture, gets photo_jpg(2).bmp.
    const other = Array.from(otherPhotoDrawing());
    const roads = await page.evaluate(async ([photoBytes, otherBytes]) => {
      const { createTorvane } = await import('./lib/torvane.js');
      const torvane = createTorvane();
      const file = new File([new Uint8Array(photoBytes)], 'c.jww');
      const whole = new Uint8Array(otherBytes.length + 8).fill(0xee);
      whole.set(otherBytes, 4);
      const data = whole.subarray(4, 4 + otherBytes.length);
      const run = await torvane.openRun({ target: '4.20' });
      const [fromFile, fromBytes, listed] = await Promise.all([
        run.convert(file, 'c.jww'),
        run.convert(data, 'd.jww'),
        torvane.info(new File([new Uint8Array(3)], 'e.jww'), 'e.jww'),
      ]);
      await run.close();
      // A File of more than 8 MB is read in pieces, into the same bytes.
      const large = new Uint8Array(photoBytes.length + (9 << 20));
      large.set(photoBytes);
      large.fill(0x5a, photoBytes.length);
      const [largeFile, largeBytes] = await Promise.all([
        torvane.convert(new File([large], 'f.jww'), 'f.jww', { target: '4.20' }),
        torvane.convert(large, 'f.jww', { target: '4.20' }),
      ]);
      torvane.terminate();
      // The engine in a worker of this test reads a File piece by piece as
      // the core reads it, as the module's worker does with very large ones.
      const source = `import { createEngine } from '${new URL('./lib/engine.js', location.href)}';
        const engine = await createEngine();
        onmessage = ({ data }) => postMessage(engine.convert(data, 'c.jww', { target: '4.20' }));
        postMessage('ready');`;
      const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })), { type: 'module' });
      const inPieces = await new Promise((resolve) => {
        worker.onmessage = ({ data: answer }) => (answer === 'ready' ? worker.postMessage(file) : resolve(answer));
      });
      worker.terminate();
      const same = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);
      return {
        names: [fromFile, fromBytes, inPieces].map(({ drawing, images }) => [drawing.name, ...images.map((image) => image.name)]),
        sameBytes: same(fromFile.drawing.bytes, inPieces.drawing.bytes) && same(fromFile.images[0].bytes, inPieces.images[0].bytes),
        listed: listed.name,
        large: [largeFile.outcome.result, largeFile.outcome.message === largeBytes.outcome.message,
          same(largeFile.drawing.bytes, largeBytes.drawing.bytes)],
        callerKept: same(data, otherBytes) && whole[0] === 0xee && whole.byteLength === otherBytes.length + 8,
      };
    }, [photo, other]);
    assert.deepEqual(roads, {
      names: [['c.jww', 'photo_jpg.bmp'], ['d.jww', 'photo_jpg(2).bmp'], ['c.jww', 'photo_jpg.bmp']],
      sameBytes: true,
      listed: 'e.jww',
      large: ['omissions', true, true],
      callerKept: true,
    });
  });
});
