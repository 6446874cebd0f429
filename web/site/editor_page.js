// SPDX-License-Identifier: GPL-3.0-or-later
// The editor page: the open document, read and saved byte for byte by the module's document
// codec and kept as a draft while it is edited, and 選択部を変換, which converts the editor's
// selected lines in place. The editor's code (CodeMirror) loads when it is first wanted.
import { kFromMm, kToMm } from './engine.js';
import { $, announce, ask, showError, showStatus } from './messages.js';
import { request } from './converters.js';
import { Drafts } from './drafts.js';

// The window's question before saving over a file another program changed.
const kChangedOnDisk = 'ファイルは他のプログラムによって変更されています。上書きしますか？';
// A draft is written this long after the last edit.
const kDraftPause = 400;

const kNewForm = { encoding: 'cp932', bom: false, lineBreak: '\r\n' };

function formText(form) {
  const encoding = form.encoding === 'utf-8' ? (form.bom ? 'UTF-8 (BOM付き)' : 'UTF-8') : 'Shift_JIS (CP932)';
  const lineBreak = { '\r\n': 'CR LF', '\n': 'LF', '\r': 'CR' }[form.lineBreak];
  return `${encoding}・${lineBreak}`;
}

// The lone surrogates of `text` (from a paste or a script), which no encoding holds: how many,
// the first one and its line. Null when there is none.
function loneSurrogates(text) {
  if (text.isWellFormed?.() === true) return null;  // the quick answer, where the browser has it
  const lone = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;
  const found = [...text.matchAll(lone)];
  if (found.length === 0) return null;
  const first = found[0].index;
  let line = 1;
  for (let at = text.indexOf('\n'); at !== -1 && at < first; at = text.indexOf('\n', at + 1)) line++;
  return { unencodable: found.length, character: text.charCodeAt(first), line };
}

// A handle kept in a draft may need the user's leave again to be written (the click on 保存
// gives the browser the user's gesture it asks for).
async function mayWrite(handle) {
  if (typeof handle.queryPermission !== 'function') return;
  if (await handle.queryPermission({ mode: 'readwrite' }) === 'granted') return;
  if (await handle.requestPermission({ mode: 'readwrite' }) !== 'granted') {
    throw new DOMException('書き込みが許可されませんでした', 'NotAllowedError');
  }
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
  #loadEditor;
  #editorReady = null;
  // The open document: its name, its bytes as read, the form it is saved in (encoding, byte
  // order mark, line break) and, where the browser lets a page write files, its handle with
  // the file's date and size as this page last read or wrote it.
  #doc = { name: '', bytes: null, form: null, handle: null, modified: null, size: null, edited: false };
  #drafts = null;
  #draftTimer = 0;
  #draftWritten = true;  // the draft holds the editor's text, or there are no edits
  #saving = false;

  // `loadEditor`: loads the editor's code, which defines <kedrow-editor>.
  constructor(engine, converters, loadEditor) {
    this.#engine = engine;
    this.#converters = converters;
    this.#loadEditor = loadEditor;
  }

  // The editor, once its code is loaded (only the first call loads it).
  editor() {
    this.#editorReady ??= this.#loadEditor().then(() => customElements.whenDefined('kedrow-editor')).then(() => {
      document.body.dataset.editor = 'ready';
      return $('RichEdit1');
    });
    return this.#editorReady;
  }

  #showDocumentName() {
    const doc = this.#doc;
    const name = doc.name === '' ? '新しいテキスト' : doc.name;
    $('DocumentName').textContent = `${name}（${formText(doc.form ?? kNewForm)}）${doc.edited ? ' *' : ''}`;
  }

  #markEdited() {
    this.#draftWritten = false;
    clearTimeout(this.#draftTimer);
    this.#draftTimer = setTimeout(() => this.#writeDraft(), kDraftPause);
    if (this.#doc.edited) return;
    this.#doc.edited = true;
    this.#showDocumentName();
  }

  // Everything the save needs to write every byte as it came, beside the text.
  async #writeDraft() {
    clearTimeout(this.#draftTimer);
    if (this.#drafts === null || !this.#doc.edited) return;
    const { name, bytes, form, handle, modified, size } = this.#doc;
    const text = (await this.editor()).value;
    try {
      await this.#drafts.put({ name, bytes, form, handle, modified, size, text });
      this.#draftWritten = true;
    } catch (error) {
      this.#draftWritten = false;
      const why = error?.name === 'QuotaExceededError' ? 'ブラウザの保存領域がいっぱいのため' : `${error?.message ?? error} のため`;
      const note = `${why}、下書きを残せません。編集は続けられます。失わないよう、保存してください。`;
      showStatus(note);
      announce(note);
    }
  }

  async #dropDraft() {
    clearTimeout(this.#draftTimer);
    this.#draftWritten = true;
    try {
      await this.#drafts?.discard();
    } catch {
      // Storage switched off since: there is nothing to drop.
    }
  }

  // The tab's draft, or the newest one a closed tab left, back in the editor with the unsaved
  // mark. Storage off (a private window may forbid it): the page works without drafts.
  async restoreDraft() {
    let found;
    try {
      found = await Drafts.open();
    } catch {
      return;
    }
    this.#drafts = found.drafts;
    document.body.dataset.drafts = 'ready';
    const draft = found.draft;
    if (draft === null || this.#doc.edited) return;
    const editor = await this.editor();
    const { name, bytes, form, handle, modified, size, text } = draft;
    Object.assign(this.#doc, { name, bytes, form, handle, modified, size, edited: true });
    editor.value = text;
    this.#showDocumentName();
    await this.#drafts.put({ name, bytes, form, handle, modified, size, text }).catch(() => {});
    const note = `${name === '' ? '新しいテキスト' : name} の下書きを戻しました（保存していない変更があります）`;
    showStatus(note);
    announce(note);
  }

  // 下書きを破棄: the document as it was last opened or saved, and no draft.
  async #discard() {
    const doc = this.#doc;
    if (!doc.edited) return;
    if (!(await ask('保存していない変更を破棄します。よろしいですか？', false))) return;
    const editor = await this.editor();
    editor.value = doc.bytes === null ? '' : this.#engine.decodeDocument(doc.bytes).text;
    doc.edited = false;
    if (doc.bytes === null) doc.form = null;
    await this.#dropDraft();
    this.#showDocumentName();
    showStatus('下書きを破棄しました');
    announce('下書きを破棄しました');
  }

  // Button3Click: every line of the selection converted by the converter the radio buttons
  // choose, with the first page's choices. The replacement is one step of the editor's undo.
  async #convertSelection() {
    const editor = await this.editor();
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
    const editor = await this.editor();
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
    Object.assign(doc, { name: chosen.file.name, bytes, form: read.form, handle: chosen.handle,
      modified: chosen.file.lastModified, size: chosen.file.size, edited: false });
    editor.value = read.text;
    await this.#dropDraft();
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
  #bytesToSave(text) {
    const doc = this.#doc;
    const engine = this.#engine;
    if (!doc.edited && doc.bytes !== null) return doc.bytes;
    const lone = loneSurrogates(text);
    if (lone !== null) {
      // The encoder would write U+FFFD for it without a word: say so, as for any character the
      // document's encoding cannot hold.
      this.#cannotSave(lone, doc.form?.encoding ?? 'utf-8');
      return null;
    }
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
    this.#cannotSave(encoded, doc.form.encoding);
    return null;
  }

  #cannotSave(found, encoding) {
    const said = this.#engine.unencodableText(encoding, found.unencodable, found.line, found.character);
    showError(`${said}\nファイルは元のままです。テキストを直してから保存してください。`);
  }

  // False when the file changed on disk since this page read or wrote it and the user keeps
  // the other program's version, as the window asks.
  async #mayOverwrite() {
    const doc = this.#doc;
    if (doc.handle === null || doc.modified === null) return true;
    let file;
    try {
      file = await doc.handle.getFile();
    } catch (error) {
      if (error.name === 'NotFoundError') return true;  // gone: the save writes it anew
      throw error;
    }
    if (file.lastModified === doc.modified && file.size === doc.size) return true;
    return ask(kChangedOnDisk, false);
  }

  // One save at a time: a second press while the first writes or asks is the same save.
  async #save() {
    if (this.#saving) return;
    this.#saving = true;
    try {
      await this.#saveOnce();
    } finally {
      this.#saving = false;
    }
  }

  async #saveOnce() {
    const doc = this.#doc;
    const bytes = this.#bytesToSave((await this.editor()).value);
    if (bytes === null) return;
    try {
      if (doc.handle !== null) {
        await mayWrite(doc.handle);
        if (!(await this.#mayOverwrite())) {
          const kept = 'ファイルは他のプログラムが書いた内容のままです。保存していません。';
          showStatus(kept);
          announce(kept);
          return;
        }
      }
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
        const written = await doc.handle.getFile();
        Object.assign(doc, { modified: written.lastModified, size: written.size });
      } else {
        download(bytes, doc.name || 'kedrow.txt');
      }
    } catch (error) {
      if (error.name === 'AbortError') return;
      showError(`保存できませんでした（${error.message}）。\nファイルは元のままです。`);
      return;
    }
    Object.assign(doc, { bytes, edited: false, name: doc.name || 'kedrow.txt' });
    await this.#dropDraft();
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
    $('DiscardButton').addEventListener('click', () => this.#discard());
    for (const [id, step] of [['UndoButton', 'undo'], ['RedoButton', 'redo']]) {
      // As 選択部を変換: the focus, and the cursor, stay in the text.
      $(id).addEventListener('mousedown', (event) => event.preventDefault());
      $(id).addEventListener('click', async () => {
        const editor = await this.editor();
        if (!editor[step]()) showStatus(step === 'undo' ? '元に戻す操作はありません' : 'やり直す操作はありません');
      });
    }
    $('RichEdit1').addEventListener('input', () => this.#markEdited());
    // A tab put away may be closed without another event: the draft is written at once.
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden' && !this.#draftWritten) this.#writeDraft();
    });
    // A page cannot ask its own question when it closes: the browser's warning stands for it,
    // where the draft does not yet hold the edits.
    window.addEventListener('beforeunload', (event) => {
      if (!this.#doc.edited || this.#draftWritten) return;
      event.preventDefault();
      event.returnValue = '';
    });
    this.#showDocumentName();
  }
}
