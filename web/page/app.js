// SPDX-License-Identifier: MIT
// The page: files in, list, convert in the module's worker, files out.
import { createTorvane } from './lib/torvane.js';
import { createPreview } from './preview.js';
import { chooseTexts } from './texts.js';

const DRAWING_NAME = /\.jw[ws]$/i;
const { lang, texts } = chooseTexts(location.search, navigator.languages ?? [navigator.language]);

const $ = (selector) => document.querySelector(selector);
const rowsBody = $('#file-list tbody');
const status = $('#status');
// The converter; a new one when the list is cleared, so that the memory of
// the old one is given back.
let torvane = createTorvane();
// The preview's element moves with the selected row on narrow screens.
const previewAside = $('#preview');
const preview = createPreview({ converter: () => torvane, texts, aside: previewAside });
// What can be written (the versions, then DXF) is the converter's own list;
// a converter that does not start says so at the first conversion.
let targets = [];
const targetsShown = torvane.targets().then((words) => {
  targets = words;
  showTargets();
}, () => {});

// One listed file: where it came from (its File, never read whole here),
// what the list shows and, after a conversion, what came out.
const entries = [];
let busy = false;
// Entries waiting for the conversion that runs: the picked ones and those
// added while it runs, all converted as one run.
const queue = [];
let converting = false;

function textAt(path) {
  return path.split('.').reduce((value, key) => value?.[key], texts);
}

function applyTexts() {
  document.documentElement.lang = lang;
  document.title = 'Torvane';
  for (const element of document.querySelectorAll('[data-text]')) {
    element.textContent = textAt(element.dataset.text);
  }
  for (const element of document.querySelectorAll('[data-label]')) {
    element.setAttribute('aria-label', textAt(element.dataset.label));
  }
  showTargets();
  $('#notes').replaceChildren(...texts.notes.map((note) => {
    const item = document.createElement('li');
    item.textContent = note;
    return item;
  }));
}

function showTargets() {
  const select = $('#target');
  const chosen = select.value;
  select.replaceChildren(...targets.map((word) => new Option(texts.target(word), word)));
  if (targets.includes(chosen)) select.value = chosen;
}

function showStatus(text) {
  status.textContent = text;
}

function cell(text, className, label) {
  const td = document.createElement('td');
  if (className) td.className = className;
  // Narrow screens stack a row's cells and name them with this.
  if (label) td.dataset.label = label;
  td.textContent = text;
  return td;
}

// Each output file gets one object URL, kept until its conversion is replaced.
function urlOf(file) {
  file.url ??= URL.createObjectURL(file.blob);
  return file.url;
}

// The files of a conversion come as Blobs, which the browser may keep out of
// the page's memory.
function keptAsBlobs({ outcome, drawing, images }) {
  const blobOf = ({ name, bytes }) => ({ name, blob: bytes });
  return { outcome, drawing: drawing && blobOf(drawing), images: images.map(blobOf) };
}

function forgetOutputs(entry) {
  const { drawing = null, images = [] } = entry.converted ?? {};
  for (const file of [drawing, ...images]) if (file?.url) URL.revokeObjectURL(file.url);
  entry.converted = null;
  preview.forget(entry);
}

function downloadLink(file, label) {
  const link = document.createElement('a');
  link.href = urlOf(file);
  link.download = file.name;
  link.textContent = label;
  link.className = 'download';
  return link;
}

function resultCell(entry) {
  const td = cell('', 'result');
  if (entry.converted) {
    const { outcome, drawing, images } = entry.converted;
    const headline = document.createElement('span');
    headline.className = outcome.result;
    const said = texts.results[outcome.result] ?? outcome.result;
    headline.textContent = typeof said === 'function' ? said(texts.written(outcome.written_version)) : said;
    td.append(headline);
    if (outcome.message && outcome.result !== 'skipped') {
      const detail = document.createElement('span');
      detail.className = 'detail';
      detail.textContent = texts.reason(outcome.message, outcome.message_ja);
      td.append(detail);
    }
    const links = document.createElement('span');
    links.className = 'links';
    if (drawing) links.append(downloadLink(drawing, `${texts.download}: ${drawing.name}`));
    for (const image of images) links.append(downloadLink(image, image.name));
    if (links.childElementCount > 0) td.append(links);
  } else if (queue.includes(entry)) {
    td.append(Object.assign(document.createElement('span'), { className: 'waiting', textContent: texts.waiting }));
  } else if (entry.info && !entry.info.is_drawing) {
    td.append(Object.assign(document.createElement('span'), { className: 'skipped', textContent: texts.notDrawing }));
  } else if (entry.info?.report && !entry.info.report.complete) {
    td.append(Object.assign(document.createElement('span'), {
      className: 'damaged', textContent: texts.damaged(entry.info.report.stop_offset),
    }));
  }
  return td;
}

// On narrow screens the preview follows the selected row; on wide ones it
// stands beside the list.
const narrowScreen = matchMedia('(max-width: 720px)');
const previewRow = document.createElement('tr');
previewRow.className = 'preview-row';
previewRow.append(Object.assign(document.createElement('td'), { colSpan: 7 }));

function placePreview() {
  const aside = previewAside;
  const row = preview.shown?.row;
  if (narrowScreen.matches && row?.isConnected) {
    if (previewRow.firstChild !== aside.parentNode) previewRow.firstChild.append(aside);
    if (row.nextSibling !== previewRow) row.after(previewRow);
  } else if (aside.parentNode !== $('.workspace')) {
    previewRow.remove();
    $('.workspace').append(aside);
  }
}

// The row's file is shown in the preview.
function select(entry) {
  for (const other of entries) {
    other.row?.classList.toggle('selected', other === entry);
    other.row?.setAttribute('aria-current', String(other === entry));
  }
  preview.show(entry);
  placePreview();
}

function renderRow(entry) {
  const row = document.createElement('tr');
  row.tabIndex = 0;
  row.classList.toggle('selected', entry === preview.shown);
  row.setAttribute('aria-current', String(entry === preview.shown));
  row.addEventListener('click', (event) => {
    if (!event.target.closest('input, a')) select(entry);
  });
  row.addEventListener('keydown', (event) => {
    if (event.target === row && (event.key === 'Enter' || event.key === ' ')) {
      event.preventDefault();
      select(entry);
    }
  });
  const pick = document.createElement('input');
  pick.type = 'checkbox';
  pick.checked = entry.picked;
  pick.setAttribute('aria-label', entry.path);
  pick.addEventListener('change', () => {
    entry.picked = pick.checked;
    updateButtons();
  });
  const pickCell = cell('', 'pick');
  pickCell.append(pick);
  const info = entry.info ?? {};
  row.append(pickCell, cell(entry.path, 'name'), cell(String(entry.file.size), 'number size', texts.columns[1]),
    cell(info.kind ?? '', 'kind'), cell(info.version ?? '', 'version', texts.columns[3]),
    cell(info.memo ?? '', 'memo'), resultCell(entry));
  entry.row = row;
  return row;
}

function renderList() {
  previewAside.hidden = entries.length === 0;
  if (entries.length === 0) {
    const empty = document.createElement('tr');
    const td = cell(texts.emptyList, '');
    td.colSpan = 7;
    empty.append(td);
    rowsBody.replaceChildren(empty);
  } else {
    rowsBody.replaceChildren(...entries.map(renderRow));
  }
  placePreview();
  updateButtons();
}

function refreshRow(entry) {
  if (entry.row?.isConnected) entry.row.replaceWith(renderRow(entry));
  if (entry === preview.shown) {
    preview.show(entry);
    placePreview();
  }
}

function updateButtons() {
  $('#convert').disabled = busy || !entries.some((entry) => entry.picked);
  $('#download-zip').disabled = busy || !entries.some((entry) => entry.converted?.drawing);
  $('#pick-all').checked = entries.length > 0 && entries.every((entry) => entry.picked);
}

// Reads and lists the files; names are paths below the dropped or chosen
// folder, so that the ZIP keeps the folders. Files added while a conversion
// runs join it.
async function addFiles(files) {
  const firstAdded = entries.length;
  for (const { file, path } of files) {
    const entry = { file, path, picked: true, info: null, converted: null };
    entries.push(entry);
    if (converting) queue.push(entry);
  }
  const added = entries.slice(firstAdded);
  renderList();
  if (!preview.shown && entries.length > firstAdded) select(entries[firstAdded]);
  let failure = null;
  for (const entry of entries.filter((e) => e.info === null)) {
    showStatus(texts.statusReading(entry.path));
    try {
      entry.info = await torvane.info(entry.file, entry.file.name);
    } catch (error) {
      entry.info = { kind: '', version: '', memo: '', is_drawing: false, report: null };
      failure = error;
    }
    refreshRow(entry);
  }
  const waiting = added.filter((entry) => queue.includes(entry)).length;
  if (failure) showStatus(texts.statusLoadFailed(failure.message));
  else if (waiting > 0) showStatus(texts.statusQueued(waiting));
  else showStatus(texts.statusListed(entries.length));
}

// The folder part of a listed path, ending with "/" ("" for none).
function folderOf(entry) {
  return entry.path.slice(0, entry.path.length - entry.file.name.length);
}

// The picked files, and those added meanwhile, as one run of the command
// line: images of different drawings with the same name in the same folder
// are told apart, equal ones shared.
async function convertPicked() {
  const picked = entries.filter((entry) => entry.picked);
  if (picked.length === 0) {
    showStatus(texts.statusNoneSelected);
    return;
  }
  await targetsShown;
  const target = $('#target').value;
  const counts = { converted: 0, omissions: 0, failed: 0, refused: 0, skipped: 0 };
  busy = true;
  converting = true;
  queue.push(...picked);
  renderList();
  let run = null;
  try {
    run = await torvane.openRun({ target }, { blobs: true });
    // The next file is asked for before this one's answer is shown, so that
    // the worker reads and converts it meanwhile; it answers in order.
    const asked = new Map();
    const ask = (entry) => {
      if (entry && !asked.has(entry)) {
        const answer = run.convert(entry.file, entry.path);
        answer.catch(() => {}); // taken up below, in its turn
        asked.set(entry, answer);
      }
    };
    for (let done = 1; queue.length > 0; done += 1) {
      const entry = queue[0];
      ask(entry);
      ask(queue[1]);
      showStatus(texts.statusConverting(entry.path, done, done + queue.length - 1));
      forgetOutputs(entry);
      try {
        entry.converted = keptAsBlobs(await asked.get(entry));
      } catch (error) {
        entry.converted = {
          outcome: { result: 'failed', code: 0, message: error.message, images: [] }, drawing: null, images: [],
        };
      }
      queue.shift();
      asked.delete(entry);
      const result = entry.converted.outcome.result;
      counts[result in counts ? result : 'failed'] += 1;
      refreshRow(entry);
    }
    converting = false;
    showStatus(texts.statusDone(counts));
  } catch (error) {
    showStatus(texts.statusLoadFailed(error.message));
  } finally {
    converting = false;
    queue.length = 0;
    await run?.close().catch(() => {});
    busy = false;
    renderList();
  }
}

// What the ZIP holds, named by the version its drawings were written in.
function zipName(converted) {
  const versions = new Set(converted.map((entry) => entry.converted.outcome.written_version));
  return versions.size === 1 ? `torvane-${[...versions][0]}.zip` : 'torvane-mixed.zip';
}

// Each converted drawing with its images beside it, in the folders they
// came from (the ZIP's worker chooses the paths).
function zipFiles(converted) {
  return converted.flatMap((entry) => {
    const { drawing, images } = entry.converted;
    return [drawing, ...images].map(({ name, blob }) => ({ folder: folderOf(entry), name, blob }));
  });
}

// The ZIP is built in a worker of its own, its progress shown meanwhile.
async function downloadZip() {
  const converted = entries.filter((entry) => entry.converted?.drawing);
  if (converted.length === 0) return;
  const name = zipName(converted);
  busy = true;
  updateButtons();
  const worker = new Worker(new URL('./zip-worker.js', import.meta.url), { type: 'module' });
  try {
    const zip = await new Promise((resolve, reject) => {
      worker.onmessage = ({ data }) => {
        if (data.error) reject(new Error(data.error));
        else if (data.zip) resolve(data.zip);
        else showStatus(texts.statusZipping(name, Math.floor(data.progress * 100)));
      };
      worker.onerror = (event) => {
        event.preventDefault();
        reject(new Error(event.message ?? 'worker error'));
      };
      worker.postMessage({ files: zipFiles(converted) });
    });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(zip);
    link.download = name;
    link.id = 'zip-link';
    document.body.append(link);
    link.click();
    link.remove();
    // The browser has taken the file by then.
    setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
    showStatus(texts.statusZipped(name));
  } catch (error) {
    showStatus(texts.statusZipFailed(error.message));
  } finally {
    worker.terminate();
    busy = false;
    updateButtons();
  }
}

// Folder entries of a drop, read recursively: only drawings and figures
// are taken from folders, as the command line does.
async function filesOfEntry(entry, folder = '') {
  if (entry.isFile) {
    const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
    return [{ file, path: folder + file.name }];
  }
  const reader = entry.createReader();
  const children = [];
  for (;;) {
    const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
    if (batch.length === 0) break;
    children.push(...batch);
  }
  children.sort((a, b) => (a.name < b.name ? -1 : 1));
  const found = [];
  for (const child of children) {
    const files = await filesOfEntry(child, `${folder}${entry.name}/`);
    found.push(...files.filter(({ path }) => child.isDirectory || DRAWING_NAME.test(path)));
  }
  return found;
}

async function dropped(event) {
  event.preventDefault();
  $('#drop-zone').classList.remove('dragging');
  const items = [...(event.dataTransfer.items ?? [])];
  const entriesOfItems = items.map((item) => item.webkitGetAsEntry?.()).filter(Boolean);
  if (entriesOfItems.length > 0) {
    const files = [];
    for (const entry of entriesOfItems) files.push(...await filesOfEntry(entry));
    await addFiles(files);
  } else {
    await addFiles([...event.dataTransfer.files].map((file) => ({ file, path: file.name })));
  }
}

function wire() {
  $('#choose-files-button').addEventListener('click', () => $('#choose-files').click());
  $('#choose-folder-button').addEventListener('click', () => $('#choose-folder').click());
  $('#drop-hint').addEventListener('click', () => $('#choose-files').click());
  narrowScreen.addEventListener('change', placePreview);
  $('#choose-files').addEventListener('change', async (event) => {
    const files = [...event.target.files].map((file) => ({ file, path: file.name }));
    event.target.value = '';
    await addFiles(files);
  });
  $('#choose-folder').addEventListener('change', async (event) => {
    const files = [...event.target.files]
      .filter((file) => DRAWING_NAME.test(file.name))
      .map((file) => ({ file, path: file.webkitRelativePath || file.name }))
      .sort((a, b) => (a.path < b.path ? -1 : 1));
    event.target.value = '';
    await addFiles(files);
  });
  const zone = $('#drop-zone');
  zone.addEventListener('dragover', (event) => {
    event.preventDefault();
    zone.classList.add('dragging');
  });
  zone.addEventListener('dragleave', () => zone.classList.remove('dragging'));
  zone.addEventListener('drop', dropped);
  $('#select-all').addEventListener('click', () => {
    for (const entry of entries) entry.picked = true;
    renderList();
  });
  $('#pick-all').addEventListener('change', (event) => {
    for (const entry of entries) entry.picked = event.target.checked;
    renderList();
  });
  $('#clear-list').addEventListener('click', () => {
    if (busy) return;
    entries.forEach(forgetOutputs);
    entries.length = 0;
    preview.show(null);
    renderList();
    // The module's memory grows with the largest file and never shrinks:
    // a new converter starts small.
    torvane.terminate();
    torvane = createTorvane();
    showStatus(texts.statusStart);
  });
  $('#convert').addEventListener('click', convertPicked);
  $('#download-zip').addEventListener('click', downloadZip);
}

applyTexts();
wire();
renderList();
showStatus(texts.statusStart);

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  // Once the service worker keeps every file, the page works offline: say so.
  navigator.serviceWorker.register('./sw.js')
    .then(() => navigator.serviceWorker.ready)
    .then(() => { $('#offline').hidden = false; })
    .catch(() => {});
}
