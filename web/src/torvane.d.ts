// SPDX-License-Identifier: MIT
/** Format versions that a drawing can be converted to. */
export type TargetVersion = '6.00' | '4.20' | '3.51' | '3.00';

export interface ConvertOptions {
  /** Format version to write; 6.00 when not given. */
  target?: TargetVersion;
}

export interface OutputFile {
  name: string;
  bytes: Uint8Array;
}

/** What became of one embedded image. */
export interface ImageRecord {
  /** The image's name in the drawing. */
  name: string;
  /** written, decompressed, renamed, removed, kept, re-encoded */
  action: string;
  /** The file the action concerns. */
  file: string;
}

/** One file's result, with the fields of `torvane-cli convert --json`. */
export interface ConvertOutcome {
  source: string;
  /** The source name's bytes in hex when it is not valid UTF-8, else null. */
  source_bytes: string | null;
  destination: string;
  status: 'converted' | 'omissions' | 'failed' | 'refused' | 'skipped';
  /** The same word as status. */
  result: 'converted' | 'omissions' | 'failed' | 'refused' | 'skipped';
  /** 0 failed, 1 converted, 2 converted with omissions; null when skipped. */
  code: 0 | 1 | 2 | null;
  /** Why it was refused, failed or has omissions, in English; empty when converted. */
  message: string;
  /** The target asked for ("6.00" ...), on every outcome. */
  requested_version: string;
  /** The version written; null when none. */
  written_version: string | null;
  /** Where the previous file was kept as .BAK; null when there was none. */
  backup: string | null;
  replaced_characters: number;
  images: ImageRecord[];
  /** The image files this drawing left beside it. */
  images_written: string[];
  /** Always empty: no image replaces a file (kept for older scripts). */
  images_replaced: string[];
  images_removed: string[];
  [field: string]: unknown;
}

export interface ConvertResult {
  outcome: ConvertOutcome;
  /** The written drawing or figure; null when none was written. */
  drawing: OutputFile | null;
  /** Images extracted from the drawing, to keep beside it. */
  images: OutputFile[];
}

/** The report of `torvane-cli info --json`. */
export interface InfoReport {
  path: string;
  format: 'jww' | 'jws';
  version: number;
  complete: boolean;
  stop_offset?: number;
  reason?: string;
  size: number;
  memo: string;
  [field: string]: unknown;
}

/** A file as the window's file list shows it, and its full report. */
export interface FileInfo {
  name: string;
  size: number;
  /** The extension, upper-cased: ".JWW" */
  kind: string;
  /** The format version ("700"), "---" for JWC and JWK drawings, "" otherwise. */
  version: string;
  /** The drawing memo, "" when the file has none. */
  memo: string;
  /** A JWW drawing or a JWS figure by its first bytes. */
  is_drawing: boolean;
  /** The full report of a drawing or figure; null for other files. */
  report: InfoReport | null;
}

export interface RenderOptions {
  /** Files beside the drawing that its image texts name, such as the images convert() extracted. */
  images?: OutputFile[];
}

/** A drawing or figure drawn as `torvane-cli render` draws it. */
export interface RenderResult {
  /** An SVG document of the sheet; texts in it are escaped, and it holds no scripts. */
  svg: string;
  /** The sheet's size in millimetres. */
  width: number;
  height: number;
  /** False when the file was read only in part: the picture shows what was read. */
  complete: boolean;
  /** Where the read stopped; empty when complete. */
  message: string;
}

export interface Torvane {
  info(bytes: Uint8Array | ArrayBuffer, name: string): Promise<FileInfo>;
  convert(bytes: Uint8Array | ArrayBuffer, name: string, options?: ConvertOptions): Promise<ConvertResult>;
  /** Rejects with an Error when the file is neither a drawing nor a figure, or cannot be read. */
  render(bytes: Uint8Array | ArrayBuffer, name: string, options?: RenderOptions): Promise<RenderResult>;
  /** Stops the worker; pending calls are rejected. */
  terminate(): void;
}

/** A converter in a Web Worker of its own. */
export function createTorvane(options?: { workerUrl?: string | URL }): Torvane;

/** info() of a converter shared by the page. */
export function info(bytes: Uint8Array | ArrayBuffer, name: string): Promise<FileInfo>;

/** convert() of a converter shared by the page. */
export function convert(bytes: Uint8Array | ArrayBuffer, name: string, options?: ConvertOptions): Promise<ConvertResult>;

/** render() of a converter shared by the page. */
export function render(bytes: Uint8Array | ArrayBuffer, name: string, options?: RenderOptions): Promise<RenderResult>;
