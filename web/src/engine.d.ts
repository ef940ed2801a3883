// SPDX-License-Identifier: MIT
// The converter in the caller's thread, answering at once (no promises):
// for Node.js programs and workers of their own.
import type { ConvertOptions, ConvertResult, FileInfo, RenderOptions, RenderResult } from './torvane.js';

export interface EngineRun {
  /** Converts one file of the run; `path` may hold folders, which its outputs keep. */
  convert(bytes: Uint8Array | ArrayBuffer, path: string): ConvertResult;
  /** Ends the run and frees what it kept. */
  close(): void;
}

export interface Engine {
  info(bytes: Uint8Array | ArrayBuffer, name: string): FileInfo;
  convert(bytes: Uint8Array | ArrayBuffer, name: string, options?: ConvertOptions): ConvertResult;
  /** Opens a run of the command line; one is open at a time, and convert() waits for its close. */
  openRun(options?: ConvertOptions): EngineRun;
  /** Throws an Error when the file is neither a drawing nor a figure, or cannot be read. */
  render(bytes: Uint8Array | ArrayBuffer, name: string, options?: RenderOptions): RenderResult;
}

/**
 * Loads the core. In Node.js its .wasm file is read from beside the module,
 * in browsers fetched from there; `wasmBinary` gives its bytes instead.
 */
export function createEngine(options?: { wasmBinary?: Uint8Array | ArrayBuffer }): Promise<Engine>;

/** The file-name part of a name; throws a TypeError for "", "." and "..". */
export function fileNameOf(name: string): string;
