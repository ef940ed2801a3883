// SPDX-License-Identifier: MIT
// The module's Web Worker: runs the engine so that a long conversion never
// stops the page. Requests are answered one after the other, in order.
import { createEngine } from './engine.js';

const ready = createEngine();

self.onmessage = async ({ data: { id, call, args } }) => {
  try {
    const engine = await ready;
    const result = engine[call](...args);
    const transfer = [];
    if (result.drawing) transfer.push(result.drawing.bytes.buffer);
    for (const image of result.images ?? []) transfer.push(image.bytes.buffer);
    self.postMessage({ id, result }, transfer);
  } catch (error) {
    self.postMessage({ id, error: { name: error.name, message: error.message } });
  }
};
