// SPDX-License-Identifier: MIT
// Torvane in the browser: converts Jw_cad drawings (.jww) and figures (.jws)
// of format 7.00 to 6.00, 4.20, 3.51 or 3.00, inside a Web Worker, without
// sending anything anywhere.
//
//   import { convert } from 'torvane';
//   const { outcome, drawing, images } = await convert(bytes, 'plan.jww', { target: '4.20' });
//   const { svg } = await render(drawing.bytes, drawing.name, { images });

// A converter in a worker of its own.
export function createTorvane({ workerUrl = new URL('./worker.js', import.meta.url) } = {}) {
  const worker = new Worker(workerUrl, { type: 'module' });
  const pending = new Map();
  let nextId = 0;
  let broken = null;

  function failAll(error) {
    broken = error;
    for (const { reject } of pending.values()) reject(error);
    pending.clear();
  }
  worker.onmessage = ({ data: { id, result, error } }) => {
    const request = pending.get(id);
    if (!request) return;
    pending.delete(id);
    if (error) {
      const ErrorType = { TypeError, RangeError }[error.name] ?? Error;
      request.reject(new ErrorType(error.message));
    } else {
      request.resolve(result);
    }
  };
  worker.onerror = (event) => {
    event.preventDefault();
    failAll(new Error(`the converter could not start: ${event.message ?? 'worker error'}`));
  };

  function call(name, args) {
    if (broken) return Promise.reject(broken);
    return new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, { resolve, reject });
      worker.postMessage({ id, call: name, args });
    });
  }

  return {
    info: (bytes, name) => call('info', [bytes, name]),
    convert: (bytes, name, options = {}) => call('convert', [bytes, name, options]),
    render: (bytes, name, options = {}) => call('render', [bytes, name, options]),
    terminate() {
      worker.terminate();
      failAll(new Error('the converter was stopped'));
    },
  };
}

let shared = null;
function sharedTorvane() {
  shared ??= createTorvane();
  return shared;
}

// What the window's file list shows of a file, and the full report of
// `torvane-cli info --json`.
export function info(bytes, name) {
  return sharedTorvane().info(bytes, name);
}

// Converts one file; the written drawing, the images extracted beside it and
// the outcome with the fields of `torvane-cli convert --json`.
export function convert(bytes, name, options = {}) {
  return sharedTorvane().convert(bytes, name, options);
}

// The drawing or figure as an SVG picture of its sheet, as `torvane-cli
// render` draws it; `images` are files to place beside it, such as the
// images that convert() extracted.
export function render(bytes, name, options = {}) {
  return sharedTorvane().render(bytes, name, options);
}
