// SPDX-License-Identifier: MIT
// The browser module, run in Node.js: the same bytes, records and pictures as the
// native command line for every sample and target, and clear errors.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { describe, test } from 'node:test';

import {
  CLI, DIST, TARGETS, collidingDrawings, loadEngine, nativeConversion, nativeRenders, sampleDrawings, temporaryFolder,
} from './support.mjs';

const built = existsSync(`${DIST}/lib/torvane-core.wasm`);
const engine = built ? await loadEngine() : null;

describe('module', { skip: !built && 'web/dist is not built (bash scripts/web.sh --build)' }, () => {
  test('offers the versions and DXF, in the order of the command line', () => {
    assert.deepEqual(engine.targets(), [...TARGETS, 'dxf']);
  });

  test('converts every sample to every target as the command line does', { skip: !existsSync(CLI) && `no ${CLI}` }, () => {
    const drawings = sampleDrawings();
    assert.ok(drawings.length > 0);
    const conversions = [...TARGETS.map((target) => ({ target })), { target: 'dxf' }, { target: 'dxf', dxfUnits: 'paper' }];
    for (const options of conversions) {
      const { target, dxfUnits } = options;
      const native = nativeConversion(drawings, target, dxfUnits ? ['--dxf-units', dxfUnits] : []);
      for (const path of drawings) {
        const name = basename(path);
        const writtenName = target === 'dxf' ? name.replace(/\.jw[ws]$/i, '.dxf') : name;
        const { record, files } = native.get(name);
        const { outcome: { message_ja: japanese, ...outcome }, drawing, images } =
          engine.convert(readFileSync(path), name, options);
        const what = `${name} to ${target}${dxfUnits ? ` in ${dxfUnits} units` : ''}`;
        assert.deepEqual(outcome, { ...record, source: name, destination: writtenName }, what);
        assert.equal(japanese === '', outcome.message === '', what);
        assert.ok(drawing, what);
        assert.equal(drawing.name, writtenName, what);
        assert.ok(Buffer.from(drawing.bytes).equals(files.get(writtenName)), `${what}: drawing bytes differ`);
        for (const image of images) {
          assert.ok(Buffer.from(image.bytes).equals(files.get(image.name)), `${what}: ${image.name} differs`);
        }
        const nativeImages = record.images.filter((i) => i.action !== 'removed' && files.has(i.file));
        assert.deepEqual(images.map((i) => i.name).sort(), [...new Set(nativeImages.map((i) => i.file))].sort(), what);
      }
    }
  });

  test('a run converts several files as one run of the command line', { skip: !existsSync(CLI) && `no ${CLI}` }, (t) => {
    const folder = temporaryFolder();
    t.after(() => rmSync(folder, { recursive: true, force: true }));
    const paths = collidingDrawings(folder);
    const native = nativeConversion(paths, '4.20');
    const run = engine.openRun({ target: '4.20' });
    const written = new Map();
    try {
      assert.throws(() => engine.openRun({}), /a run is open/);
      assert.throws(() => engine.convert(readFileSync(paths[0]), 'a.jww'), /a run is open/);
      for (const path of paths) {
        const name = basename(path);
        const { record, files } = native.get(name);
        const { outcome: { message_ja: japanese, ...outcome }, drawing, images } = run.convert(readFileSync(path), name);
        assert.equal(japanese, '', name);
        const reasons = record.images.map((image) => ({ ...image, reason: image.reason.split(`${folder}/`).join('') }));
        assert.deepEqual(outcome, { ...record, images: reasons, source: name, destination: name }, name);
        assert.ok(Buffer.from(drawing.bytes).equals(files.get(name)), `${name}: drawing bytes differ`);
        written.set(name, drawing.bytes);
        for (const image of images) {
          assert.ok(Buffer.from(image.bytes).equals(files.get(image.name)), `${name}: ${image.name} differs`);
          written.set(image.name, image.bytes);
        }
      }
    } finally {
      run.close();
    }
    // b.jww's picture took the next free name, and its image text follows;
    // c.jww shares a.jww's picture.
    const { files } = native.get('a.jww');
    assert.deepEqual([...written.keys()].sort(), [...files.keys()].sort());
    assert.deepEqual([...files.keys()].sort(), ['a.jww', 'b.jww', 'c.jww', 'photo_jpg(2).bmp', 'photo_jpg.bmp']);
    assert.ok(Buffer.from(written.get('b.jww')).includes('photo_jpg(2).bmp'));
    assert.equal(native.get('c.jww').record.images.find((i) => i.action === 'shared')?.file, 'photo_jpg.bmp');
    assert.throws(() => run.convert(readFileSync(paths[0]), 'a.jww'), /closed/);
    // Closed, the next run starts afresh.
    const again = engine.openRun({ target: '4.20' });
    assert.equal(again.convert(readFileSync(paths[1]), 'b.jww').images[0].name, 'photo_jpg.bmp');
    again.close();
  });

  test('a run keeps the folders of the paths it is given, inside its own folder', () => {
    const photo = readFileSync(sampleDrawings().find((p) => p.endsWith('site-photo.jww')));
    const run = engine.openRun({});
    try {
      const first = run.convert(photo, 'site/north/photo.jww');
      assert.equal(first.outcome.destination, 'site/north/photo.jww');
      // The same image name in another folder is no collision.
      const second = run.convert(photo, '../../south/./photo.jww');
      assert.equal(second.outcome.destination, 'south/photo.jww');
      assert.deepEqual(second.images.map((i) => i.name), ['photo_jpg.bmp']);
      assert.equal(second.outcome.result, 'converted');
      // The same path twice: the run refuses to replace what it wrote.
      assert.equal(run.convert(photo, 'south/photo.jww').outcome.result, 'refused');
      assert.throws(() => run.convert(photo, 'south/..'), TypeError);
    } finally {
      run.close();
    }
  });

  test('damaged and foreign files get the command line\'s results and messages', { skip: !existsSync(CLI) && `no ${CLI}` }, async (t) => {
    const { writeFileSync, rmSync } = await import('node:fs');
    const { temporaryFolder } = await import('./support.mjs');
    const folder = temporaryFolder();
    t.after(() => rmSync(folder, { recursive: true, force: true }));
    const drawing = readFileSync(sampleDrawings().find((p) => p.endsWith('house-plan.jww')));
    // The embedded gzip stream of an image, damaged after its header.
    const photo = Buffer.from(readFileSync(sampleDrawings().find((p) => p.endsWith('site-photo.jww'))));
    const gzip = photo.indexOf(Buffer.from([0x1f, 0x8b, 8]));
    assert.ok(gzip > 0);
    photo.fill(0xff, gzip + 12, gzip + 40);
    const cases = {
      'bad-image.jww': photo,
      'cut.jww': drawing.subarray(0, Math.floor(drawing.length / 2)),
      'header.jww': drawing.subarray(0, 40),
      'notes.jww': Buffer.from('not a drawing at all'),
      'empty.jws': Buffer.alloc(0),
    };
    const paths = Object.entries(cases).map(([name, bytes]) => {
      writeFileSync(`${folder}/${name}`, bytes);
      return `${folder}/${name}`;
    });
    const native = nativeConversion(paths, '4.20');
    for (const [name, bytes] of Object.entries(cases)) {
      const { record, files } = native.get(name);
      const { outcome: { message_ja: japanese, ...outcome }, drawing: written } = engine.convert(bytes, name, { target: '4.20' });
      // The Japanese page's words for the same reason: wholly Japanese beside names and numbers.
      assert.equal(japanese === '', record.message === '', name);
      assert.doesNotMatch(japanese.replace(/「[^」]*」|JWW|JWS/g, ''), /[A-Za-z]{3,}/, name);
      const expected = { ...record, source: name, destination: name,
        message: record.message.split(`${folder}/`).join('') };
      // The native destination folder differs: compare messages without folders.
      outcome.message = outcome.message.replace(/[^「」 ]*\//g, '');
      expected.message = expected.message.replace(/[^「」 ]*\//g, '');
      assert.deepEqual(outcome, expected, name);
      assert.equal(written === null, !files.has(name), name);
      if (written) assert.ok(Buffer.from(written.bytes).equals(files.get(name)), name);
    }
  });

  test('draws every sample, before and after its conversion, as the command line does', { skip: !existsSync(CLI) && `no ${CLI}` }, (t) => {
    const drawings = sampleDrawings();
    const folder = temporaryFolder();
    t.after(() => rmSync(folder, { recursive: true, force: true }));
    // The module's conversions with their images, laid out for the command line to draw.
    const converted = drawings.map((path) => {
      const name = basename(path);
      const result = engine.convert(readFileSync(path), name, { target: '6.00' });
      const out = join(folder, name.replace('.', '_'));
      mkdirSync(out);
      for (const file of [result.drawing, ...result.images]) writeFileSync(join(out, file.name), file.bytes);
      return { source: path, path: join(out, name), result };
    });
    const native = nativeRenders([...drawings, ...converted.map(({ path }) => path)]);
    for (const { source, path, result } of converted) {
      const name = basename(source);
      const before = engine.render(readFileSync(source), name);
      assert.equal(before.svg, native.get(source), `${name}: SVG differs`);
      assert.equal(before.complete, true, name);
      assert.equal(before.message, '', name);
      assert.ok(before.width > 0 && before.height > 0, name);
      const after = engine.render(result.drawing.bytes, name, { images: result.images });
      assert.equal(after.svg, native.get(path), `${name} converted: SVG differs`);
    }
    // The bound picture is drawn from the in-memory files, before and after.
    const photo = converted.find(({ source }) => source.endsWith('site-photo.jww'));
    assert.match(engine.render(readFileSync(photo.source), 'site-photo.jww').svg, /<image [^>]*href="data:image\/bmp;base64,/);
    const withImages = engine.render(photo.result.drawing.bytes, 'site-photo.jww', { images: photo.result.images });
    assert.match(withImages.svg, /<image /);
    // Without the extracted files beside it, the converted drawing shows a frame.
    const alone = engine.render(photo.result.drawing.bytes, 'site-photo.jww');
    assert.doesNotMatch(alone.svg, /<image /);
    assert.match(alone.svg, /<text [^>]*>[^<]*\.bmp<\/text>/);
  });

  test('draws what a damaged file holds and refuses what is no drawing', () => {
    const drawing = readFileSync(sampleDrawings().find((p) => p.endsWith('house-plan.jww')));
    const cut = engine.render(drawing.subarray(0, Math.floor(drawing.length * 0.8)), 'cut.jww');
    assert.equal(cut.complete, false);
    assert.match(cut.message, /^read stopped at byte \d+/);
    assert.match(cut.message_ja, /^\d+ バイト目で読み込みが止まりました: /);
    assert.match(cut.svg, /<\/svg>\n$/);
    // Cut in the header after the version: an empty sheet; before it: nothing.
    const header = engine.render(drawing.subarray(0, 40), 'header.jww');
    assert.equal(header.complete, false);
    assert.doesNotMatch(header.svg, /<(line|path|text|polygon) /);
    assert.throws(() => engine.render(drawing.subarray(0, 8), 'version.jww'),
      { message: /^cannot be read: unexpected end of file in the header/ });
    assert.throws(() => engine.render(Buffer.from('not a drawing'), 'notes.jww'),
      { message: 'neither a JWW drawing nor a JWS figure', japanese: 'JWW 図面でも JWS 図形でもありません。' });
    assert.throws(() => engine.render(drawing, '..'), TypeError);
    assert.throws(() => engine.render(drawing, 'a.jww', { images: {} }), TypeError);
    assert.throws(() => engine.render(drawing, 'a.jww', { images: [{ bytes: new Uint8Array(1) }] }), TypeError);
    assert.throws(() => engine.render(drawing, 'a.jww', { images: [{ name: 'x.bmp', bytes: 'x' }] }), TypeError);
  });

  test('info lists a file as the window does', () => {
    const path = sampleDrawings().find((p) => p.endsWith('house-plan.jww'));
    const info = engine.info(readFileSync(path), 'house-plan.jww');
    assert.equal(info.name, 'house-plan.jww');
    assert.equal(info.kind, '.JWW');
    assert.equal(info.version, '700');
    assert.equal(info.is_drawing, true);
    assert.equal(info.report.complete, true);
    assert.equal(info.report.path, 'house-plan.jww');
    assert.equal(info.size, readFileSync(path).length);

    // A .jww name with no drawing in it: no version, no memo.
    const noise = engine.info(Uint8Array.from({ length: 4096 }, (_, i) => (i * 7919 + 13) % 251), 'noise.jww');
    assert.deepEqual([noise.is_drawing, noise.version, noise.memo], [false, '', '']);

    const foreign = engine.info(Buffer.from('hello'), 'readme.txt');
    assert.deepEqual({ ...foreign }, { name: 'readme.txt', size: 5, kind: '.TXT', version: '', memo: '', is_drawing: false, report: null });
  });

  test('refuses unusable names and options', () => {
    const bytes = Buffer.from('x');
    assert.throws(() => engine.convert(bytes, '..', {}), TypeError);
    assert.throws(() => engine.convert(bytes, 'a/', {}), TypeError);
    assert.throws(() => engine.convert(bytes, 'a.jww', { target: '7.00' }), RangeError);
    assert.throws(() => engine.convert(bytes, 'a.jww', { target: 'DXF' }), RangeError);
    assert.throws(() => engine.convert(bytes, 'a.jww', { target: 'dxf', dxfUnits: 'inch' }), RangeError);
    assert.throws(() => engine.convert(bytes, 'a.jww', { colours: 2 }), TypeError);
    assert.throws(() => engine.convert('text', 'a.jww', {}), TypeError);
  });

  test('a name with folders is written under its file name only', () => {
    const path = sampleDrawings().find((p) => p.endsWith('house-plan.jww'));
    const { outcome, drawing } = engine.convert(readFileSync(path), '../../etc/house-plan.jww', { target: '6.00' });
    assert.equal(outcome.result, 'converted');
    assert.equal(outcome.source, 'house-plan.jww');
    assert.equal(drawing.name, 'house-plan.jww');
  });
});
