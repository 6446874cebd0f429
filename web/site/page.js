// SPDX-License-Identifier: GPL-3.0-or-later
// The page's controls and events, as the window wires its own: picking a list entry converts at
// once, → converts the unit text, 選択部を変換 converts the editor's selected lines in place.
// Every result comes from the WebAssembly module (engine.js); this file moves texts only.
import { Engine, kFromMm, kToMm, kToTarget } from './engine.js';
import './editor.js';

const $ = (id) => document.getElementById(id);
const kResultPlaceholder = '（結果）';
const kOverflowMessage = '浮動小数点数のオーバーフロー.';
const kSettingsKey = 'kedrow.settings';
// The lists whose choices persist, as Kedrow.ini keeps the window's.
const kStoredLists = ['ComboBox1', 'ComboBox2', 'ComboBox3', 'ComboBox4', 'ComboBox5',
  'ComboBox6', 'ComboBox7', 'ComboBox8'];

let engine = null;

// --- Messages ------------------------------------------------------------------------------

let pendingAnnouncement = 0;

function announce(text) {
  // A screen reader speaks a live region when its text changes: clear it first, so the same
  // result twice is spoken twice. A result still waiting is dropped: only the newest is spoken.
  const region = $('Announcer');
  region.textContent = '';
  clearTimeout(pendingAnnouncement);
  pendingAnnouncement = setTimeout(() => { region.textContent = text; }, 50);
}

function showStatus(text) {
  $('StatusBar1').textContent = text;
}

// The window's error report: a modal box with the application's name, the message and OK.
function showError(message) {
  const box = $('ErrorBox');
  $('ErrorText').textContent = message;
  if (!box.open) box.showModal();
  $('ErrorOk').focus();
}

// --- Settings ------------------------------------------------------------------------------

function readSettings() {
  try {
    const stored = JSON.parse(localStorage.getItem(kSettingsKey) ?? '{}');
    return stored !== null && typeof stored === 'object' ? stored : {};
  } catch {
    return {};  // storage off or a value not written by this page: the defaults
  }
}

function writeSettings() {
  const settings = {};
  for (const id of kStoredLists) settings[id] = $(id).selectedIndex;
  try {
    localStorage.setItem(kSettingsKey, JSON.stringify(settings));
  } catch {
    // Storage full or switched off: the choices last as long as the page.
  }
}

function restoreSettings() {
  const settings = readSettings();
  for (const id of kStoredLists) {
    const list = $(id);
    const index = settings[id];
    list.selectedIndex = Number.isInteger(index) && index >= 0 && index < list.length ? index : 0;
  }
}

// --- The converters of the first page ------------------------------------------------------

function request(direction, target, digitsList, ruleList) {
  return {
    direction,
    target,
    digits: Math.max(0, $(digitsList).selectedIndex),
    rule: Math.max(0, $(ruleList).selectedIndex),
  };
}

// ComboBox1Click: empties the result, then writes the conversion of Edit1 into it.
function convertFromMm() {
  $('Edit2').value = '';
  const target = $('ComboBox1').selectedIndex;
  if (target < 0) return;
  const result = engine.convertText(request(kFromMm, target, 'ComboBox2', 'ComboBox3'), $('Edit1').value);
  if (result === null) {
    showError(kOverflowMessage);
    return;
  }
  $('Edit2').value = result;
  announce(`換算結果 ${result}`);
}

// Button1Click: the millimetres of Edit3 into Edit4, left as it was on a failure.
function convertToMm() {
  const result = engine.convertText(request(kToMm, 0, 'ComboBox4', 'ComboBox5'), $('Edit3').value);
  if (result === null) {
    showError(kOverflowMessage);
    return;
  }
  $('Edit4').value = result;
  announce(`換算結果 ${result} mm`);
}

// The third converter, as kedrow-cli convert: a unit text straight to the target.
function convertToTarget() {
  $('Edit6').value = '';
  const target = $('ComboBox6').selectedIndex;
  if (target < 0) return;
  const result = engine.convertText(request(kToTarget, target, 'ComboBox7', 'ComboBox8'), $('Edit5').value);
  if (result === null) {
    showError(kOverflowMessage);
    return;
  }
  $('Edit6').value = result;
  announce(`換算結果 ${result}`);
}

function fillLists(labels) {
  const fill = (list, texts) => {
    list.replaceChildren(...texts.map((text) => new Option(text)));
  };
  const digits = Array.from({ length: 10 }, (_, d) => `${d}桁`);
  const rules = ['切り捨て', '切り上げ', '四捨五入'];
  for (const list of document.querySelectorAll('select.digits')) fill(list, digits);
  for (const list of document.querySelectorAll('select.rules')) fill(list, rules);
  fill($('ComboBox1'), labels);
  fill($('ComboBox6'), labels);
}

function wireConverters() {
  const onPick = (ids, convert) => {
    for (const id of ids) {
      $(id).addEventListener('change', () => {
        writeSettings();
        convert();
      });
    }
  };
  onPick(['ComboBox1', 'ComboBox2', 'ComboBox3'], convertFromMm);
  onPick(['ComboBox4', 'ComboBox5'], convertToMm);
  onPick(['ComboBox6', 'ComboBox7', 'ComboBox8'], convertToTarget);
  $('Button1').addEventListener('click', convertToMm);
  $('Button5').addEventListener('click', convertToTarget);
  // A phone's keyboard has a key to send: Enter in an entry converts it as its button does.
  const onEnter = (id, convert) => {
    $(id).addEventListener('keydown', (event) => {
      if (event.key === 'Enter' && !event.isComposing) convert();
    });
  };
  onEnter('Edit1', convertFromMm);
  onEnter('Edit3', convertToMm);
  onEnter('Edit5', convertToTarget);
}

// --- Pages ---------------------------------------------------------------------------------

function showPage(tab) {
  for (const each of document.querySelectorAll('[role="tab"]')) {
    const selected = each === tab;
    each.setAttribute('aria-selected', String(selected));
    each.tabIndex = selected ? 0 : -1;
    $(each.getAttribute('aria-controls')).hidden = !selected;
  }
}

function wireTabs() {
  const tabs = [...document.querySelectorAll('[role="tab"]')];
  for (const tab of tabs) {
    tab.addEventListener('click', () => showPage(tab));
    tab.addEventListener('keydown', (event) => {
      const i = tabs.indexOf(tab);
      const next = { ArrowRight: i + 1, ArrowLeft: i - 1, Home: 0, End: tabs.length - 1 }[event.key];
      if (next === undefined) return;
      event.preventDefault();
      const to = tabs[(next + tabs.length) % tabs.length];
      showPage(to);
      to.focus();
    });
  }
}

// --- The editor page -----------------------------------------------------------------------

// The open document: its name, its bytes as read, the form it is saved in (encoding, byte order
// mark, line break) and, where the browser lets a page write files, its handle.
const doc = { name: '', bytes: null, form: null, handle: null, edited: false };
const kNewForm = { encoding: 'cp932', bom: false, lineBreak: '\r\n' };

function formText(form) {
  const encoding = form.encoding === 'utf-8' ? (form.bom ? 'UTF-8 (BOM付き)' : 'UTF-8') : 'Shift_JIS (CP932)';
  const lineBreak = { '\r\n': 'CR LF', '\n': 'LF', '\r': 'CR' }[form.lineBreak];
  return `${encoding}・${lineBreak}`;
}

function showDocumentName() {
  const name = doc.name === '' ? '新しいテキスト' : doc.name;
  $('DocumentName').textContent = `${name}（${formText(doc.form ?? kNewForm)}）${doc.edited ? ' *' : ''}`;
}

function markEdited() {
  if (doc.edited) return;
  doc.edited = true;
  showDocumentName();
}

// Button3Click: every line of the selection converted by the converter the radio buttons choose,
// with the first page's choices. The replacement is one step of the editor's undo.
function convertSelection() {
  const editor = $('RichEdit1');
  const start = editor.selectionStart;
  const end = editor.selectionEnd;
  if (start >= end) return;
  const toMm = $('RadioButton2').checked;
  const input = toMm ? $('Edit3') : $('Edit1');
  const convertBox = toMm ? convertToMm : convertFromMm;
  const chosen = toMm ? request(kToMm, 0, 'ComboBox4', 'ComboBox5')
    : request(kFromMm, $('ComboBox1').selectedIndex, 'ComboBox2', 'ComboBox3');

  const result = engine.convertSelection(chosen, editor.textBetween(start, end));
  if (result.overflow !== undefined) {
    // The run stops at the failing line and the text stays as it was; the first page shows the
    // line, and its converter reports the failure as it does for a typed one.
    input.value = result.overflow;
    convertBox();
    return;
  }
  // One step of the editor's undo; the cursor after it, the focus in the editor.
  editor.setRangeText(result.text, start, end, 'end');
  editor.focus();
  markEdited();
  // The first page shows the last line converted, as its handler leaves it.
  if (result.last !== '') {
    input.value = result.last;
    convertBox();
  }
  const count = `行数：${result.lineCount}`;
  showStatus(count);
  announce(count);
}

function characterText(code) {
  const hex = code.toString(16).toUpperCase().padStart(4, '0');
  return `「${String.fromCodePoint(code)}」(U+${hex})`;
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

async function openDocument() {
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
  const read = engine.decodeDocument(bytes);
  Object.assign(doc, { name: chosen.file.name, bytes, form: read.form, handle: chosen.handle, edited: false });
  $('RichEdit1').value = read.text;
  showDocumentName();
  const notes = [`${chosen.file.name} を開きました`];
  if (read.escaped > 0) notes.push(`文字にならないバイトが ${read.escaped} か所あります（保存時は元に戻します）`);
  if (!read.uniform) notes.push('改行の種類が混在しています。編集して保存すると最初の改行にそろえます');
  showStatus(notes.join('。'));
  announce(notes.join('。'));
}

// The bytes to save: an unedited document exactly as it was read; otherwise the editor's text
// by the document codec in the document's form. Null, after saying why, when that form cannot
// hold the text.
function bytesToSave() {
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
  const encoding = doc.form.encoding === 'utf-8' ? 'UTF-8' : 'Shift_JIS (CP932)';
  showError(`${encoding} で保存できない文字が ${encoded.unencodable} 文字あります。\n` +
    `最初は ${encoded.line} 行目の ${characterText(encoded.character)} です。\n` +
    'ファイルは元のままです。テキストを直してから保存してください。');
  return null;
}

async function saveDocument() {
  const bytes = bytesToSave();
  if (bytes === null) return;
  try {
    if (doc.handle === null && 'showSaveFilePicker' in window) {
      doc.handle = await window.showSaveFilePicker({ suggestedName: doc.name || 'kedrow.txt' });
      doc.name = doc.handle.name;
    }
    if (doc.handle !== null) {
      // The browser writes a copy and puts it in place when it is closed: a failed write leaves
      // the file as it was.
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
  showDocumentName();
  const saved = `${doc.name} を保存しました（${formText(doc.form)}）`;
  showStatus(saved);
  announce(saved);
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

function wireEditor() {
  $('Button3').addEventListener('click', convertSelection);
  // A click on it leaves the focus, and the selection's highlight, in the editor, as a
  // toolbar's button does; the keyboard still reaches it by Tab and Alt+T.
  $('Button3').addEventListener('mousedown', (event) => event.preventDefault());
  $('OpenButton').addEventListener('click', openDocument);
  $('SaveButton').addEventListener('click', saveDocument);
  $('RichEdit1').addEventListener('input', markEdited);
  // A page cannot ask its own question when it closes: the browser's warning stands for it.
  window.addEventListener('beforeunload', (event) => {
    if (!doc.edited) return;
    event.preventDefault();
    event.returnValue = '';
  });
  showDocumentName();
}

// --- Start ---------------------------------------------------------------------------------

function decimalSeparator() {
  const part = new Intl.NumberFormat(navigator.language).formatToParts(1.5).find((p) => p.type === 'decimal');
  return part?.value ?? '.';
}

async function start() {
  wireTabs();
  engine = await Engine.load();
  wireEditor();
  engine.setDecimalSeparator(decimalSeparator());
  fillLists(engine.targetLabels());
  restoreSettings();
  wireConverters();
  document.body.dataset.ready = 'true';
  performance.mark('kedrow-ready');  // from navigation to a page that answers
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch(() => {
      // Served where workers may not run (a file: URL): the page works, offline it does not.
    });
  }
}

start().catch((error) => {
  showStatus(`読み込みに失敗しました（${error.message}）。ページを再読み込みしてください。`);
});
