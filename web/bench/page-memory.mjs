// SPDX-License-Identifier: MIT
// Memory benchmark of the page (not a test): one drawing chosen, listed,
// converted and offered for download in headless Chromium, then the list
// cleared. Prints the peak resident memory of the page's renderer process
// (its Web Workers run inside it) against the goal of three times the
// file's size plus 150 MB, and what the process keeps after 一覧を消去.
//   node web/bench/page-memory.mjs DRAWING [TARGET]
// The native program's peak: build/bench/convert_jww --file DRAWING
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';

import { chromium } from 'playwright-core';

import { DIST, WEB } from '../test/support.mjs';

const [file, target = '6.00'] = process.argv.slice(2);
if (!file) {
  console.error('usage: node web/bench/page-memory.mjs DRAWING [TARGET]');
  process.exit(2);
}
const MB = 1024 * 1024;
const size = statSync(file).size;

// The renderer processes below the browser's process, with their peak and
// current resident sizes in bytes.
function renderers(browserPid) {
  const parentOf = new Map();
  const commandOf = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      parentOf.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      commandOf.set(Number(name), readFileSync(`/proc/${name}/cmdline`, 'utf8'));
    } catch {
      // gone meanwhile
    }
  }
  const below = (pid) => {
    for (let p = parentOf.get(pid); p; p = parentOf.get(p)) if (p === browserPid) return true;
    return false;
  };
  return [...parentOf.keys()].filter((pid) => below(pid) && commandOf.get(pid).includes('--type=renderer'))
    .map((pid) => {
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      const kib = (field) => Number(new RegExp(`${field}:\\s+(\\d+)`).exec(status)?.[1] ?? 0) * 1024;
      return { pid, peak: kib('VmHWM'), now: kib('VmRSS') };
    });
}

const server = spawn(process.execPath, [join(WEB, 'tools', 'serve.mjs'), DIST, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((resolve) => server.stdout.once('data', (data) => resolve(String(data).trim())));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
// The browser is a child of this process (its files are chosen by path, not sent).
const launched = readdirSync('/proc').filter((name) => /^\d+$/.test(name)).map(Number).find((pid) => {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) === process.pid &&
      readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--remote-debugging-pipe');
  } catch {
    return false;
  }
});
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
  server.kill();
}
