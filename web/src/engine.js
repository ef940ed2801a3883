// SPDX-License-Identifier: MIT
// The converter itself: the core built to WebAssembly, driven through its
// in-memory file system. Runs inside the module's Web Worker, and directly
// in Node.js (the tests). Every call works in a folder of its own that is
// removed afterwards, so memory does not grow from file to file.
import createTorvaneCore from './torvane-core.mjs';

const TARGETS = ['6.00', '4.20', '3.51', '3.00'];

// The file-name part of a name given by the caller: never a path that could
// reach outside the call's folder.
export function fileNameOf(name) {
  const base = String(name).split(/[\\/]/).pop();
  if (base === '' || base === '.' || base === '..') {
    throw new TypeError(`not a file name: ${JSON.stringify(String(name))}`);
  }
  return base;
}

function checkedOptions(options = {}) {
  const chosen = {};
  for (const [key, value] of Object.entries(options)) {
    if (value === undefined) continue;
    if (key !== 'target') throw new TypeError(`unknown option ${key}`);
    if (!TARGETS.includes(value)) {
      throw new RangeError(`target must be one of ${TARGETS.join(', ')}`);
    }
    chosen.target = value;
  }
  return chosen;
}

function bytesOf(input) {
  if (input instanceof Uint8Array) return input;
  if (input instanceof ArrayBuffer) return new Uint8Array(input);
  if (ArrayBuffer.isView(input)) return new Uint8Array(input.buffer, input.byteOffset, input.byteLength);
  throw new TypeError('bytes must be a Uint8Array or an ArrayBuffer');
}

// Loads the core. `wasmBinary` (the .wasm file's bytes) spares the fetch
// where there is none to make, as in Node.js.
export async function createEngine({ wasmBinary } = {}) {
  const core = await createTorvaneCore(wasmBinary ? { wasmBinary } : {});
  const FS = core.FS;
  let calls = 0;

  function removeTree(path) {
    for (const entry of FS.readdir(path)) {
      if (entry === '.' || entry === '..') continue;
      const child = `${path}/${entry}`;
      if (FS.isDir(FS.stat(child).mode)) removeTree(child);
      else FS.unlink(child);
    }
    FS.rmdir(path);
  }

  // Runs `work` with the source written into a fresh folder of its own,
  // with the `beside` files ({ name, bytes }) next to it.
  function withSource(bytes, name, work, beside = []) {
    const fileName = fileNameOf(name);
    const data = bytesOf(bytes);
    const others = beside.map((file) => {
      if (typeof file?.name !== 'string') throw new TypeError('a file beside the drawing needs a name');
      return { name: fileNameOf(file.name), bytes: bytesOf(file.bytes) };
    }).filter((file) => file.name !== fileName);
    const folder = `/call${++calls}`;
    FS.mkdir(folder);
    FS.mkdir(`${folder}/in`);
    try {
      for (const other of others) FS.writeFile(`${folder}/in/${other.name}`, other.bytes);
      FS.writeFile(`${folder}/in/${fileName}`, data);
      return work(folder, fileName);
    } finally {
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

  return {
    info(bytes, name) {
      return withSource(bytes, name, (folder, fileName) => {
        const info = parsed(core.ccall('torvane_info', 'string', ['string'], [`${folder}/in/${fileName}`]));
        if (info.report) info.report.path = fileName;
        return info;
      });
    },

    convert(bytes, name, options) {
      const chosen = JSON.stringify(checkedOptions(options));
      return withSource(bytes, name, (folder, fileName) => {
        const outFolder = `${folder}/out`;
        const outcome = parsed(core.ccall('torvane_convert', 'string', ['string', 'string', 'string'],
          [`${folder}/in/${fileName}`, outFolder, chosen]));
        outcome.source = fileName;
        outcome.destination = fileName;
        outcome.message = withoutFolder(outcome.message, folder);
        let drawing = null;
        const images = [];
        const written = FS.analyzePath(outFolder).exists ? FS.readdir(outFolder).sort() : [];
        for (const entry of written) {
          if (entry === '.' || entry === '..') continue;
          const file = { name: entry, bytes: FS.readFile(`${outFolder}/${entry}`) };
          if (entry === fileName) drawing = file;
          else images.push(file);
        }
        // A drawing exists only when the conversion wrote one.
        if (outcome.result !== 'converted' && outcome.result !== 'omissions') drawing = null;
        return { outcome, drawing, images };
      });
    },

    render(bytes, name, { images = [] } = {}) {
      if (!Array.isArray(images)) throw new TypeError('images must be an array of { name, bytes }');
      return withSource(bytes, name, (folder, fileName) => {
        const svgPath = `${folder}/picture.svg`;
        const sheet = JSON.parse(core.ccall('torvane_render', 'string', ['string', 'string'],
          [`${folder}/in/${fileName}`, svgPath]));
        if (typeof sheet.error === 'string') throw new Error(withoutFolder(sheet.error, folder));
        return {
          svg: FS.readFile(svgPath, { encoding: 'utf8' }),
          width: sheet.width,
          height: sheet.height,
          complete: sheet.complete,
          message: withoutFolder(sheet.message, folder),
        };
      }, images);
    },
  };
}
