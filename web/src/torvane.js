// SPDX-License-Identifier: MIT
// Torvane: converts Jw_cad drawings (.jww) and figures (.jws) of format 7.00
// to 6.00, 4.20, 3.51 or 3.00, or to DXF, without sending anything anywhere. In a
// browser the converter runs in a Web Worker; where there is no Worker (as
// in Node.js) it runs in the caller's thread, between the caller's awaits.
//
//   import { convert } from 'torvane';
//   const { outcome, drawing, images } = await convert(bytes, 'plan.jww', { target: '4.20' });
//   const { svg } = await render(drawing.bytes, drawing.name, { images });

// A copy of the caller's bytes, which can change hands: a message copies
// bytes twice (and a view's whole buffer), a copy of their own once.
function copyToSend(value, transfer) {
  if (!(value instanceof ArrayBuffer) && !ArrayBuffer.isView(value)) return value;
  const copy = value instanceof ArrayBuffer
    ? new Uint8Array(value.slice(0))
    : new Uint8Array(value.buffer, value.byteOffset, value.byteLength).slice();
  transfer.push(copy.buffer);
  return copy;
}

// The arguments as sent to the worker: the source's bytes and those of the
// images beside a drawing as copies that the worker takes over.
function argsToSend([first, ...rest], transfer) {
  const imageToSend = (image) => (image && typeof image === 'object'
    ? { ...image, bytes: copyToSend(image.bytes, transfer) } : image);
  const withImages = (arg) => (Array.isArray(arg?.images) ? { ...arg, images: arg.images.map(imageToSend) } : arg);
  return [copyToSend(first, transfer), ...rest.map(withImages)];
}

// Calls into a worker of its own: `call(name, args)` answers in order.
// The worker is made with its URL written out, so that bundlers find it.
function workerTransport(workerUrl) {
  const worker = workerUrl
    ? new Worker(workerUrl, { type: 'module' })
    : new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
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
      const failure = new ErrorType(error.message);
      if (error.japanese) failure.japanese = error.japanese;
      request.reject(failure);
    } else {
      request.resolve(result);
    }
  };
  worker.onerror = (event) => {
    event.preventDefault();
    failAll(new Error(`the converter could not start: ${event.message ?? 'worker error'}`));
  };

  return {
    call(name, args) {
      if (broken) return Promise.reject(broken);
      return new Promise((resolve, reject) => {
        const id = nextId++;
        pending.set(id, { resolve, reject });
        const transfer = [];
        worker.postMessage({ id, call: name, args: argsToSend(args, transfer) }, transfer);
      });
    },
    terminate() {
      worker.terminate();
      failAll(new Error('the converter was stopped'));
    },
  };
}

// Blobs among the arguments, read: the engine in this thread takes bytes.
async function withBlobsRead(args) {
  const read = async (value) => (typeof Blob !== 'undefined' && value instanceof Blob
    ? new Uint8Array(await value.arrayBuffer()) : value);
  const [first, ...rest] = args;
  const readImages = async (arg) => (Array.isArray(arg?.images)
    ? { ...arg, images: await Promise.all(arg.images.map(async (image) => ({ ...image, bytes: await read(image?.bytes) }))) }
    : arg);
  return [await read(first), ...await Promise.all(rest.map(readImages))];
}

// Calls into the engine in this thread, one after the other as a worker would.
function localTransport() {
  const ready = import('./engine.js').then(({ createEngine }) => createEngine());
  let run = null;
  let queue = Promise.resolve();
  let stopped = null;
  const calls = {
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
  return {
    call(name, args) {
      if (stopped) return Promise.reject(stopped);
      const answer = queue.then(async () => {
        if (stopped) throw stopped;
        const engine = await ready;
        const read = await withBlobsRead(args);
        return calls[name] ? calls[name](engine, read) : engine[name](...read);
      });
      queue = answer.catch(() => {});
      return answer;
    },
    terminate() {
      stopped = new Error('the converter was stopped');
    },
  };
}

// A converter of its own: in a Web Worker where there is one.
export function createTorvane({ workerUrl, worker } = {}) {
  const useWorker = worker ?? typeof Worker !== 'undefined';
  const transport = useWorker ? workerTransport(workerUrl) : localTransport();
  const call = transport.call;

  async function openRun(options = {}, outputs = {}) {
    await call('openRun', [options, outputs]);
    let open = true;
    return {
      convert(bytes, path) {
        if (!open) return Promise.reject(new Error('the run is closed'));
        return call('runConvert', [bytes, path]);
      },
      close() {
        if (!open) return Promise.resolve();
        open = false;
        return call('closeRun', []);
      },
    };
  }

  async function convertAll(files, options = {}, { onProgress } = {}) {
    if (!Array.isArray(files)) throw new TypeError('files must be an array of { name, bytes }');
    const run = await openRun(options);
    try {
      // The next file is asked for before this one's answer is taken, so
      // that a worker reads it meanwhile; answers come in order.
      const asked = [];
      const ask = (index) => {
        if (index >= files.length || asked[index]) return;
        asked[index] = run.convert(files[index]?.bytes, files[index]?.name);
        asked[index].catch(() => {}); // taken up in its turn
      };
      const results = [];
      for (const [index, file] of files.entries()) {
        ask(index);
        ask(index + 1);
        onProgress?.({ index, count: files.length, name: file?.name });
        results.push(await asked[index]);
        asked[index] = null;
      }
      return results;
    } finally {
      await run.close();
    }
  }

  return {
    targets: () => call('targets', []),
    info: (bytes, name) => call('info', [bytes, name]),
    convert: (bytes, name, options = {}) => call('convert', [bytes, name, options]),
    render: (bytes, name, options = {}) => call('render', [bytes, name, options]),
    openRun,
    convertAll,
    terminate: transport.terminate,
  };
}

let shared = null;
function sharedTorvane() {
  shared ??= createTorvane();
  return shared;
}

// What a drawing can be converted to ("6.00", "4.20", "3.51", "3.00",
// "dxf"), in the order that lists offer them.
export function targets() {
  return sharedTorvane().targets();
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

// Converts several files as one run of the command line: images of
// different drawings that share a name are told apart, equal ones shared.
export function convertAll(files, options = {}, progress = {}) {
  return sharedTorvane().convertAll(files, options, progress);
}

// The drawing or figure as an SVG picture of its sheet, as `torvane-cli
// render` draws it; `images` are files to place beside it, such as the
// images that convert() extracted.
export function render(bytes, name, options = {}) {
  return sharedTorvane().render(bytes, name, options);
}
