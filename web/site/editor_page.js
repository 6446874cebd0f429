// SPDX-License-Identifier: GPL-3.0-or-later
// The editor page: the open document, read and saved byte for byte by the module's document
// codec, and 選択部を変換, which converts the editor's selected lines in place.
import { kFromMm, kToMm } from './engine.js';
import { $, announce, showError, showStatus } from './messages.js';
import { request } from './converters.js';

const kNewForm = { encoding: 'cp932', bom: false, lineBreak: '\r\n' };

function formText(form) {
  const encoding = form.encoding === 'utf-8' ? (form.bom ? 'UTF-8 (BOM付き)' : 'UTF-8') : 'Shift_JIS (CP932)';
  const lineBreak = { '\r\n': 'CR LF', '\n': 'LF', '\r': 'CR' }[form.lineBreak];
  return `${encoding}・${lineBreak}`;
}

async function chooseFile() {
  if ('showOpenFilePicker' in window) {
    try {
      const [handle] = await window.showOpenFilePicker();
      return { file: await handle.getFile(), handle };
    } catch (error) {
      if (error.name === 'AbortError') return null;
      throw error;
    }
  }
  const picker = $('FileInput');
  return new Promise((resolve) => {
    picker.onchange = () => resolve(picker.files.length > 0 ? { file: picker.files[0], handle: null } : null);
    picker.oncancel = () => resolve(null);
    picker.value = '';
    picker.click();
  });
}

function download(bytes, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

export class EditorPage {
  #engine;
  #converters;
  // The open document: its name, its bytes as read, the form it is saved in (encoding, byte
  // order mark, line break) and, where the browser lets a page write files, its handle.
  #doc = { name: '', bytes: null, form: null, handle: null, edited: false };

  constructor(engine, converters) {
    this.#engine = engine;
    this.#converters = converters;
  }

  #showDocumentName() {
    const doc = this.#doc;
    const name = doc.name === '' ? '新しいテキスト' : doc.name;
    $('DocumentName').textContent = `${name}（${formText(doc.form ?? kNewForm)}）${doc.edited ? ' *' : ''}`;
  }

  #markEdited() {
    if (this.#doc.edited) return;
    this.#doc.edited = true;
    this.#showDocumentName();
  }

  // Button3Click: every line of the selection converted by the converter the radio buttons
  // choose, with the first page's choices. The replacement is one step of the editor's undo.
  #convertSelection() {
    const editor = $('RichEdit1');
    const start = editor.selectionStart;
    const end = editor.selectionEnd;
    if (start >= end) return;
    const toMm = $('RadioButton2').checked;
    const input = toMm ? $('Edit3') : $('Edit1');
    const chosen = toMm ? request(kToMm, 0, 'ComboBox4', 'ComboBox5')
      : request(kFromMm, $('ComboBox1').selectedIndex, 'ComboBox2', 'ComboBox3');

    // Converted once: the boxes and the note are set from what that one pass gives.
    const result = this.#engine.convertSelection(chosen, editor.textBetween(start, end));
    if (result.overflow !== undefined) {
      // The run stops at the failing line and the text stays as it was; the first page shows
      // the line after the one before it, as the window's handler leaves them, and the failure.
      if (result.previous !== '') {
        input.value = result.previous;
        this.#converters.showResult(toMm, result.previousResult);
      }
      input.value = result.overflow;
      if (!toMm) $('Edit2').value = '';
      showError(this.#engine.overflowMessage());
      return;
    }
    // One step of the editor's undo; the cursor after it, the focus in the editor.
    editor.setRangeText(result.text, start, end, 'end');
    editor.focus();
    this.#markEdited();
    // The first page shows the last line converted, as its handler leaves it.
    if (result.last !== '') {
      input.value = result.last;
      this.#converters.showResult(toMm, result.lastResult);
    }
    // The line count, or the window's note on the lines read only in part.
    const said = result.note === null ? `行数：${result.lineCount}` : result.note.texts[0];
    showStatus(said, result.note?.details ?? '');
    announce(said);
  }

  async #open() {
    const doc = this.#doc;
    if (doc.edited && !window.confirm('保存していない変更があります。破棄して別のファイルを開きますか？')) return;
    let chosen;
    try {
      chosen = await chooseFile();
    } catch (error) {
      showError(`ファイルを開けませんでした（${error.message}）。`);
      return;
    }
    if (chosen === null) return;
    let bytes;
    try {
      bytes = new Uint8Array(await chosen.file.arrayBuffer());
    } catch (error) {
      showError(`ファイルを開けませんでした（${error.message}）。`);
      return;
    }
    const read = this.#engine.decodeDocument(bytes);
    Object.assign(doc, { name: chosen.file.name, bytes, form: read.form, handle: chosen.handle, edited: false });
    $('RichEdit1').value = read.text;
    this.#showDocumentName();
    const notes = [`${chosen.file.name} を開きました`];
    if (read.escaped > 0) notes.push(`文字にならないバイトが ${read.escaped} か所あります（保存時は元に戻します）`);
    if (!read.uniform) notes.push('改行の種類が混在しています。編集して保存すると最初の改行にそろえます');
    showStatus(notes.join('。'));
    announce(notes.join('。'));
  }

  // The bytes to save: an unedited document exactly as it was read; otherwise the editor's
  // text by the document codec in the document's form. Null, after saying why, when that form
  // cannot hold the text.
  #bytesToSave() {
    const doc = this.#doc;
    const engine = this.#engine;
    const text = $('RichEdit1').value;
    if (!doc.edited && doc.bytes !== null) return doc.bytes;
    if (doc.form === null) {
      // A new text is CP932, as the documents the program reads, unless it holds more.
      doc.form = { ...kNewForm };
      if (engine.encodeDocument(text, doc.form).bytes === undefined) {
        doc.form.encoding = 'utf-8';
        showStatus('Shift_JIS (CP932) で表せない文字があるため、UTF-8 で保存します。');
      }
    }
    const encoded = engine.encodeDocument(text, doc.form);
    if (encoded.bytes !== undefined) return encoded.bytes;
    showError(`${encoded.message}\nファイルは元のままです。テキストを直してから保存してください。`);
    return null;
  }

  async #save() {
    const doc = this.#doc;
    const bytes = this.#bytesToSave();
    if (bytes === null) return;
    try {
      if (doc.handle === null && 'showSaveFilePicker' in window) {
        doc.handle = await window.showSaveFilePicker({ suggestedName: doc.name || 'kedrow.txt' });
        doc.name = doc.handle.name;
      }
      if (doc.handle !== null) {
        // The browser writes a copy and puts it in place when it is closed: a failed write
        // leaves the file as it was.
        const writable = await doc.handle.createWritable();
        await writable.write(bytes);
        await writable.close();
      } else {
        download(bytes, doc.name || 'kedrow.txt');
      }
    } catch (error) {
      if (error.name === 'AbortError') return;
      showError(`保存できませんでした（${error.message}）。\nファイルは元のままです。`);
      return;
    }
    Object.assign(doc, { bytes, edited: false, name: doc.name || 'kedrow.txt' });
    this.#showDocumentName();
    const saved = `${doc.name} を保存しました（${formText(doc.form)}）`;
    showStatus(saved);
    announce(saved);
  }

  wire() {
    $('Button3').addEventListener('click', () => this.#convertSelection());
    // A click on it leaves the focus, and the selection's highlight, in the editor, as a
    // toolbar's button does; the keyboard still reaches it by Tab and Alt+T.
    $('Button3').addEventListener('mousedown', (event) => event.preventDefault());
    $('OpenButton').addEventListener('click', () => this.#open());
    $('SaveButton').addEventListener('click', () => this.#save());
    $('RichEdit1').addEventListener('input', () => this.#markEdited());
    // A page cannot ask its own question when it closes: the browser's warning stands for it.
    window.addEventListener('beforeunload', (event) => {
      if (!this.#doc.edited) return;
      event.preventDefault();
      event.returnValue = '';
    });
    this.#showDocumentName();
  }
}
