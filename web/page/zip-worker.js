// SPDX-License-Identifier: MIT
// Builds the page's ZIP away from the page, so that it never stops: the
// files ({ path, bytes }) are compressed piece by piece, with the share of
// bytes done reported as it goes ({ progress }), then the ZIP ({ zip: Blob })
// or what went wrong ({ error }).
import { Zip, ZipDeflate } from './vendor/fflate.js';

const PIECE = 1 << 20;

self.onmessage = ({ data: { files } }) => {
  const total = files.reduce((sum, file) => sum + file.bytes.length, 0) || 1;
  const chunks = [];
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
    if (final) self.postMessage({ zip: new Blob(chunks, { type: 'application/zip' }) });
  });
  self.postMessage({ progress: 0 });
  for (const { path, bytes } of files) {
    const entry = new ZipDeflate(path, { level: 6 });
    zip.add(entry);
    if (bytes.length === 0) entry.push(bytes, true);
    for (let at = 0; at < bytes.length; at += PIECE) {
      const end = Math.min(at + PIECE, bytes.length);
      entry.push(bytes.subarray(at, end), end === bytes.length);
      done += end - at;
      self.postMessage({ progress: done / total });
    }
  }
  zip.end();
};
