// SPDX-License-Identifier: MIT
// The page: files in, list, convert in the module's worker, files out.
import { zipSync } from './vendor/fflate.js';
import { createTorvane } from './lib/torvane.js';
import { createPreview } from './preview.js';
import { chooseTexts } from './texts.js';

const TARGETS = ['6.00', '4.20', '3.51', '3.00'];
const DRAWING_NAME = /\.jw[ws]$/i;
const { lang, texts } = chooseTexts(location.search, navigator.languages ?? [navigator.language]);

const $ = (selector) => document.querySelector(selector);
const rowsBody = $('#file-list tbody');
const status = $('#status');
const torvane = createTorvane();
const preview = createPreview({ torvane, texts, aside: $('#preview') });

// One listed file: where it came from, its bytes once read, what the list
// shows and, after a conversion, what came out.
const entries = [];
let busy = false;

function textAt(path) {
  return path.split('.').reduce((value, key) => value?.[key], texts);
}

function applyTexts() {
  document.documentElement.lang = lang;
  document.title = 'Torvane';
  for (const element of document.querySelectorAll('[data-text]')) {
    element.textContent = textAt(element.dataset.text);
  }
  const target = $('#target');
  target.replaceChildren(...texts.versions.map((label, index) => new Option(label, TARGETS[index])));
  $('#notes').replaceChildren(...texts.notes.map((note) => {
    const item = document.createElement('li');
    item.textContent = note;
    return item;
  }));
}

function showStatus(text) {
  status.textContent = text;
}

function cell(text, className) {
  const td = document.createElement('td');
  if (className) td.className = className;
  td.textContent = text;
  return td;
}

// Each output file gets one object URL, kept until its conversion is replaced.
function urlOf(file) {
  file.url ??= URL.createObjectURL(new Blob([file.bytes], { type: 'application/octet-stream' }));
  return file.url;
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
    headline.textContent = texts.results[outcome.result] ?? outcome.result;
    td.append(headline);
    if (outcome.message) {
      const detail = document.createElement('span');
      detail.className = 'detail';
      detail.textContent = outcome.message;
      td.append(detail);
    }
    const links = document.createElement('span');
    links.className = 'links';
    if (drawing) links.append(downloadLink(drawing, `${texts.download}: ${drawing.name}`));
    for (const image of images) links.append(downloadLink(image, image.name));
    if (links.childElementCount > 0) td.append(links);
  } else if (entry.info && !entry.info.is_drawing) {
    td.append(Object.assign(document.createElement('span'), { className: 'skipped', textContent: texts.notDrawing }));
  } else if (entry.info?.report && !entry.info.report.complete) {
    td.append(Object.assign(document.createElement('span'), {
      className: 'damaged', textContent: texts.damaged(entry.info.report.stop_offset),
    }));
  }
  return td;
}

// The row's file is shown in the preview.
function select(entry) {
  for (const other of entries) {
    other.row?.classList.toggle('selected', other === entry);
    other.row?.setAttribute('aria-current', String(other === entry));
  }
  preview.show(entry);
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
  row.append(pickCell, cell(entry.path, 'name'), cell(String(entry.file.size), 'number'),
    cell(info.kind ?? '', ''), cell(info.version ?? '', ''), cell(info.memo ?? '', ''), resultCell(entry));
  entry.row = row;
  return row;
}

function renderList() {
  $('#preview').hidden = entries.length === 0;
  if (entries.length === 0) {
    const empty = document.createElement('tr');
    const td = cell(texts.emptyList, '');
    td.colSpan = 7;
    empty.append(td);
    rowsBody.replaceChildren(empty);
  } else {
    rowsBody.replaceChildren(...entries.map(renderRow));
  }
  updateButtons();
}

function refreshRow(entry) {
  if (entry.row?.isConnected) entry.row.replaceWith(renderRow(entry));
  if (entry === preview.shown) preview.show(entry);
}

function updateButtons() {
  $('#convert').disabled = busy || !entries.some((entry) => entry.picked);
  $('#download-zip').disabled = busy || !entries.some((entry) => entry.converted?.drawing);
  $('#pick-all').checked = entries.length > 0 && entries.every((entry) => entry.picked);
}

// Reads and lists the files; names are paths below the dropped or chosen
// folder, so that the ZIP keeps the folders.
async function addFiles(files) {
  const firstAdded = entries.length;
  for (const { file, path } of files) {
    const entry = { file, path, picked: true, info: null, converted: null };
    entries.push(entry);
  }
  renderList();
  if (!preview.shown && entries.length > firstAdded) select(entries[firstAdded]);
  let failure = null;
  for (const entry of entries.filter((e) => e.info === null)) {
    showStatus(texts.statusReading(entry.path));
    try {
      entry.bytes = new Uint8Array(await entry.file.arrayBuffer());
      entry.info = await torvane.info(entry.bytes, entry.file.name);
    } catch (error) {
      entry.info = { kind: '', version: '', memo: '', is_drawing: false, report: null };
      failure = error;
    }
    refreshRow(entry);
  }
  showStatus(failure ? texts.statusLoadFailed(failure.message) : texts.statusListed(entries.length));
}

async function convertPicked() {
  const picked = entries.filter((entry) => entry.picked);
  if (picked.length === 0) {
    showStatus(texts.statusNoneSelected);
    return;
  }
  const target = $('#target').value;
  const counts = { converted: 0, omissions: 0, failed: 0 };
  busy = true;
  updateButtons();
  try {
    for (const [index, entry] of picked.entries()) {
      showStatus(texts.statusConverting(entry.path, index + 1, picked.length));
      try {
        entry.bytes ??= new Uint8Array(await entry.file.arrayBuffer());
        forgetOutputs(entry);
        entry.converted = await torvane.convert(entry.bytes, entry.file.name, { target });
      } catch (error) {
        entry.converted = {
          outcome: { result: 'failed', code: 0, message: error.message, images: [] }, drawing: null, images: [],
        };
      }
      const result = entry.converted.outcome.result;
      if (result === 'converted') counts.converted += 1;
      else if (result === 'omissions') counts.omissions += 1;
      else counts.failed += 1;
      refreshRow(entry);
    }
    showStatus(texts.statusDone(counts));
  } finally {
    busy = false;
    updateButtons();
  }
}

// Each converted drawing with its images beside it, in the folders they came from.
function downloadZip() {
  const files = {};
  const used = new Set();
  const place = (folder, name, bytes) => {
    let path = folder + name;
    for (let n = 2; used.has(path); n += 1) path = `${folder}${name.replace(/(\.[^.]*)?$/, ` (${n})$1`)}`;
    used.add(path);
    files[path] = bytes;
  };
  for (const entry of entries) {
    const converted = entry.converted;
    if (!converted?.drawing) continue;
    const folder = entry.path.slice(0, entry.path.length - entry.file.name.length);
    place(folder, converted.drawing.name, converted.drawing.bytes);
    for (const image of converted.images) place(folder, image.name, image.bytes);
  }
  const zip = zipSync(files, { level: 6 });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([zip], { type: 'application/zip' }));
  link.download = `torvane-${$('#target').value}.zip`;
  link.id = 'zip-link';
  document.body.append(link);
  link.click();
  link.remove();
  // The browser has taken the file by then.
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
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
  if (busy) return;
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
  navigator.serviceWorker.register('./sw.js').catch(() => {});
}
