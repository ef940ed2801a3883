// SPDX-License-Identifier: MIT
// The page in headless Chromium: drawings chosen through its file input,
// converted to each target, and the bytes it offers for download compared
// with the native command line's outputs; a damaged and a foreign file get
// their messages; the ZIP holds every file; the preview shows the selected
// file before and after its conversion as the command line draws it.
//   TORVANE_SCREENSHOTS=FOLDER also saves screenshots of the page there.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { unzipSync } from 'fflate';
import { chromium } from 'playwright-core';

import {
  CLI, DIST, TARGETS, WEB, nativeConversion, nativeRenders, sampleDrawings, temporaryFolder,
} from './support.mjs';

const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';
const missing = [[`${DIST}/index.html`, 'web/dist is not built'], [CHROMIUM, 'no chromium'], [CLI, 'no torvane-cli']]
  .find(([path]) => !existsSync(path));
const screenshots = process.env.TORVANE_SCREENSHOTS;

let server;
let browser;
let address;
let folder;

async function startServer() {
  server = spawn(process.execPath, [join(WEB, 'tools', 'serve.mjs'), DIST, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.stdout.once('data', (data) => resolve(String(data).trim()));
  });
}

// The bytes behind each download link of the list, read in the page.
async function offeredFiles(page) {
  return page.evaluate(async () => {
    const files = {};
    for (const row of document.querySelectorAll('#file-list tbody tr')) {
      const name = row.querySelector('td.name').textContent;
      for (const link of row.querySelectorAll('a.download')) {
        const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
        files[`${name}|${link.download}`] = Array.from(bytes);
      }
    }
    return files;
  });
}

async function resultOf(page, name) {
  return page.locator('#file-list tbody tr', { has: page.locator('td.name', { hasText: name }) })
    .locator('td.result').innerText();
}

// Selects the file's row, or with `side` chooses before or after; then the
// picture once the browser has decoded it, and its SVG text.
async function previewOf(page, name, side) {
  if (side) await page.check(`#preview input[value="${side}"]`);
  else await page.locator('#file-list td.name', { hasText: name }).click();
  await page.waitForFunction(() => {
    const picture = document.querySelector('#preview-picture');
    return !picture.hidden && picture.complete && picture.naturalWidth > 0;
  });
  return page.evaluate(async () => {
    const picture = document.querySelector('#preview-picture');
    return {
      alt: picture.alt,
      url: picture.src,
      svg: await (await fetch(picture.src)).text(),
      type: (await fetch(picture.src)).headers.get('content-type'),
      message: document.querySelector('#preview-message').hidden ? '' : document.querySelector('#preview-message').textContent,
    };
  });
}

async function convertTo(page, target) {
  await page.selectOption('#target', target);
  await page.click('#convert');
  await page.waitForFunction(() => !document.querySelector('#convert').disabled &&
    document.querySelector('#status').textContent.includes('変換作業を完了しました'));
}

describe('page', { skip: missing && missing[1] }, () => {
  before(async () => {
    folder = temporaryFolder();
    address = await startServer();
    browser = await chromium.launch({
      executablePath: CHROMIUM,
      headless: true,
      args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'],
    });
    if (screenshots) mkdirSync(screenshots, { recursive: true });
  });
  after(async () => {
    await browser?.close();
    server?.kill();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  test('converts chosen drawings to each target as the command line does', async () => {
    const drawings = sampleDrawings();
    const plan = readFileSync(drawings.find((path) => path.endsWith('house-plan.jww')));
    const damaged = join(folder, 'damaged.jww');
    const foreign = join(folder, 'notes.jww');
    writeFileSync(damaged, plan.subarray(0, Math.floor(plan.length / 2)));
    writeFileSync(foreign, 'not a drawing');

    const page = await (await browser.newContext({ locale: 'ja-JP', viewport: { width: 1280, height: 800 } })).newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(error.message));
    await page.goto(address);
    await page.setInputFiles('#choose-files', [...drawings, damaged, foreign]);
    await page.waitForFunction((count) => document.querySelector('#status').textContent === `${count} Files`,
      drawings.length + 2);
    assert.match(await resultOf(page, 'damaged.jww'), /破損：\d+ バイト目で読み取りが止まります/);
    assert.equal(await resultOf(page, 'notes.jww'), 'Jw_cad の図面ではありません');
    if (screenshots) await page.screenshot({ path: join(screenshots, 'listed-ja.png'), fullPage: true });

    // The first file is shown at once; the others when their rows are chosen.
    const photoPath = drawings.find((path) => path.endsWith('site-photo.jww'));
    const nativeBefore = nativeRenders([drawings[0], photoPath]);
    const first = await previewOf(page, basename(drawings[0]), 'before');
    assert.equal(first.svg, nativeBefore.get(drawings[0]));
    assert.match(first.url, /^blob:/);
    assert.equal(first.type, 'image/svg+xml');
    assert.equal(await page.isDisabled('#preview input[value="after"]'), true);
    const photo = await previewOf(page, 'site-photo.jww');
    assert.equal(photo.alt, 'site-photo.jww（変換前）');
    assert.equal(photo.svg, nativeBefore.get(photoPath));
    assert.equal(photo.message, '');
    if (screenshots) await page.screenshot({ path: join(screenshots, 'preview-ja.png'), fullPage: true });
    await page.locator('#file-list td.name', { hasText: 'notes.jww' }).click();
    await page.waitForFunction(() => document.querySelector('#preview-message').textContent === '図面ではありません。');
    assert.equal(await page.isHidden('#preview-picture'), true);
    await page.locator('#file-list td.name', { hasText: 'damaged.jww' }).click();
    await page.waitForFunction(() => document.querySelector('#preview-message').textContent === '読み込めた部分だけを表示しています。');
    await previewOf(page, 'site-photo.jww');

    let native;
    for (const target of TARGETS) {
      await convertTo(page, target);
      native = nativeConversion(drawings, target);
      const offered = await offeredFiles(page);
      for (const path of drawings) {
        const name = basename(path);
        const { record, files } = native.get(name);
        const drawing = offered[`${name}|${name}`];
        assert.ok(drawing, `${name} to ${target} offered`);
        assert.ok(Buffer.from(drawing).equals(files.get(name)), `${name} to ${target}: bytes differ`);
        for (const image of record.images.filter((i) => i.action === 'decompressed')) {
          assert.ok(Buffer.from(offered[`${name}|${image.file}`]).equals(files.get(image.file)), image.file);
        }
      }
      // Cut inside its header: nothing is written, and the message says where the read stopped.
      assert.match(await resultOf(page, 'damaged.jww'), /変換できませんでした\s+.*read stopped at byte \d+/);
      assert.equal(offered['damaged.jww|damaged.jww'], undefined);
      assert.match(await resultOf(page, 'notes.jww'), /Jw_cad の図面ではありません\s+neither a JWW drawing nor a JWS figure/);
      assert.equal(offered['notes.jww|notes.jww'], undefined);
    }
    // After the conversion: the written drawing, its image beside it, as the
    // command line draws the file it wrote.
    const { files } = native.get('site-photo.jww');
    const written = join(folder, 'written');
    mkdirSync(written);
    for (const [name, bytes] of files) writeFileSync(join(written, name), bytes);
    const nativeAfter = nativeRenders([join(written, 'site-photo.jww')]).get(join(written, 'site-photo.jww'));
    const after = await previewOf(page, 'site-photo.jww', 'after');
    assert.equal(after.alt, 'site-photo.jww（変換後）');
    assert.equal(after.svg, nativeAfter);
    assert.match(after.svg, /<image /);
    if (screenshots) await page.screenshot({ path: join(screenshots, 'converted-ja.png'), fullPage: true });
    assert.equal((await previewOf(page, 'site-photo.jww', 'before')).svg, nativeBefore.get(photoPath));
    await previewOf(page, 'site-photo.jww', 'after');

    // The ZIP of the last target: every drawing and image, read in the page.
    const zip = await page.evaluate(async () => {
      const clicked = new Promise((resolve) => {
        const click = HTMLAnchorElement.prototype.click;
        HTMLAnchorElement.prototype.click = function () {
          HTMLAnchorElement.prototype.click = click;
          resolve(this.href);
        };
      });
      document.querySelector('#download-zip').click();
      return Array.from(new Uint8Array(await (await fetch(await clicked)).arrayBuffer()));
    });
    const entries = unzipSync(new Uint8Array(zip));
    const expected = new Map();
    for (const path of drawings) {
      const name = basename(path);
      const { record, files } = native.get(name);
      expected.set(name, files.get(name));
      for (const image of record.images.filter((i) => i.action === 'decompressed')) {
        expected.set(image.file, files.get(image.file));
      }
    }
    assert.deepEqual(Object.keys(entries).sort(), [...expected.keys()].sort());
    for (const [name, bytes] of expected) {
      if (bytes) assert.ok(Buffer.from(entries[name]).equals(bytes), `${name} in the ZIP`);
    }
    assert.deepEqual(problems, []);
  });

  test('speaks English to browsers in other languages', async () => {
    const page = await (await browser.newContext({ locale: 'en-US', viewport: { width: 1280, height: 800 } })).newPage();
    await page.goto(address);
    assert.equal(await page.locator('html').getAttribute('lang'), 'en');
    assert.match(await page.locator('.privacy').innerText(), /Nothing is uploaded/);
    const drawings = sampleDrawings().slice(0, 4);
    await page.setInputFiles('#choose-files', drawings);
    await page.waitForFunction((count) => document.querySelector('#status').textContent === `${count} files`,
      drawings.length);
    if (screenshots) await page.screenshot({ path: join(screenshots, 'listed-en.png'), fullPage: true });
    await page.selectOption('#target', '3.51');
    await page.click('#convert');
    await page.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Conversion finished'));
    assert.match(await resultOf(page, basename(drawings[0])), /Converted/);
    assert.equal(await page.locator('#preview label').allInnerTexts().then((t) => t.map((x) => x.trim()).join('|')), 'Before|After');
    const after = await previewOf(page, basename(drawings[1]));
    assert.equal(after.alt, `${basename(drawings[1])} (before conversion)`);
    assert.equal((await previewOf(page, basename(drawings[1]), 'after')).alt,
      `${basename(drawings[1])} (after conversion)`);
    if (screenshots) await page.screenshot({ path: join(screenshots, 'preview-en.png'), fullPage: true });
    if (screenshots) await page.screenshot({ path: join(screenshots, 'converted-en.png'), fullPage: true });
  });
});
