// SPDX-License-Identifier: MIT
// What the page's benchmarks share: the built page served on 127.0.0.1,
// headless Chromium, the resident memory of its renderer processes (the
// tab, with its Web Workers), medians.
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

import { chromium } from 'playwright-core';

import { DIST, WEB } from '../test/support.mjs';

export const MB = 1024 * 1024;

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Serves web/dist; the address ends with a slash.
export async function servePage() {
  const server = spawn(process.execPath, [join(WEB, 'tools', 'serve.mjs'), DIST, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((resolve) => server.stdout.once('data', (data) => resolve(String(data).trim())));
  return { address, close: () => server.kill() };
}

const parentOf = (pid) => {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
};

const processes = () => readdirSync('/proc').filter((name) => /^\d+$/.test(name)).map(Number);

// Headless Chromium, with the id of its own process (a child of this one).
export async function launchBrowser() {
  const before = new Set(processes());
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  const pid = processes().find((candidate) => {
    try {
      return !before.has(candidate) && parentOf(candidate) === process.pid &&
        readFileSync(`/proc/${candidate}/cmdline`, 'utf8').includes('--remote-debugging-pipe');
    } catch {
      return false;
    }
  });
  return { browser, pid };
}

// The renderer processes below the browser's process, with their peak and
// current resident sizes in bytes.
export function renderers(browserPid) {
  const below = (pid) => {
    try {
      for (let p = parentOf(pid); p; p = parentOf(p)) if (p === browserPid) return true;
    } catch {
      // gone meanwhile
    }
    return false;
  };
  return processes().flatMap((pid) => {
    try {
      if (!below(pid) || !readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) return [];
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      const kib = (field) => Number(new RegExp(`${field}:\\s+(\\d+)`).exec(status)?.[1] ?? 0) * 1024;
      return [{ pid, peak: kib('VmHWM'), now: kib('VmRSS') }];
    } catch {
      return [];
    }
  });
}

// The highest peak of those renderers, in MiB.
export const rendererPeakMiB = (browserPid) => Math.max(0, ...renderers(browserPid).map((r) => r.peak)) / MB;
