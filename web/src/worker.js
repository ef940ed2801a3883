// SPDX-License-Identifier: MIT
// The module's Web Worker: runs the engine so that a long conversion never
// stops the page. Requests are answered one after the other, in order.
import { createEngine } from './engine.js';

const ready = createEngine();
// The run that openRun started, until closeRun.
let run = null;

const calls = {
  targets: (engine) => engine.targets(),
  info: (engine, args) => engine.info(...args),
  convert: (engine, args) => engine.convert(...args),
  render: (engine, args) => engine.render(...args),
  openRun(engine, [options, outputs]) {
    run?.close();
    run = engine.openRun(options, outputs);
    return null;
  },
  runConvert(engine, args) {
    if (!run) throw new Error('no run is open');
    return run.convert(...args);
  },
  closeRun() {
    run?.close();
    run = null;
    return null;
  },
};

self.onmessage = async ({ data: { id, call, args } }) => {
  try {
    const engine = await ready;
    const result = calls[call](engine, args);
    const transfer = [];
    for (const file of [result?.drawing, ...(result?.images ?? [])]) {
      if (file?.bytes instanceof Uint8Array) transfer.push(file.bytes.buffer);
    }
    self.postMessage({ id, result }, transfer);
  } catch (error) {
    self.postMessage({ id, error: { name: error.name, message: error.message, japanese: error.japanese } });
  }
};
