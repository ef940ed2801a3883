// SPDX-License-Identifier: MIT
// Benchmark of the browser module (not a test): the module's load time in
// headless Chromium from the local server, the conversion time of one
// drawing to every target in the page (through the worker, as the page
// converts) and in Node.js (the core alone), and the size of the wasm.
//   node web/bench/page-convert.mjs DRAWING [RUNS]
// Compare with the native in-process time: build/bench/convert_jww --file DRAWING
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { chromium } from 'playwright-core';

import { DIST, TARGETS, WEB, loadEngine } from '../test/support.mjs';

const [file, runsText = '21'] = process.argv.slice(2);
if (!file) {
  console.error('usage: node web/bench/page-convert.mjs DRAWING [RUNS]');
  process.exit(2);
}
const runs = Number(runsText);
const bytes = readFileSync(file);
const name = basename(file);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const wasm = readFileSync(join(DIST, 'lib', 'torvane-core.wasm'));
console.log(`wasm:        ${(wasm.length / 1024).toFixed(0)} KiB, ${(gzipSync(wasm, { level: 9 }).length / 1024).toFixed(0)} KiB gzipped`);
console.log(`drawing:     ${name}, ${(bytes.length / 1024).toFixed(0)} KiB, ${runs} runs, medians`);

const engine = await loadEngine();
for (const target of TARGETS) {
  engine.convert(bytes, name, { target });
  const times = [];
  for (let i = 0; i < runs; i += 1) {
    const start = performance.now();
    engine.convert(bytes, name, { target });
    times.push(performance.now() - start);
  }
  console.log(`node ${target}:   ${median(times).toFixed(2)} ms`);
}

const server = spawn(process.execPath, [join(WEB, 'tools', 'serve.mjs'), DIST, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((resolve) => server.stdout.once('data', (data) => resolve(String(data).trim())));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
try {
  // Load: a fresh browser context each time, so nothing is cached.
  const loads = [];
  for (let i = 0; i < 5; i += 1) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`${address}?lang=en`);
    loads.push(await page.evaluate(async () => {
      const start = performance.now();
      const { createTorvane } = await import('./lib/torvane.js');
      const torvane = createTorvane();
      await torvane.info(new Uint8Array(0), 'empty.jww');
      const ms = performance.now() - start;
      torvane.terminate();
      return ms;
    }));
    await context.close();
  }
  console.log(`page load:   ${median(loads).toFixed(0)} ms (module, worker and wasm until the first answer)`);

  const page = await (await browser.newContext()).newPage();
  await page.goto(`${address}?lang=en`);
  const times = await page.evaluate(async ({ data, name, targets, runs }) => {
    const { createTorvane } = await import('./lib/torvane.js');
    const torvane = createTorvane();
    const bytes = new Uint8Array(data);
    const result = {};
    for (const target of targets) {
      await torvane.convert(bytes, name, { target });
      const times = [];
      for (let i = 0; i < runs; i += 1) {
        const start = performance.now();
        await torvane.convert(bytes, name, { target });
        times.push(performance.now() - start);
      }
      result[target] = times;
    }
    return result;
  }, { data: Array.from(bytes), name, targets: TARGETS, runs });
  for (const target of TARGETS) console.log(`page ${target}:   ${median(times[target]).toFixed(2)} ms`);
} finally {
  await browser.close();
  server.kill();
}
