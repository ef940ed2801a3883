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

import { createRequire } from 'node:module';

import { unzipSync } from 'fflate';
import { chromium } from 'playwright-core';

import {
  CLI, DIST, TARGETS, WEB, collidingDrawings, nativeConversion, nativeRenders, sampleDrawings, temporaryFolder,
} from './support.mjs';

const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';
const missing = [[`${DIST}/index.html`, 'web/dist is not built'], [CHROMIUM, 'no chromium'], [CLI, 'no torvane-cli']]
  .find(([path]) => !existsSync(path));
const screenshots = process.env.TORVANE_SCREENSHOTS;
const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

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

// Presses すべてZIPで保存: the ZIP's name and its files, read in the page.
async function downloadedZip(page) {
  const { name, bytes, statuses } = await page.evaluate(async () => {
    const statuses = [];
    const status = document.querySelector('#status');
    const observer = new MutationObserver(() => statuses.push(status.textContent));
    observer.observe(status, { childList: true, characterData: true, subtree: true });
    const clicked = new Promise((resolve) => {
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function () {
        HTMLAnchorElement.prototype.click = click;
        resolve({ href: this.href, name: this.download });
      };
    });
    document.querySelector('#download-zip').click();
    const { href, name } = await clicked;
    await new Promise((resolve) => setTimeout(resolve, 0));
    observer.disconnect();
    return { name, statuses, bytes: Array.from(new Uint8Array(await (await fetch(href)).arrayBuffer())) };
  });
  return { name, statuses, files: unzipSync(new Uint8Array(bytes)) };
}

// Conversions wait in the page until released: the worker's runConvert
// requests are held back while window.holdConversions is true.
function holdConversions() {
  const post = Worker.prototype.postMessage;
  const held = [];
  window.holdConversions = false;
  Worker.prototype.postMessage = function (message, transfer) {
    if (window.holdConversions && message?.call === 'runConvert') held.push(() => post.call(this, message, transfer));
    else post.call(this, message, transfer);
  };
  window.releaseConversions = () => {
    window.holdConversions = false;
    for (const send of held.splice(0)) send();
  };
}

async function rowCells(page, name) {
  return page.locator('#file-list tbody tr', { has: page.locator('td.name', { hasText: name }) })
    .locator('td').allInnerTexts();
}

// axe-core's findings on the page as it is: none is expected.
async function accessibilityViolations(page) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: AXE });
  const { violations } = await page.evaluate(() => window.axe.run(document));
  return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// The id (or tag and text) of each element that Tab reaches, in order, until
// the focus comes round again.
async function tabOrder(page, limit = 60) {
  const reached = [];
  for (let i = 0; i < limit; i += 1) {
    await page.keyboard.press('Tab');
    const here = await page.evaluate(() => {
      const element = document.activeElement;
      if (!element || element === document.body) return null;
      const style = getComputedStyle(element);
      return {
        name: element.id || `${element.tagName.toLowerCase()}:${element.textContent.trim().slice(0, 20) || element.getAttribute('aria-label')}`,
        outlined: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2,
      };
    });
    if (here === null) continue;
    if (reached.some((r) => r.name === here.name) && reached[0].name === here.name) break;
    reached.push(here);
  }
  return reached;
}

// True when nothing of the page reaches beyond the window's width.
async function overflowsSideways(page) {
  return page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth);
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
    assert.equal(await resultOf(page, 'notes.jww'), '図面ではありません');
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
      assert.match(await resultOf(page, 'damaged.jww'), /変換できませんでした\s+.*\d+ バイト目で読み込みが止まりました: [^A-Za-z]+$/);
      assert.equal(offered['damaged.jww|damaged.jww'], undefined);
      assert.equal(await resultOf(page, 'notes.jww'), '図面ではありません');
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
    const { name: zipName, files: entries } = await downloadedZip(page);
    assert.equal(zipName, 'torvane-3.00.zip');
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

    // DXF: each drawing as NAME.dxf, the command line's bytes; no picture of it.
    await convertTo(page, 'dxf');
    const nativeDxf = nativeConversion(drawings, 'dxf');
    const offeredDxf = await offeredFiles(page);
    for (const path of drawings) {
      const name = basename(path);
      const dxfName = name.replace(/\.jw[ws]$/i, '.dxf');
      const dxf = offeredDxf[`${name}|${dxfName}`];
      assert.ok(dxf, `${name} to DXF offered`);
      assert.ok(Buffer.from(dxf).equals(nativeDxf.get(name).files.get(dxfName)), `${name} to DXF: bytes differ`);
    }
    assert.match(await resultOf(page, 'site-photo.jww'), /^DXF に変換しました/);
    await page.locator('#file-list td.name', { hasText: 'site-photo.jww' }).click();
    await page.waitForFunction(() => document.querySelector('#preview input[value="after"]').disabled);
    assert.equal((await downloadedZip(page)).name, 'torvane-dxf.zip');
    assert.deepEqual(problems, []);
  });

  test('converts a batch as one run, says what it wrote and names the ZIP for it', async () => {
    const batch = join(folder, 'batch');
    mkdirSync(batch);
    const paths = collidingDrawings(batch);
    const noise = join(batch, 'noise.jww');
    writeFileSync(noise, Uint8Array.from({ length: 4096 }, (_, i) => (i * 7919 + 13) % 251));
    const late = join(batch, 'late.jww');
    writeFileSync(late, readFileSync(sampleDrawings().find((path) => path.endsWith('house-plan.jww'))));
    const native = nativeConversion([...paths, noise, late], '4.20');

    const page = await (await browser.newContext({ locale: 'ja-JP', viewport: { width: 1280, height: 800 } })).newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(error.message));
    await page.addInitScript(holdConversions);
    await page.goto(address);
    await page.setInputFiles('#choose-files', [...paths, noise]);
    await page.waitForFunction(() => document.querySelector('#status').textContent === '4 Files');
    // A file that is no drawing shows that, and no version or memo.
    const noiseCells = await rowCells(page, 'noise.jww');
    assert.deepEqual([noiseCells[4], noiseCells[5], noiseCells[6]], ['', '', '図面ではありません']);

    // A file added while the run converts joins it.
    await page.evaluate(() => { window.holdConversions = true; });
    await page.selectOption('#target', '4.20');
    await page.click('#convert');
    await page.waitForFunction(() => document.querySelector('#status').textContent.includes('変換中です'));
    await page.setInputFiles('#choose-files', [late]);
    await page.waitForFunction(() => document.querySelector('#status').textContent.includes('続けて変換します'));
    assert.equal(await resultOf(page, 'late.jww'), '変換待ち');
    await page.evaluate(() => window.releaseConversions());
    await page.waitForFunction(() => document.querySelector('#status').textContent.startsWith('変換作業を完了しました'));
    assert.equal(await page.locator('#status').innerText(),
      '変換作業を完了しました。（変換:4　欠落あり:0　失敗:0　変換せず:0　対象外:1）');
    for (const name of ['a.jww', 'b.jww', 'c.jww', 'late.jww']) {
      assert.match(await resultOf(page, name), /^4\.20 に変換しました/, name);
    }
    assert.equal(await resultOf(page, 'noise.jww'), '図面ではありません');

    // The ZIP holds what one command line run wrote, byte for byte.
    const expected = native.get('a.jww').files;
    const offered = await offeredFiles(page);
    assert.ok(Buffer.from(offered['b.jww|photo_jpg(2).bmp']).equals(expected.get('photo_jpg(2).bmp')));
    assert.ok(Buffer.from(offered['c.jww|photo_jpg.bmp']).equals(expected.get('photo_jpg.bmp')));
    await page.selectOption('#target', '3.00');
    const zip = await downloadedZip(page);
    assert.equal(zip.name, 'torvane-4.20.zip');
    // Built in a worker, its progress shown meanwhile.
    assert.ok(zip.statuses.includes('torvane-4.20.zip を作成中です。（0%）'), zip.statuses.join('|'));
    assert.ok(zip.statuses.includes('torvane-4.20.zip を作成中です。（100%）'), zip.statuses.join('|'));
    await page.waitForFunction(() => document.querySelector('#status').textContent === 'torvane-4.20.zip を保存しました。');
    assert.deepEqual(Object.keys(zip.files).sort(), [...expected.keys()].sort());
    for (const [name, bytes] of expected) assert.ok(Buffer.from(zip.files[name]).equals(bytes), `${name} in the ZIP`);

    // One file converted again to 3.00: the rows differ, and the ZIP says so.
    await page.uncheck('#pick-all');
    await page.locator('#file-list tbody tr', { has: page.locator('td.name', { hasText: 'a.jww' }) })
      .locator('input[type=checkbox]').check();
    await convertTo(page, '3.00');
    assert.match(await resultOf(page, 'a.jww'), /^3\.00 に変換しました/);
    assert.match(await resultOf(page, 'b.jww'), /^4\.20 に変換しました/);
    assert.equal((await downloadedZip(page)).name, 'torvane-mixed.zip');

    // The page says that it works offline once everything is kept.
    await page.waitForFunction(() => !document.querySelector('#offline').hidden);
    assert.equal(await page.locator('#offline').innerText(), 'このページはオフラインでも使えます。');
    assert.deepEqual(problems, []);
  });

  test('every control is reached and used by keyboard, and axe-core finds nothing, in both languages', async () => {
    const drawings = sampleDrawings().slice(0, 3);
    for (const [locale, done] of [['ja-JP', '変換作業を完了しました'], ['en-US', 'Conversion finished']]) {
      const page = await (await browser.newContext({ locale, viewport: { width: 1280, height: 800 } })).newPage();
      // Listening from the start has the browser hand file choosers to the test at once.
      page.on('filechooser', () => {});
      await page.goto(address);
      assert.deepEqual(await accessibilityViolations(page), [], `${locale}, empty`);
      const order = await tabOrder(page);
      const names = order.map((r) => r.name);
      for (const id of ['choose-files-button', 'choose-folder-button', 'target', 'select-all', 'clear-list', 'drop-hint', 'pick-all']) {
        assert.ok(names.includes(id), `${locale}: Tab reaches ${id} (${names.join(', ')})`);
      }
      assert.deepEqual(order.filter((r) => !r.outlined).map((r) => r.name), [], `${locale}: focus outlines`);
      assert.equal(await page.locator('#pick-all').getAttribute('aria-label'),
        locale === 'ja-JP' ? 'すべてのファイルを選択' : 'Pick every file');

      // Enter on フォルダを選択 asks for a folder; Space on the drop zone for files.
      await page.focus('#choose-folder-button');
      const [folderChooser] = await Promise.all([page.waitForEvent('filechooser'), page.keyboard.press('Enter')]);
      assert.equal(await folderChooser.element().getAttribute('id'), 'choose-folder');
      await page.focus('#drop-hint');
      const [fileChooser] = await Promise.all([page.waitForEvent('filechooser'), page.keyboard.press('Space')]);
      assert.equal(fileChooser.isMultiple(), true);
      await fileChooser.setFiles(drawings);
      await page.waitForFunction((count) => /^\d+ Files?$/i.test(document.querySelector('#status').textContent) &&
        document.querySelectorAll('#file-list tbody tr td.name').length === count, drawings.length);

      // Rows are reached by Tab and chosen with Enter; 変換 with Space.
      await page.focus('#file-list tbody tr:nth-child(2)');
      await page.keyboard.press('Enter');
      await page.waitForFunction((name) => document.querySelector('#preview-title').textContent === name, basename(drawings[1]));
      await page.focus('#convert');
      await page.keyboard.press('Space');
      await page.waitForFunction((text) => document.querySelector('#status').textContent.startsWith(text), done);
      const names2 = (await tabOrder(page, 80)).map((r) => r.name);
      for (const id of ['convert', 'download-zip']) assert.ok(names2.includes(id), `${locale}: Tab reaches ${id}`);
      assert.ok(names2.some((name) => name.startsWith('a:')), `${locale}: Tab reaches the download links`);
      assert.deepEqual(await accessibilityViolations(page), [], `${locale}, converted`);
      await page.context().close();
    }
  });

  test('on a phone the page fits the screen and the preview follows the selected file', async () => {
    const drawings = sampleDrawings();
    for (const [locale, lang, done] of [['ja-JP', 'ja', '変換作業を完了しました'], ['en-US', 'en', 'Conversion finished']]) {
      const page = await (await browser.newContext({
        locale, viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 1,
      })).newPage();
      await page.goto(address);
      assert.equal(await overflowsSideways(page), false, `${locale}: empty page`);
      await page.setInputFiles('#choose-files', drawings);
      await page.waitForFunction((count) => document.querySelectorAll('#file-list tbody tr td.name').length === count &&
        /^\d+ Files?$/i.test(document.querySelector('#status').textContent), drawings.length);
      assert.equal(await overflowsSideways(page), false, `${locale}: listed`);
      // The name keeps to at most two lines.
      const nameLines = await page.locator('#file-list tbody td.name').first().evaluate((td) => {
        const range = document.createRange();
        range.selectNodeContents(td);
        return new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size;
      });
      assert.equal(nameLines, 1, `${locale}: the name's lines`);
      const memoWidth = await page.locator('#file-list tbody td.memo').first().evaluate((td) => td.getBoundingClientRect().width);
      assert.ok(memoWidth > 200, `${locale}: the memo's width ${memoWidth}`);
      const row = page.locator('#file-list tbody tr', { has: page.locator('td.name', { hasText: 'site-photo.jww' }) });
      await row.locator('td.name').click();
      const gap = await page.evaluate(() => {
        const selected = document.querySelector('#file-list tbody tr.selected');
        return document.querySelector('#preview').getBoundingClientRect().top - selected.getBoundingClientRect().bottom;
      });
      assert.ok(gap >= 0 && gap < 24, `${locale}: the preview is under the selected row (${gap})`);
      await page.waitForFunction(() => !document.querySelector('#preview-picture').hidden, null, { timeout: 10_000 })
        .catch(async (error) => {
          throw new Error(`${error.message}: ${await page.locator('#preview').innerText()}`);
        });
      await page.click('#convert');
      await page.waitForFunction((text) => document.querySelector('#status').textContent.startsWith(text), done);
      assert.equal(await overflowsSideways(page), false, `${locale}: converted`);
      if (screenshots) await page.screenshot({ path: join(screenshots, `phone-${lang}.png`), fullPage: true });
      assert.deepEqual(await accessibilityViolations(page), [], `${locale}, phone`);
      await page.context().close();
    }
  });

  test('reads no source whole in the page, and clearing the list gives the converter\'s memory back', async () => {
    const drawings = sampleDrawings();
    const page = await (await browser.newContext({ locale: 'ja-JP' })).newPage();
    await page.addInitScript(() => {
      window.wholeReads = 0;
      window.workers = { made: 0, stopped: 0 };
      for (const method of ['arrayBuffer', 'text', 'stream', 'bytes']) {
        const original = Blob.prototype[method];
        if (!original) continue;
        Blob.prototype[method] = function (...args) {
          if (this instanceof File) window.wholeReads += 1;
          return original.apply(this, args);
        };
      }
      const OriginalWorker = Worker;
      window.Worker = class extends OriginalWorker {
        constructor(...args) {
          super(...args);
          window.workers.made += 1;
        }
        terminate() {
          window.workers.stopped += 1;
          super.terminate();
        }
      };
    });
    await page.goto(address);
    await page.setInputFiles('#choose-files', drawings);
    await page.waitForFunction((count) => document.querySelector('#status').textContent === `${count} Files`, drawings.length);
    await convertTo(page, '6.00');
    await previewOf(page, 'site-photo.jww', 'after');
    assert.equal(await page.evaluate(() => window.wholeReads), 0);
    const before = await page.evaluate(() => ({ ...window.workers }));
    await page.click('#clear-list');
    assert.deepEqual(await page.evaluate(() => window.workers), { made: before.made + 1, stopped: before.stopped + 1 });
    // The new converter works.
    await page.setInputFiles('#choose-files', drawings.slice(0, 1));
    await page.waitForFunction(() => document.querySelector('#status').textContent === '1 Files');
    await convertTo(page, '4.20');
    assert.match(await resultOf(page, basename(drawings[0])), /^4\.20 に変換しました/);
    await page.context().close();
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
