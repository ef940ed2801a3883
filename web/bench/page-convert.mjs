// SPDX-License-Identifier: MIT
// Benchmark of the browser module (not a test): the module's load time in
// headless Chromium from the local server and the size of the wasm; then,
// for each drawing, its conversion to every target by the native program
// (torvane-cli, a whole process), in Node.js (the core alone), in the page
// through convert() with the drawing's bytes, and in the page as the page
// converts (a File chosen in a file input, converted in a run whose outputs
// are Blobs), with the page's ratio to Node.js; and the tab's memory (the
// renderer process with its workers) when the page's own list converts the
// drawing, beside the native program's peak.
//   node web/bench/page-convert.mjs [--large] [DRAWING...] [RUNS]
// --large adds the 1,000,000-entity drawing of the native benchmarks
// (build/bench/read_jww --make). Compare with the native in-process time:
// build/bench/convert_jww --file DRAWING
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { CLI, DIST, ROOT, TARGETS, loadEngine } from '../test/support.mjs';
import { MB, launchBrowser, median, rendererPeakMiB, servePage } from './page-tools.mjs';

const args = process.argv.slice(2);
const large = args.includes('--large');
const runsText = args.find((arg) => /^\d+$/.test(arg));
const drawings = args.filter((arg) => arg !== '--large' && arg !== runsText);
if (drawings.length === 0 && !large) {
  console.error('usage: node web/bench/page-convert.mjs [--large] [DRAWING...] [RUNS]');
  process.exit(2);
}
const runs = Number(runsText ?? '21');
const scratch = mkdtempSync(join(tmpdir(), 'torvane-page-bench-'));
if (large) {
  const path = join(scratch, 'large.jww');
  execFileSync(process.env.TORVANE_READ_JWW ?? join(ROOT, 'build', 'bench', 'read_jww'), ['--make', path]);
  drawings.push(path);
}
// Large drawings take seconds a conversion: fewer runs of them.
const runsOf = (path) => (statSync(path).size > 16 * MB ? Math.min(runs, 3) : runs);
const ms = (value) => `${value.toFixed(value < 100 ? 2 : 0)} ms`;

// torvane-cli convert as a whole process: the median time and peak memory.
function native(path, target) {
  const settings = join(scratch, 'none.ini');
  writeFileSync(settings, '');
  const times = [];
  const peaks = [];
  for (let i = 0; i < runsOf(path); i += 1) {
    const out = mkdtempSync(join(scratch, 'out-'));
    const start = performance.now();
    const run = spawnSync('/usr/bin/time', ['-f', '%M', CLI, 'convert', path, '-o', out, '--target', target,
      '--settings', settings], { encoding: 'utf8' });
    times.push(performance.now() - start);
    peaks.push(Number(run.stderr.trim().split('\n').pop()) / 1024);
    rmSync(out, { recursive: true, force: true });
  }
  return { ms: median(times), peak: median(peaks) };
}

const wasm = readFileSync(join(DIST, 'lib', 'torvane-core.wasm'));
console.log(`wasm:        ${(wasm.length / 1024).toFixed(0)} KiB, ${(gzipSync(wasm, { level: 9 }).length / 1024).toFixed(0)} KiB gzipped`);

const engine = await loadEngine();
const server = await servePage();
try {
  // Load: a fresh browser context each time, so nothing is cached.
  const { browser } = await launchBrowser();
  const loads = [];
  for (let i = 0; i < 5; i += 1) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`${server.address}?lang=en`);
    loads.push(await page.evaluate(async () => {
      const start = performance.now();
      const { createTorvane } = await import('./lib/torvane.js');
      const torvane = createTorvane();
      await torvane.info(new Uint8Array(0), 'empty.jww');
      const took = performance.now() - start;
      torvane.terminate();
      return took;
    }));
    await context.close();
  }
  console.log(`page load:   ${median(loads).toFixed(0)} ms (module, worker and wasm until the first answer)`);

  for (const path of drawings) {
    const name = basename(path);
    const bytes = readFileSync(path);
    const count = runsOf(path);
    console.log(`\n${name}, ${(bytes.length / 1024).toFixed(0)} KiB, medians of ${count} runs:`);
    const rows = { native: {}, node: {}, bytes: {}, file: {} };
    for (const target of TARGETS) rows.native[target] = native(path, target);

    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`${server.address}?lang=en`);
    // The file as a user chooses it: a File read from the disk.
    await page.evaluate(() => document.body.append(Object.assign(document.createElement('input'), { type: 'file', id: 'bench-file' })));
    await page.setInputFiles('#bench-file', [path]);
    await page.evaluate(async () => {
      const { createTorvane } = await import('./lib/torvane.js');
      window.bench = { torvane: createTorvane(), runs: 0 };
      window.bench.file = document.querySelector('#bench-file').files[0];
      window.bench.bytes = new Uint8Array(await window.bench.file.arrayBuffer());
    });
    // One conversion of each kind and target in turn per round (the first
    // round warms up), so that a change of the machine's speed hits all alike.
    const times = { node: {}, bytes: {}, file: {} };
    for (let round = 0; round <= count; round += 1) {
      for (const target of TARGETS) {
        const start = performance.now();
        engine.convert(bytes, name, { target });
        const took = performance.now() - start;
        const inPage = await page.evaluate(async (target) => {
          const { torvane, file, bytes } = window.bench;
          let start = performance.now();
          await torvane.convert(bytes, file.name, { target });
          const took = { bytes: performance.now() - start };
          const run = await torvane.openRun({ target }, { blobs: true });
          start = performance.now();
          await run.convert(file, `${(window.bench.runs += 1)}/${file.name}`);
          took.file = performance.now() - start;
          await run.close();
          return took;
        }, target);
        if (round === 0) continue;
        (times.node[target] ??= []).push(took);
        (times.bytes[target] ??= []).push(inPage.bytes);
        (times.file[target] ??= []).push(inPage.file);
      }
    }
    await context.close();
    for (const kind of ['node', 'bytes', 'file']) {
      for (const target of TARGETS) rows[kind][target] = median(times[kind][target]);
    }

    const line = (label, of) => console.log(`${label.padEnd(44)}${TARGETS.map((t) => `${t} ${of(t).padStart(11)}`).join('  ')}`);
    line('torvane-cli convert (whole process)', (t) => ms(rows.native[t].ms));
    line('Node.js, engine.convert(bytes)', (t) => ms(rows.node[t]));
    line('page, convert(bytes)', (t) => ms(rows.bytes[t]));
    line('page, as the page converts (File, Blobs)', (t) => ms(rows.file[t]));
    line('page convert(bytes) / Node.js (goal: 2)', (t) => (rows.bytes[t] / rows.node[t]).toFixed(2));
    line('page as the page / Node.js', (t) => (rows.file[t] / rows.node[t]).toFixed(2));
    line('page as the page / torvane-cli', (t) => (rows.file[t] / rows.native[t].ms).toFixed(2));

    // The tab's memory: a fresh browser, the file chosen in the page's list
    // and converted to 6.00 there, as a user does.
    const fresh = await launchBrowser();
    try {
      const tab = await (await fresh.browser.newContext({ locale: 'en-US' })).newPage();
      await tab.goto(`${server.address}?lang=en`);
      await tab.waitForFunction(() => !document.querySelector('#offline').hidden);
      const loaded = rendererPeakMiB(fresh.pid);
      await tab.setInputFiles('#choose-files', [path]);
      await tab.waitForFunction(() => document.querySelector('#status').textContent === '1 files');
      // The list draws the first file in its preview meanwhile: the
      // conversion waits for that in the worker, which is no part of it.
      await tab.waitForFunction(() => {
        const picture = document.querySelector('#preview-picture');
        const message = document.querySelector('#preview-message');
        return (!picture.hidden && picture.complete) || (!message.hidden && !/^Drawing/.test(message.textContent));
      }, null, { timeout: 600_000 });
      await tab.selectOption('#target', '6.00');
      // From the click to the list's answer, timed in the page.
      const took = await tab.evaluate(() => new Promise((resolve) => {
        const status = document.querySelector('#status');
        const start = performance.now();
        new MutationObserver((_, observer) => {
          if (!status.textContent.startsWith('Conversion finished')) return;
          observer.disconnect();
          resolve(performance.now() - start);
        }).observe(status, { childList: true, characterData: true, subtree: true });
        document.querySelector('#convert').click();
      }));
      console.log(`${'the tab, its list converting to 6.00'.padEnd(44)}${ms(took)}, renderer peak ${rendererPeakMiB(fresh.pid).toFixed(0)} MiB ` +
        `(${loaded.toFixed(0)} MiB loaded); torvane-cli peak ${rows.native['6.00'].peak.toFixed(1)} MiB`);
    } finally {
      await fresh.browser.close();
    }
  }
  await browser.close();
} finally {
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
