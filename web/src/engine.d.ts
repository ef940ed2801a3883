// SPDX-License-Identifier: MIT
// The converter in the caller's thread, answering at once (no promises):
// for Node.js programs and workers of their own.
import type { Contents, ConvertOptions, ConvertResult, FileInfo, RenderOptions, RenderResult, Target } from './torvane.js';

// Blobs (Files) are taken as sources only in a worker, where they are read
// piece by piece; elsewhere give their bytes.

export interface EngineRun<Bytes = Uint8Array> {
  /** Converts one file of the run; `path` may hold folders, which its outputs keep. */
  convert(bytes: Contents, path: string): ConvertResult<Bytes>;
  /** Ends the run and frees what it kept. */
  close(): void;
}

export interface Engine {
  /** What a drawing can be converted to, in the order that lists offer them. */
  targets(): Target[];
  info(bytes: Contents, name: string): FileInfo;
  convert(bytes: Contents, name: string, options?: ConvertOptions): ConvertResult;
  /** Opens a run of the command line; one is open at a time, and convert() waits for its close. */
  openRun(options?: ConvertOptions, outputs?: { blobs?: false }): EngineRun;
  /** Outputs as Blobs, taken from the in-memory files without a copy of their own. */
  openRun(options: ConvertOptions, outputs: { blobs: true }): EngineRun<Blob>;
  /** Throws an Error when the file is neither a drawing nor a figure, or cannot be read. */
  render(bytes: Contents, name: string, options?: RenderOptions): RenderResult;
}

/**
 * Loads the core. In Node.js its .wasm file is read from beside the module,
 * in browsers fetched from there; `wasmBinary` gives its bytes instead.
 */
export function createEngine(options?: { wasmBinary?: Uint8Array | ArrayBuffer }): Promise<Engine>;

/** The file-name part of a name; throws a TypeError for "", "." and "..". */
export function fileNameOf(name: string): string;
