// SPDX-License-Identifier: MIT
// The preview beside the list: the selected file drawn by the module's
// renderer in its worker, before or after its conversion as the window's
// 変換前/変換後 buttons choose. The SVG is shown through an <img> from a
// blob: URL, where the browser runs no script and loads nothing from outside.

// Drawings and figures, which the converter draws.
const DRAWING_NAME = /\.jw[ws]$/i;
// Larger files are not drawn, as in the window.
const LARGEST_PREVIEWED_FILE = 32 * 1024 * 1024;

export function createPreview({ converter, texts, aside }) {
  const title = aside.querySelector('#preview-title');
  const message = aside.querySelector('#preview-message');
  const picture = aside.querySelector('#preview-picture');
  const afterButton = aside.querySelector('input[value="after"]');
  let shown = null;
  let request = 0;

  function say(text) {
    message.textContent = text;
    message.hidden = text === '';
  }

  // One drawing per side of the shown entry, kept until another entry is
  // shown or its conversion replaced: { url, complete } or { error }.
  function drawn(entry, after) {
    const side = after ? 'after' : 'before';
    entry.previews ??= {};
    entry.previews[side] ??= (async () => {
      const file = after ? entry.converted.drawing : { name: entry.file.name, blob: entry.file };
      if (file.blob.size > LARGEST_PREVIEWED_FILE) return { error: texts.previewTooLarge };
      try {
        const images = after ? entry.converted.images.map(({ name, blob }) => ({ name, bytes: blob })) : [];
        const { svg, complete } = await converter().render(file.blob, file.name, { images });
        return { url: URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' })), complete };
      } catch (error) {
        return { error: texts.previewFailed(texts.reason(error.message, error.japanese)) };
      }
    })();
    return entry.previews[side];
  }

  // What the preview says instead of a picture, or nothing to draw it.
  function reasonNotToDraw(entry, after) {
    if (!entry) return texts.previewPick;
    if (after) return null;
    if (!entry.info) return texts.statusReading(entry.path);
    return entry.info.is_drawing ? null : texts.previewNotDrawing;
  }

  // The entry's converted drawing, if any, is shown when "after" is chosen.
  async function show(entry) {
    const mine = ++request;
    if (shown && shown !== entry) forget(shown, { before: true });
    shown = entry;
    // A DXF file is no drawing the converter draws.
    const convertedExists = DRAWING_NAME.test(entry?.converted?.drawing?.name ?? '');
    afterButton.disabled = !convertedExists;
    const after = convertedExists && afterButton.checked;
    picture.hidden = true;
    picture.removeAttribute('src');
    title.textContent = entry?.path ?? '';
    const reason = reasonNotToDraw(entry, after);
    say(reason ?? texts.previewDrawing);
    if (reason) return;
    const result = await drawn(entry, after);
    if (mine !== request) return;
    if (result.error) {
      say(result.error);
      return;
    }
    picture.alt = texts.previewAlt(entry.file.name, after);
    picture.src = result.url;
    picture.hidden = false;
    say(result.complete ? '' : texts.previewPartial);
  }

  // Drawings of the entry that no longer stand for its files.
  function forget(entry, { before = false } = {}) {
    const sides = before ? ['before', 'after'] : ['after'];
    for (const side of sides) {
      entry.previews?.[side]?.then(({ url }) => url && URL.revokeObjectURL(url));
      if (entry.previews) delete entry.previews[side];
    }
  }

  picture.addEventListener('error', () => {
    picture.hidden = true;
    say(texts.previewFailed(''));
  });
  for (const button of aside.querySelectorAll('input[name="preview-of"]')) {
    button.addEventListener('change', () => show(shown));
  }

  return { show, forget, get shown() { return shown; } };
}
