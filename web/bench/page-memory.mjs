// SPDX-License-Identifier: MIT
// Memory benchmark of the page (not a test): one drawing chosen, listed,
// converted and offered for download in headless Chromium, then the list
// cleared. Prints the peak resident memory of the page's renderer process
// (its Web Workers run inside it) against the goal of three times the
// file's size plus 150 MB, and what the process keeps after 一覧を消去.
//   node web/bench/page-memory.mjs DRAWING [TARGET]
// The native program's peak: build/bench/convert_jww --file DRAWING
import { statSync } from 'node:fs';

import { MB, launchBrowser, renderers, servePage } from './page-tools.mjs';

const [file, target = '6.00'] = process.argv.slice(2);
if (!file) {
  console.error('usage: node web/bench/page-memory.mjs DRAWING [TARGET]');
  process.exit(2);
}
const size = statSync(file).size;

const server = await servePage();
const address = server.address;
// The browser is a child of this process (its files are chosen by path, not sent).
const { browser, pid: launched } = await launchBrowser();
try {
  const page = await (await browser.newContext({ locale: 'en-US' })).newPage();
  await page.goto(`${address}?lang=en`);
  await page.waitForFunction(() => !document.querySelector('#offline').hidden);
  const loaded = renderers(launched);
  const start = performance.now();
  await page.setInputFiles('#choose-files', [file]);
  await page.waitForFunction(() => document.querySelector('#status').textContent === '1 files');
  const listed = performance.now();
  const afterListing = renderers(launched);
  await page.selectOption('#target', target);
  await page.click('#convert');
  await page.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Conversion finished'),
    null, { timeout: 600_000 });
  const converted = performance.now();
  const status = await page.locator('#status').innerText();
  const afterConversion = renderers(launched);
  await page.click('#clear-list');
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 2000)));
  const afterClear = renderers(launched);
  const peak = Math.max(...afterConversion.map((r) => r.peak));
  const goal = 3 * size + 150 * MB;
  console.log(`drawing:        ${file}, ${(size / MB).toFixed(1)} MiB, to ${target}`);
  console.log(`page:           ${status}`);
  console.log(`time:           listed ${((listed - start) / 1000).toFixed(1)} s, converted ${((converted - listed) / 1000).toFixed(1)} s`);
  const peakOf = (list) => (Math.max(...list.map((r) => r.peak)) / MB).toFixed(0);
  console.log(`peaks:          ${peakOf(loaded)} MiB loaded, ${peakOf(afterListing)} MiB listed`);
  console.log(`renderer peak:  ${(peak / MB).toFixed(0)} MiB (goal below ${(goal / MB).toFixed(0)} MiB: ${peak < goal ? 'met' : 'NOT met'})`);
  console.log(`after clearing: ${(Math.max(...afterClear.map((r) => r.now)) / MB).toFixed(0)} MiB resident`);
} finally {
  await browser.close();
  server.close();
}
