// SPDX-License-Identifier: MIT
// The converter itself: the core built to WebAssembly, driven through its
// in-memory file system. Runs inside the module's Web Worker, and directly
// in Node.js. Every call works in a folder of its own that is removed
// afterwards, so memory does not grow from file to file; a run keeps its
// destination folder until it is closed, as the command line's does.
import createTorvaneCore from './torvane-core.mjs';

// The file-name part of a name given by the caller: never a path that could
// reach outside the call's folder.
export function fileNameOf(name) {
  const base = String(name).split(/[\\/]/).pop();
  if (base === '' || base === '.' || base === '..') {
    throw new TypeError(`not a file name: ${JSON.stringify(String(name))}`);
  }
  return base;
}

// A relative path given by the caller ("plans/site/a.jww"), as its folders
// (with "", "." and ".." left out, so it stays inside the run's folder) and
// its file name.
export function relativePathOf(path) {
  const fileName = fileNameOf(path);
  const folders = String(path).split(/[\\/]/).slice(0, -1)
    .filter((part) => part !== '' && part !== '.' && part !== '..');
  return { folders, fileName, path: [...folders, fileName].join('/') };
}

const DXF_UNITS = ['real', 'paper'];

// The options as the core takes them; `targets` are the words of what the
// core writes ("6.00" ... "dxf").
function checkedOptions(targets, options = {}) {
  if (options === null || typeof options !== 'object') throw new TypeError('options must be an object');
  const allowed = { target: targets, dxfUnits: DXF_UNITS };
  const chosen = {};
  for (const [key, value] of Object.entries(options)) {
    if (value === undefined) continue;
    if (!Object.hasOwn(allowed, key)) throw new TypeError(`unknown option ${key}`);
    if (!allowed[key].includes(value)) {
      throw new RangeError(`${key} must be one of ${allowed[key].join(', ')}`);
    }
    chosen[key] = value;
  }
  return chosen;
}

const BLOB_PIECE = 8 << 20;

// Bytes as a Blob, made in pieces, which the browser can take over one by
// one (a whole large file at once would hold a second copy of it
// meanwhile); a small file is one piece, a Blob of its own.
export function blobOf(bytes) {
  const pieces = [];
  for (let at = 0; at < bytes.length; at += BLOB_PIECE) {
    pieces.push(new Blob([bytes.subarray(at, Math.min(at + BLOB_PIECE, bytes.length))]));
  }
  return pieces.length === 1 ? pieces[0] : new Blob(pieces);
}

const isBlob = (input) => typeof Blob !== 'undefined' && input instanceof Blob;

function bytesOf(input) {
  if (input instanceof Uint8Array) return input;
  if (input instanceof ArrayBuffer) return new Uint8Array(input);
  if (ArrayBuffer.isView(input)) return new Uint8Array(input.buffer, input.byteOffset, input.byteLength);
  throw new TypeError('bytes must be a Uint8Array, an ArrayBuffer or, in a worker, a Blob');
}

// A file's contents as given by the caller: bytes, or in a worker a Blob
// (a File), which is never read whole.
function contentsOf(input, mountable) {
  if (isBlob(input)) {
    if (!mountable) throw new TypeError('a Blob is read only in a worker; give its bytes');
    return input;
  }
  return bytesOf(input);
}

// In Node.js the wasm file is read from beside this module; browsers and
// bundlers fetch it from there.
async function wasmBesideModule() {
  if (typeof process === 'undefined' || !process.versions?.node || typeof window !== 'undefined') return undefined;
  const fs = 'node:fs/promises';
  const { readFile } = await import(/* webpackIgnore: true */ /* @vite-ignore */ fs);
  return readFile(new URL('./torvane-core.wasm', import.meta.url));
}

// WORKERFS reads a Blob anew for every read of the core, most of them
// small: reads are served from a window of the file read ahead instead.
function readInWindows(WORKERFS) {
  const WINDOW = 1 << 20;
  const reader = new FileReaderSync();
  let window = { blob: null, start: 0, bytes: new Uint8Array(0) };
  WORKERFS.stream_ops.read = (stream, buffer, offset, length, position) => {
    const blob = stream.node.contents;
    let done = 0;
    while (done < length && position + done < blob.size) {
      const at = position + done;
      if (window.blob !== blob || at < window.start || at >= window.start + window.bytes.length) {
        window = { blob, start: at, bytes: new Uint8Array(reader.readAsArrayBuffer(blob.slice(at, at + WINDOW))) };
      }
      const from = at - window.start;
      const count = Math.min(length - done, window.bytes.length - from);
      buffer.set(window.bytes.subarray(from, from + count), offset + done);
      done += count;
    }
    // The window is let go with the last byte read, so that no file is kept.
    if (position + done >= blob.size) window = { blob: null, start: 0, bytes: new Uint8Array(0) };
    return done;
  };
}

// The in-memory file system grows a file by an eighth at a time, copying it
// each time: a drawing being written (under a temporary name starting
// ".torvane-") gets the room the caller expects at once instead.
function reserveForDrawings(MEMFS) {
  const expand = MEMFS.expandFileStorage;
  const room = { expected: 0 };
  MEMFS.expandFileStorage = (node, capacity) => {
    const wanted = node.name.startsWith('.torvane-') ? Math.max(capacity, room.expected) : capacity;
    return expand(node, wanted);
  };
  return room;
}

// Loads the core. `wasmBinary` (the .wasm file's bytes) spares the look-up.
export async function createEngine({ wasmBinary } = {}) {
  const binary = wasmBinary ?? await wasmBesideModule();
  const core = await createTorvaneCore(binary ? { wasmBinary: binary } : {});
  const FS = core.FS;
  // In a worker, Blobs are mounted and read piece by piece as the core reads
  // them, so that a source is never held whole in memory.
  const WORKERFS = typeof FileReaderSync !== 'undefined' ? FS.filesystems.WORKERFS : undefined;
  if (WORKERFS) readInWindows(WORKERFS);
  const room = reserveForDrawings(FS.filesystems.MEMFS);
  const targets = JSON.parse(core.ccall('torvane_targets', 'string', [], []));
  let calls = 0;
  let openRun = null;

  function makeTree(path) {
    let at = '';
    for (const part of path.split('/').filter(Boolean)) {
      at += `/${part}`;
      if (!FS.analyzePath(at).exists) FS.mkdir(at);
    }
  }

  function removeTree(path) {
    if (!FS.analyzePath(path).exists) return;
    for (const entry of FS.readdir(path)) {
      if (entry === '.' || entry === '..') continue;
      const child = `${path}/${entry}`;
      if (FS.isDir(FS.stat(child).mode)) removeTree(child);
      else FS.unlink(child);
    }
    FS.rmdir(path);
  }

  function newFolder() {
    const folder = `/call${++calls}`;
    FS.mkdir(folder);
    return folder;
  }

  // Places the files ({ name, contents }) in `folder`/in: written into
  // memory, or with a Blob among them all mounted.
  function placeInputs(folder, files) {
    const inFolder = `${folder}/in`;
    FS.mkdir(inFolder);
    if (files.some((file) => isBlob(file.contents))) {
      const blobs = files.map(({ name, contents }) => ({
        name, data: isBlob(contents) ? contents : new Blob([contents]),
      }));
      FS.mount(WORKERFS, { blobs }, inFolder);
    } else {
      for (const { name, contents } of files) {
        makeTree(`${inFolder}/${name}`.split('/').slice(0, -1).join('/'));
        // The file is the caller's bytes themselves, not a copy: the core
        // only reads its sources, and the file goes when the call ends.
        FS.writeFile(`${inFolder}/${name}`, contents, { canOwn: true });
      }
    }
  }

  function removeInputs(folder) {
    const inFolder = `${folder}/in`;
    if (!FS.analyzePath(inFolder).exists) return;
    if (FS.lookupPath(inFolder, { follow_mount: false }).node.mounted) {
      FS.unmount(inFolder);
      FS.rmdir(inFolder);
    } else {
      removeTree(inFolder);
    }
  }

  // Runs `work` with the source placed in a fresh folder of its own, with
  // the `beside` files ({ name, bytes }) next to it.
  function withSource(bytes, name, work, beside = []) {
    const fileName = fileNameOf(name);
    const source = { name: fileName, contents: contentsOf(bytes, WORKERFS) };
    const others = beside.map((file) => {
      if (typeof file?.name !== 'string') throw new TypeError('a file beside the drawing needs a name');
      return { name: fileNameOf(file.name), contents: contentsOf(file.bytes, WORKERFS) };
    }).filter((file) => file.name !== fileName);
    const folder = newFolder();
    try {
      placeInputs(folder, [...others, source]);
      return work(folder, fileName);
    } finally {
      removeInputs(folder);
      removeTree(folder);
    }
  }

  function parsed(text) {
    const value = JSON.parse(text);
    if (value && typeof value.error === 'string') throw new Error(value.error);
    return value;
  }

  // Paths of the call's folder mean nothing to the caller: names stand for them.
  function withoutFolder(text, folder) {
    return text.split(`${folder}/in/`).join('').split(`${folder}/out/`).join('');
  }

  // The image files that the drawing's image texts name: those it wrote and
  // those it shares with an earlier drawing of the run.
  function imagesOf(outcome) {
    const names = [...outcome.images_written];
    for (const image of outcome.images) {
      if (image.action === 'shared' && !names.includes(image.file)) names.push(image.file);
    }
    return names;
  }

  // Converts `contents` placed as `folder`/in/`source.path` into
  // `folder`/out/, under the source's folders; the source goes afterwards.
  function convertSource(folder, source, contents, chosen, asBlobs = false) {
    const outFolder = ['', folder.slice(1), 'out', ...source.folders].join('/');
    const sourcePath = `${folder}/in/${source.path}`;
    let outcome;
    try {
      placeInputs(folder, [{ name: source.path, contents }]);
      room.expected = (contents.size ?? contents.length) + 65536;
      outcome = parsed(core.ccall('torvane_convert', 'string', ['string', 'string', 'string'],
        [sourcePath, outFolder, chosen]));
    } finally {
      room.expected = 0;
      removeInputs(folder);
    }
    // The name written: the source's, or NAME.dxf for a DXF file.
    const writtenName = fileNameOf(outcome.destination);
    outcome.source = source.path;
    outcome.destination = [...source.folders, writtenName].join('/');
    outcome.message = withoutFolder(outcome.message, folder);
    outcome.message_ja = withoutFolder(outcome.message_ja, folder);
    for (const image of outcome.images) image.reason = withoutFolder(image.reason, folder);
    const wrote = outcome.result === 'converted' || outcome.result === 'omissions';
    // As Blobs, the outputs are taken from the in-memory files without a copy of their own.
    const read = (name) => {
      const path = `${outFolder}/${name}`;
      if (!asBlobs) return { name, bytes: FS.readFile(path) };
      const { node } = FS.lookupPath(path);
      return { name, bytes: blobOf((node.contents ?? new Uint8Array(0)).subarray(0, node.usedBytes)) };
    };
    // The run never reads a drawing it wrote again (a later file for the
    // same path is refused by its name, size and time, which stay): its
    // bytes are handed over as they are, without a copy, and the file keeps
    // none. Images stay, to be compared.
    const handOver = (name) => {
      const { node } = FS.lookupPath(`${outFolder}/${name}`);
      const file = asBlobs ? read(name) : { name, bytes: (node.contents ?? new Uint8Array(0)).subarray(0, node.usedBytes) };
      node.contents = new Uint8Array(0);
      return file;
    };
    return { outcome, drawing: wrote ? handOver(writtenName) : null, images: wrote ? imagesOf(outcome).map(read) : [] };
  }

  function requireNoRun() {
    if (openRun) throw new Error('a run is open: close it first');
  }

  return {
    // What a drawing can be converted to ("6.00" ... "dxf"), in the order
    // that lists offer them.
    targets() {
      return [...targets];
    },

    info(bytes, name) {
      return withSource(bytes, name, (folder, fileName) => {
        const info = parsed(core.ccall('torvane_info', 'string', ['string'], [`${folder}/in/${fileName}`]));
        if (info.report) info.report.path = fileName;
        return info;
      });
    },

    convert(bytes, name, options) {
      requireNoRun();
      const chosen = JSON.stringify(checkedOptions(targets, options));
      const contents = contentsOf(bytes, WORKERFS);
      const source = { folders: [], fileName: fileNameOf(name), path: fileNameOf(name) };
      const folder = newFolder();
      try {
        return convertSource(folder, source, contents, chosen);
      } finally {
        removeTree(folder);
      }
    },

    // Several files converted as one run of the command line: into one
    // destination (with the folders of their paths below it), so that an
    // image name taken by an earlier drawing makes the next one "name(2).ext"
    // and equal images are shared. One run is open at a time.
    openRun(options, { blobs = false } = {}) {
      requireNoRun();
      const chosen = JSON.stringify(checkedOptions(targets, options));
      const folder = newFolder();
      core.ccall('torvane_run_begin', null, [], []);
      const run = {
        convert(bytes, path) {
          if (openRun !== run) throw new Error('the run is closed');
          const source = relativePathOf(path);
          return convertSource(folder, source, contentsOf(bytes, WORKERFS), chosen, blobs);
        },
        close() {
          if (openRun !== run) return;
          openRun = null;
          core.ccall('torvane_run_end', null, [], []);
          removeTree(folder);
        },
      };
      openRun = run;
      return run;
    },

    render(bytes, name, { images = [] } = {}) {
      if (!Array.isArray(images)) throw new TypeError('images must be an array of { name, bytes }');
      return withSource(bytes, name, (folder, fileName) => {
        const svgPath = `${folder}/picture.svg`;
        const sheet = JSON.parse(core.ccall('torvane_render', 'string', ['string', 'string'],
          [`${folder}/in/${fileName}`, svgPath]));
        if (typeof sheet.error === 'string') {
          // The reason in Japanese rides along for the Japanese page.
          throw Object.assign(new Error(withoutFolder(sheet.error, folder)),
            { japanese: withoutFolder(sheet.error_ja, folder) });
        }
        return {
          svg: FS.readFile(svgPath, { encoding: 'utf8' }),
          width: sheet.width,
          height: sheet.height,
          complete: sheet.complete,
          message: withoutFolder(sheet.message, folder),
          message_ja: withoutFolder(sheet.message_ja, folder),
        };
      }, images);
    },
  };
}
