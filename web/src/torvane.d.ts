// SPDX-License-Identifier: MIT
/** Format versions that a drawing can be converted to. */
export type TargetVersion = '6.00' | '4.20' | '3.51' | '3.00';

/** What a drawing can be converted to: a format version, or a DXF file (NAME.dxf). */
export type Target = TargetVersion | 'dxf';

export interface ConvertOptions {
  /** Format version to write, or 'dxf'; 6.00 when not given. */
  target?: Target;
  /** Units of a DXF file: real-world millimetres (the default: paper millimetres times the layer group's scale) or paper millimetres. */
  dxfUnits?: 'real' | 'paper';
}

/**
 * What a file's contents may be given as: bytes (the worker gets a copy of them; yours stay as they are), or a
 * Blob (a File) in browsers, which the worker reads into memory up to 256 MiB and piece by piece as the core reads beyond.
 */
export type Contents = Uint8Array | ArrayBuffer | Blob;

export interface OutputFile<Bytes = Uint8Array> {
  name: string;
  /** The file's bytes; as a Uint8Array, a view that may lie in a larger buffer (handed over without a copy). */
  bytes: Bytes;
}

/** What became of one embedded image. */
export interface ImageRecord {
  /** The image's name in the drawing. */
  name: string;
  /** written, decompressed, renamed, shared, removed, kept, re-encoded */
  action: string;
  /** The file the action concerns (the new name for "renamed"). */
  file: string;
  /** Why, in English: "the name photo.bmp was taken"; empty when there is nothing to say. */
  reason: string;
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
  /** The same in Japanese, for a Japanese page (not a field of the command line's record). */
  message_ja: string;
  /** The target asked for ("6.00" ... "dxf"), on every outcome. */
  requested_version: string;
  /** The version written, "dxf" for a DXF file; null when none. */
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

export interface ConvertResult<Bytes = Uint8Array> {
  outcome: ConvertOutcome;
  /** The written drawing or figure; null when none was written. */
  drawing: OutputFile<Bytes> | null;
  /** The image files that the drawing's image texts name, to keep beside it. */
  images: OutputFile<Bytes>[];
}

/** A file of a run: its bytes and its path, whose folders the outputs keep ("site/plan.jww"). */
export interface RunFile {
  name: string;
  bytes: Contents;
}

/**
 * Several files converted as one run of the command line: images of
 * different drawings with the same name in the same folder are told apart
 * ("photo(2).bmp", the drawing's image text following), equal ones shared.
 */
export interface Run<Bytes = Uint8Array> {
  /** Converts one file of the run; `path` may hold folders, which its outputs keep. */
  convert(bytes: Contents, path: string): Promise<ConvertResult<Bytes>>;
  /** Ends the run and frees what it kept. */
  close(): Promise<void>;
}

export interface RunProgress {
  /** The file about to be converted: its index in the list, the list's length, its name. */
  index: number;
  count: number;
  name: string;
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
  images?: OutputFile<Contents>[];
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
  /** The same in Japanese. */
  message_ja: string;
}

export interface Torvane {
  /** What a drawing can be converted to, in the order that lists offer them. */
  targets(): Promise<Target[]>;
  info(bytes: Contents, name: string): Promise<FileInfo>;
  convert(bytes: Contents, name: string, options?: ConvertOptions): Promise<ConvertResult>;
  /**
   * Opens a run; one run is open at a time in a converter. With `blobs` the
   * outputs come as Blobs, which need no copy of their own in the page.
   */
  openRun(options?: ConvertOptions, outputs?: { blobs?: false }): Promise<Run>;
  openRun(options: ConvertOptions, outputs: { blobs: true }): Promise<Run<Blob>>;
  /** The files converted as one run, in order. */
  convertAll(files: RunFile[], options?: ConvertOptions,
    progress?: { onProgress?: (progress: RunProgress) => void }): Promise<ConvertResult[]>;
  /**
   * Rejects with an Error when the file is neither a drawing nor a figure, or cannot be read;
   * its `japanese` property says the same in Japanese.
   */
  render(bytes: Contents, name: string, options?: RenderOptions): Promise<RenderResult>;
  /** Stops the worker; pending calls are rejected. */
  terminate(): void;
}

export interface TorvaneOptions {
  /** The module's worker script; worker.js beside the module when not given. */
  workerUrl?: string | URL;
  /** Run in a Web Worker (the default where there is one) or in this thread (as in Node.js). */
  worker?: boolean;
}

/** A converter of its own: in a Web Worker where there is one, else in this thread. */
export function createTorvane(options?: TorvaneOptions): Torvane;

/** info() of a converter shared by the page. */
export function info(bytes: Contents, name: string): Promise<FileInfo>;

/** targets() of a converter shared by the page. */
export function targets(): Promise<Target[]>;

/** convert() of a converter shared by the page. */
export function convert(bytes: Contents, name: string, options?: ConvertOptions): Promise<ConvertResult>;

/** convertAll() of a converter shared by the page. */
export function convertAll(files: RunFile[], options?: ConvertOptions,
  progress?: { onProgress?: (progress: RunProgress) => void }): Promise<ConvertResult[]>;

/** render() of a converter shared by the page. */
export function render(bytes: Contents, name: string, options?: RenderOptions): Promise<RenderResult>;
