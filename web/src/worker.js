// SPDX-License-Identifier: MIT
// The module's Web Worker: runs the engine so that a long conversion never
// stops the page. Requests are answered one after the other, in order.
import { blobOf, createEngine } from './engine.js';

const ready = createEngine();
// The run that openRun started, until closeRun, and whether its outputs
// leave as Blobs.
let run = null;
let runBlobs = false;

const calls = {
  targets: (engine) => engine.targets(),
  info: (engine, args) => engine.info(...args),
  convert: (engine, args) => engine.convert(...args),
  render: (engine, args) => engine.render(...args),
  // The worker makes the run's Blobs itself, after letting go of the source.
  openRun(engine, [options, outputs]) {
    run?.close();
    run = engine.openRun(options);
    runBlobs = outputs?.blobs === true;
    return null;
  },
  runConvert(engine, args) {
    if (!run) throw new Error('no run is open');
    const result = run.convert(...args);
    if (!runBlobs) return result;
    letGo(args);
    const asBlob = ({ name, bytes }) => {
      const blob = blobOf(bytes);
      letGo([bytes]);
      return { name, bytes: blob };
    };
    return { ...result, drawing: result.drawing && asBlob(result.drawing), images: result.images.map(asBlob) };
  },
  closeRun() {
    run?.close();
    run = null;
    return null;
  },
};

// A Blob (a File) up to this size is read in one piece before the call:
// each read of a Blob costs the browser a round trip, and the core reads a
// source twice. Larger ones are read piece by piece as the core reads them,
// so that they are never held whole.
const READ_WHOLE = 256 << 20;

const readable = (value) => value instanceof Blob && value.size <= READ_WHOLE;

// A large Blob is read into its place piece by piece: one read of it whole
// would hold a second copy of it for a moment.
const READ_PIECE = 8 << 20;
async function bytesOf(blob) {
  if (blob.size <= READ_PIECE) return new Uint8Array(await blob.arrayBuffer());
  const bytes = new Uint8Array(blob.size);
  for (let at = 0; at < blob.size; at += READ_PIECE) {
    bytes.set(new Uint8Array(await blob.slice(at, at + READ_PIECE).arrayBuffer()), at);
  }
  return bytes;
}

const read = async (value) => (readable(value) ? bytesOf(value) : value);

// The arguments with the small Blobs among them read: the source, and the
// images placed beside a drawing to render.
async function withSmallBlobsRead([first, ...rest]) {
  const withImages = async (arg) => (Array.isArray(arg?.images) && arg.images.some((image) => readable(image?.bytes))
    ? { ...arg, images: await Promise.all(arg.images.map(async (image) => ({ ...image, bytes: await read(image?.bytes) }))) }
    : arg);
  return [await read(first), ...await Promise.all(rest.map(withImages))];
}

async function answer({ id, call, args }, argsRead) {
  try {
    const engine = await ready;
    const given = await (argsRead ?? withSmallBlobsRead(args));
    const result = calls[call](engine, given);
    letGo(given);
    // The outputs' bytes change hands rather than being copied.
    const transfer = [];
    for (const file of [result?.drawing, ...(result?.images ?? [])]) {
      if (file?.bytes instanceof Uint8Array) transfer.push(file.bytes.buffer);
    }
    self.postMessage({ id, result }, transfer);
  } catch (error) {
    self.postMessage({ id, error: { name: error.name, message: error.message, japanese: error.japanese } });
  }
}

// The memory of bytes that the worker holds and no longer needs (a source
// read or sent to it, an output made into a Blob) is given back at once, not
// when the garbage is next collected: a large drawing's source is let go
// before its output's Blob is made. Where buffers cannot be handed on
// (ArrayBuffer.prototype.transfer), the collector does it.
function letGo(values) {
  for (const value of values) {
    const buffer = value instanceof Uint8Array ? value.buffer : null;
    if (buffer && !buffer.detached && typeof buffer.transfer === 'function') buffer.transfer(0);
  }
}

// A request's Blobs are read as soon as it comes, so that the reading goes
// on while the request before it is answered, as long as the requests
// waiting hold no more than this in all; others are read in their turn.
const READ_AHEAD = 16 << 20;
let readAhead = 0;

const blobBytes = (args) => args
  .flatMap((arg) => [arg, ...(Array.isArray(arg?.images) ? arg.images.map((image) => image?.bytes) : [])])
  .reduce((sum, value) => sum + (value instanceof Blob ? value.size : 0), 0);

// Reads make answering asynchronous: each request waits for the one before.
let answered = Promise.resolve();
self.onmessage = ({ data }) => {
  const size = blobBytes(data.args);
  const early = size > 0 && readAhead + size <= READ_AHEAD;
  const argsRead = early ? withSmallBlobsRead(data.args) : null;
  if (early) readAhead += size;
  // A failed read is answered in its turn, as the request's error.
  argsRead?.catch(() => {});
  answered = answered.then(() => {
    if (early) readAhead -= size;
    return answer(data, argsRead);
  });
};
