// SPDX-License-Identifier: MIT
// Builds the page's ZIP away from the page, so that it never stops. The
// files ({ folder, name, blob }) are read and compressed piece by piece,
// with the share of bytes done reported as it goes ({ progress }), then the
// ZIP ({ zip: Blob }) or what went wrong ({ error }). Files of one run have
// distinct names; a file of another run at a path taken by other bytes gets
// "name (2).ext", and one with the same bytes is stored once.
import { Zip, ZipDeflate } from './vendor/fflate.js';

const PIECE = 1 << 20;
const reader = new FileReaderSync();
const read = (blob, start, end) => new Uint8Array(reader.readAsArrayBuffer(blob.slice(start, end)));

function sameBytes(a, b) {
  if (a.size !== b.size) return false;
  for (let at = 0; at < a.size; at += PIECE) {
    const x = read(a, at, at + PIECE);
    const y = read(b, at, at + PIECE);
    for (let i = 0; i < x.length; i += 1) if (x[i] !== y[i]) return false;
  }
  return true;
}

// Each file's path in the ZIP; files already there with the same bytes left out.
function placed(files) {
  const taken = new Map();
  for (const { folder, name, blob } of files) {
    let path = folder + name;
    let duplicate = false;
    for (let n = 2; taken.has(path); n += 1) {
      if (sameBytes(taken.get(path), blob)) {
        duplicate = true;
        break;
      }
      path = `${folder}${name.replace(/(\.[^.]*)?$/, ` (${n})$1`)}`;
    }
    if (!duplicate) taken.set(path, blob);
  }
  return [...taken].map(([path, blob]) => ({ path, blob }));
}

self.onmessage = ({ data: { files } }) => {
  const chosen = placed(files);
  const total = chosen.reduce((sum, file) => sum + file.blob.size, 0) || 1;
  // The ZIP's pieces go into Blobs as they come, so that it is not held here.
  const parts = [];
  let chunks = [];
  let pending = 0;
  let done = 0;
  let failed = false;
  const zip = new Zip((error, chunk, final) => {
    if (failed) return;
    if (error) {
      failed = true;
      self.postMessage({ error: error.message });
      return;
    }
    chunks.push(chunk);
    pending += chunk.length;
    if (pending >= 8 * PIECE || final) {
      parts.push(new Blob(chunks));
      chunks = [];
      pending = 0;
    }
    if (final) self.postMessage({ zip: new Blob(parts, { type: 'application/zip' }) });
  });
  self.postMessage({ progress: 0 });
  for (const { path, blob } of chosen) {
    const entry = new ZipDeflate(path, { level: 6 });
    zip.add(entry);
    if (blob.size === 0) entry.push(new Uint8Array(0), true);
    for (let at = 0; at < blob.size; at += PIECE) {
      const end = Math.min(at + PIECE, blob.size);
      entry.push(read(blob, at, end), end === blob.size);
      done += end - at;
      self.postMessage({ progress: done / total });
    }
  }
  zip.end();
};
