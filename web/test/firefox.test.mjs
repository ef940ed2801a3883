// SPDX-License-Identifier: MIT
// The page in headless Firefox ESR, driven by puppeteer-core over WebDriver
// BiDi: a batch with colliding image names converted as one run and
// compared with one torvane-cli run, the rows and the ZIP named for what was
// written, every control reached by keyboard, axe-core in both languages,
// and the phone layout.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { unzipSync } from 'fflate';
import puppeteer from 'puppeteer-core';

import { CLI, DIST, WEB, collidingDrawings, nativeConversion, sampleDrawings, temporaryFolder } from './support.mjs';

const FIREFOX = process.env.FIREFOX ?? '/usr/bin/firefox-esr';
const missing = [[`${DIST}/index.html`, 'web/dist is not built'], [FIREFOX, 'no firefox-esr'], [CLI, 'no torvane-cli']]
  .find(([path]) => !existsSync(path));
const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

let server;
let browser;
let address;
let folder;

async function status(page) {
  return page.$eval('#status', (element) => element.textContent);
}

async function waitForStatus(page, start) {
  await page.waitForFunction((text) => document.querySelector('#status').textContent.startsWith(text), { timeout: 60_000 }, start);
}

// The bytes behind each download link, by row name and file name.
async function offeredFiles(page) {
  const files = await page.evaluate(async () => {
    const found = {};
    for (const row of document.querySelectorAll('#file-list tbody tr')) {
      const name = row.querySelector('td.name')?.textContent;
      for (const link of row.querySelectorAll('a.download')) {
        found[`${name}|${link.download}`] = Array.from(new Uint8Array(await (await fetch(link.href)).arrayBuffer()));
      }
    }
    return found;
  });
  return Object.fromEntries(Object.entries(files).map(([key, bytes]) => [key, Buffer.from(bytes)]));
}

async function downloadedZip(page) {
  const { name, bytes } = await page.evaluate(async () => {
    const clicked = new Promise((resolve) => {
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function () {
        HTMLAnchorElement.prototype.click = click;
        resolve({ href: this.href, name: this.download });
      };
    });
    document.querySelector('#download-zip').click();
    const { href, name } = await clicked;
    return { name, bytes: Array.from(new Uint8Array(await (await fetch(href)).arrayBuffer())) };
  });
  return { name, files: unzipSync(new Uint8Array(bytes)) };
}

async function violations(page) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: AXE });
  const found = await page.evaluate(async () => (await window.axe.run(document)).violations
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
  return found;
}

async function newPage(lang, viewport = { width: 1280, height: 800 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(`${address}?lang=${lang}`);
  return page;
}

describe('page in Firefox ESR', { skip: missing && missing[1] }, () => {
  before(async () => {
    folder = temporaryFolder();
    server = spawn(process.execPath, [join(WEB, 'tools', 'serve.mjs'), DIST, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    address = await new Promise((resolve) => server.stdout.once('data', (data) => resolve(String(data).trim())));
    browser = await puppeteer.launch({ browser: 'firefox', executablePath: FIREFOX, headless: true });
  });
  after(async () => {
    await browser?.close();
    server?.kill();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  test('converts a batch as one run, as one command line run does', async () => {
    const batch = join(folder, 'batch');
    mkdirSync(batch);
    const paths = collidingDrawings(batch);
    const native = nativeConversion(paths, '3.51');
    const page = await newPage('ja');
    const problems = [];
    page.on('pageerror', (error) => problems.push(error.message));
    await (await page.$('#choose-files')).uploadFile(...paths);
    await waitForStatus(page, '3 Files');
    await page.select('#target', '3.51');
    await page.click('#convert');
    await waitForStatus(page, '変換作業を完了しました');
    assert.equal(await status(page), '変換作業を完了しました。（変換:3　欠落あり:0　失敗:0　変換せず:0　対象外:0）');
    const results = await page.$$eval('#file-list td.result > span:first-child', (spans) => spans.map((s) => s.textContent));
    assert.deepEqual(results, ['3.51 に変換しました', '3.51 に変換しました', '3.51 に変換しました']);

    const expected = native.get('a.jww').files;
    const offered = await offeredFiles(page);
    for (const path of paths) {
      const name = basename(path);
      assert.ok(offered[`${name}|${name}`].equals(expected.get(name)), `${name}: bytes differ`);
    }
    assert.ok(offered['b.jww|photo_jpg(2).bmp'].equals(expected.get('photo_jpg(2).bmp')));
    await page.select('#target', '6.00');
    const zip = await downloadedZip(page);
    assert.equal(zip.name, 'torvane-3.51.zip');
    assert.deepEqual(Object.keys(zip.files).sort(), [...expected.keys()].sort());
    for (const [name, bytes] of expected) assert.ok(Buffer.from(zip.files[name]).equals(bytes), `${name} in the ZIP`);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('is used by keyboard and axe-core finds nothing, in both languages', async () => {
    for (const [lang, done] of [['ja', '変換作業を完了しました'], ['en', 'Conversion finished']]) {
      const page = await newPage(lang);
      assert.deepEqual(await violations(page), [], `${lang}, empty`);
      // Each press of Tab, the focused control's id, until it comes round.
      const reached = [];
      for (let i = 0; i < 30; i += 1) {
        await page.keyboard.press('Tab');
        const id = await page.evaluate(() => document.activeElement?.id || document.activeElement?.tagName);
        if (reached.includes(id)) break;
        reached.push(id);
      }
      for (const id of ['choose-files-button', 'choose-folder-button', 'target', 'select-all', 'clear-list', 'drop-hint', 'pick-all']) {
        assert.ok(reached.includes(id), `${lang}: Tab reaches ${id} (${reached.join(', ')})`);
      }
      // Enter on a button and Space on the drop zone ask for files.
      await page.evaluate(() => {
        window.asked = [];
        HTMLInputElement.prototype.click = function () {
          window.asked.push(this.id);
        };
      });
      await page.focus('#choose-folder-button');
      await page.keyboard.press('Enter');
      await page.focus('#drop-hint');
      await page.keyboard.press(' ');
      assert.deepEqual(await page.evaluate(() => window.asked), ['choose-folder', 'choose-files']);
      await (await page.$('#choose-files')).uploadFile(...sampleDrawings().slice(0, 2));
      await page.waitForFunction(() => document.querySelectorAll('#file-list td.name').length === 2 &&
        /^\d+ files$/i.test(document.querySelector('#status').textContent));
      await page.focus('#convert');
      await page.keyboard.press('Enter');
      await waitForStatus(page, done);
      assert.deepEqual(await violations(page), [], `${lang}, converted`);
      await page.close();
    }
  });

  test('fits a phone screen', async () => {
    const page = await newPage('ja', { width: 390, height: 844 });
    await (await page.$('#choose-files')).uploadFile(...sampleDrawings());
    await page.waitForFunction(() => /^\d+ Files$/.test(document.querySelector('#status').textContent));
    await page.click('#convert');
    await waitForStatus(page, '変換作業を完了しました');
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth), false);
    await page.close();
  });
});
